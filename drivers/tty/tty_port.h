#pragma once

#include "device/d2xx_api.h"
#include "drivers/tty/serial_devices.h"

#include <memory>
#include <optional>

// One opened USB serial device, spoken to through the kernel's tty driver.
class TtyPort {
public:
    // Null when it cannot be opened; then one line on standard error says why.
    static std::unique_ptr<TtyPort> Open(const SerialDevice& device);
    ~TtyPort();
    TtyPort(const TtyPort&) = delete;
    TtyPort& operator=(const TtyPort&) = delete;

    FT_STATUS Read(void* buffer, FT_DWORD count, FT_DWORD* returned);
    FT_STATUS Write(const void* buffer, FT_DWORD count, FT_DWORD* written);
    FT_STATUS Purge(FT_DWORD mask);
    FT_STATUS SetTimeouts(FT_DWORD readMs, FT_DWORD writeMs);
    FT_STATUS QueueStatus(FT_DWORD* rxBytes, FT_DWORD* txBytes);
    FT_STATUS SetFlowControl(FT_USHORT mode, FT_UCHAR xon, FT_UCHAR xoff);
    FT_STATUS SetBaudRate(FT_DWORD baud);
    FT_STATUS SetDataCharacteristics(FT_UCHAR bits, FT_UCHAR stop, FT_UCHAR parity);

private:
    explicit TtyPort(int fd) : m_fd(fd) {}

    template <class Change> FT_STATUS ChangeSettings(Change change);

    int m_fd;
    FT_DWORD m_readTimeoutMs = 0;
    FT_DWORD m_writeTimeoutMs = 0;
};
