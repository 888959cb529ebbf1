#pragma once

// What the driver says on standard error. A program that retries an open
// failing the same way (a logger waiting for an unplugged instrument) hears
// why once, not at every try: a message is said when it differs from the last
// one said, and again once a device has opened in between.

#include "drivers/tty/serial_devices.h"

#include <string>

void Say(const std::string& message);

// One line about a device: its node and description, what is wrong with it and
// what to do.
void SayAbout(const SerialDevice& device, const std::string& what, const std::string& todo);

// The device is open in another program, or in this one through another handle.
void SayBusyElsewhere(const SerialDevice& device);
void SayBusyHere(const SerialDevice& device);

// The next message is said whatever came before: a device opened, or the
// device folders changed.
void ForgetWhatWasSaid();
