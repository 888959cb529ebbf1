#pragma once

// Where the emulated FT232R lives in a system booted for testing: its gadget in
// configfs (writing to UDC plugs it in and pulls it out) and the file in which it
// says how the host has set its line.
inline constexpr const char* kFt232rGadget = "/sys/kernel/config/usb_gadget/ft232r";
inline constexpr const char* kFt232rUdcFile = "/sys/kernel/config/usb_gadget/ft232r/UDC";
inline constexpr const char* kFt232rLineFile = "/run/ft232r/line";
