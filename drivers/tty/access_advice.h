#pragma once

#include "drivers/tty/serial_devices.h"

#include <string>

// What to do when the device node cannot be opened for want of permission: join
// the group that owns the node, when that group may read and write it; install
// the reader's udev rule or, when it is installed already, let it act on the
// device.
std::string AccessAdvice(const SerialDevice& device, const DeviceRoots& roots);
