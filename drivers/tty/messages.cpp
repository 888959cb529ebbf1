/*
 * Writes messages to standard error and remembers the last one, under a mutex, to drop direct
 * repeats.
 */
#include "drivers/tty/messages.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex g_mutex;
std::string g_lastSaid;

} // namespace

void Say(const std::string& message) {
    const std::lock_guard lock(g_mutex);
    // Only the last message counts: A, A, B, A prints A, B, A.
    if (message == g_lastSaid) {
        return;
    }
    std::fprintf(stderr, "libftd2xx (tty): %s\n", message.c_str());
    g_lastSaid = message;
}

void ForgetWhatWasSaid() {
    const std::lock_guard lock(g_mutex);
    g_lastSaid.clear();
}
