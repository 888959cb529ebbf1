#pragma once

#include "d2xx/public_api.h"
#include "drivers/tty/serial_devices.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <termios.h>

class Deadline;

// One opened USB serial device, spoken to through the kernel's tty driver. Its
// calls may run on several threads at once; closing gives the device back with
// the line settings it had before.
class TtyPort {
public:
    // Null when it cannot be opened; then one line on standard error says why.
    static std::unique_ptr<TtyPort> Open(const SerialDevice& device, const DeviceRoots& roots);
    ~TtyPort();
    TtyPort(const TtyPort&) = delete;
    TtyPort& operator=(const TtyPort&) = delete;

    // Ends every wait of a read or write on this port, now and later: they
    // return what they have with FT_IO_ERROR.
    void Cancel();

    FT_STATUS Read(void* buffer, FT_DWORD count, FT_DWORD* returned);
    FT_STATUS Write(const void* buffer, FT_DWORD count, FT_DWORD* written);
    FT_STATUS Purge(FT_DWORD mask);
    FT_STATUS SetTimeouts(FT_DWORD readMs, FT_DWORD writeMs);
    FT_STATUS QueueStatus(FT_DWORD* rxBytes, FT_DWORD* txBytes);
    FT_STATUS SetFlowControl(FT_USHORT mode, FT_UCHAR xon, FT_UCHAR xoff);
    FT_STATUS SetBaudRate(FT_DWORD baud);
    FT_STATUS SetDataCharacteristics(FT_UCHAR bits, FT_UCHAR stop, FT_UCHAR parity);
    // A rate given as the chip's divisor of its clock, which the kernel's driver
    // takes as a rate it has no name for.
    FT_STATUS SetDivisor(FT_USHORT divisor);
    // Raises and lowers modem lines (TIOCM_DTR, TIOCM_RTS).
    FT_STATUS SetModemLines(int raised, int lowered);
    FT_STATUS ModemStatus(FT_ULONG* status);
    FT_STATUS SetBreak(bool on);
    // The chip's latency timer, which the kernel's driver keeps in sysfs.
    FT_STATUS SetLatencyTimer(FT_UCHAR ms);
    FT_STATUS LatencyTimer(FT_UCHAR* ms);

    const SerialDevice& Device() const { return m_device; }
    // The device node's number, the same for every handle on it.
    dev_t DeviceNumber() const { return m_number; }

private:
    enum class Wait { kReady, kTimedOut, kCancelled, kFailed };

    TtyPort(const SerialDevice& device, dev_t number, int fd, int cancelFd, const termios& found)
        : m_device(device), m_number(number), m_fd(fd), m_cancelFd(cancelFd), m_found(found) {}

    Wait WaitFor(short events, const Deadline& deadline) const;
    template <class Step>
    FT_STATUS Transfer(FT_DWORD count, FT_DWORD* done, short events, FT_DWORD timeoutMs, Step step);
    template <class Change> FT_STATUS ChangeSettings(Change change);
    FT_STATUS Control(unsigned long request, const void* argument) const;

    const SerialDevice m_device;
    const dev_t m_number;
    const int m_fd;
    const int m_cancelFd;
    const termios m_found;
    std::atomic<FT_DWORD> m_readTimeoutMs = 0;
    std::atomic<FT_DWORD> m_writeTimeoutMs = 0;
    std::mutex m_settingsMutex;
};
