#pragma once

// Test control of the tty-backed driver library: where it looks for devices and
// for the reader's udev rule.

extern "C" {

// Null keeps a root as it is; production uses /sys, /dev and /.
void tvtty_set_roots(const char* sysfsRoot, const char* devRoot, const char* systemRoot);
}
