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

void SayAbout(const SerialDevice& device, const std::string& what, const std::string& todo) {
    Say(device.node.string() + " (\"" + device.description + "\") " + what + ": " + todo);
}

void SayBusyElsewhere(const SerialDevice& device) {
    SayAbout(device, "is busy", "another program holds it; close that program first");
}

void SayBusyHere(const SerialDevice& device) {
    SayAbout(device, "is busy",
             "this program holds it already, through another handle; close that handle first");
}
