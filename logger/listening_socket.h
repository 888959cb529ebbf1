#pragma once

// A TCP socket bound to ADDRESS:PORT and listening, owned by the caller. The
// address is taken by one program alone: SO_REUSEADDR lets a restarted logger
// bind at once, but without SO_REUSEPORT a second logger on the same port is
// refused instead of sharing its scrapes.

#include <string>

// The descriptor, or -1 with `why` naming the address, the port and the
// system's reason.
int ListenOn(const std::string& address, int port, std::string& why);
