#pragma once

// What the driver says on standard error. A program that retries an open
// failing the same way (a logger waiting for an unplugged instrument) hears
// why once, not at every try: a message is said when it differs from the last
// one said, and again once a device has opened in between.

#include <string>

void Say(const std::string& message);

// The next message is said whatever came before: a device opened, or the
// device folders changed.
void ForgetWhatWasSaid();
