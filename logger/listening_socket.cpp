#include "logger/listening_socket.h"

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Enough for a burst of connections arriving while the server is busy.
constexpr int kBacklog = 128;

std::string Endpoint(const std::string& address, int port) {
    const bool ipv6 = address.find(':') != std::string::npos;
    return (ipv6 ? "[" + address + "]" : address) + ":" + std::to_string(port);
}

} // namespace

int ListenOn(const std::string& address, int port, std::string& why) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int error = getaddrinfo(address.c_str(), service.c_str(), &hints, &found);
        error != 0) {
        why = Endpoint(address, port) + ": " + gai_strerror(error);
        return -1;
    }
    int error = 0;
    int listening = -1;
    for (const addrinfo* candidate = found; candidate != nullptr && listening < 0;
         candidate = candidate->ai_next) {
        const int descriptor =
            socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                   candidate->ai_protocol);
        if (descriptor < 0) {
            error = errno;
            continue;
        }
        const int yes = 1;
        setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (bind(descriptor, candidate->ai_addr, candidate->ai_addrlen) != 0 ||
            listen(descriptor, kBacklog) != 0) {
            error = errno;
            close(descriptor);
            continue;
        }
        listening = descriptor;
    }
    freeaddrinfo(found);
    if (listening < 0) {
        why = Endpoint(address, port) + ": " + std::strerror(error);
    }
    return listening;
}
