#pragma once

// Test control of the tty-backed driver library: where it looks for devices.

extern "C" {

// Null keeps a root as it is; production uses /sys and /dev.
void tvtty_set_roots(const char* sysfsRoot, const char* devRoot);
}
