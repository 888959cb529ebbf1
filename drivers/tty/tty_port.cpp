#include "drivers/tty/tty_port.h"

#include "d2xx/baud_divisor.h"
#include "d2xx/baud_rates.h"
#include "drivers/tty/access_advice.h"
#include "drivers/tty/custom_baud_rate.h"
#include "drivers/tty/deadline.h"
#include "drivers/tty/messages.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <new>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

struct BaudRate {
    FT_DWORD rate;
    speed_t speed;
};

// The order matters too: the assertion below compares this table with kStandardBaudRates element
// by element.
constexpr std::array kBaudRates = {
    BaudRate{300, B300},         BaudRate{600, B600},         BaudRate{1200, B1200},
    BaudRate{2400, B2400},       BaudRate{4800, B4800},       BaudRate{9600, B9600},
    BaudRate{19200, B19200},     BaudRate{38400, B38400},     BaudRate{57600, B57600},
    BaudRate{115200, B115200},   BaudRate{230400, B230400},   BaudRate{460800, B460800},
    BaudRate{921600, B921600},   BaudRate{1000000, B1000000}, BaudRate{2000000, B2000000},
    BaudRate{3000000, B3000000},
};
static_assert(std::ranges::equal(kBaudRates, kStandardBaudRates, {}, &BaudRate::rate),
              "the rates the kernel sets by name are the ones every driver of ours takes");

// Compares just the fields the setters change: input and control flags, both speeds and the two
// flow control characters. A new setter that touches another field must add it here, or a refusal
// of it would go unnoticed.
bool SameSettings(const termios& wanted, const termios& actual) {
    return wanted.c_iflag == actual.c_iflag && wanted.c_cflag == actual.c_cflag &&
           cfgetispeed(&wanted) == cfgetispeed(&actual) &&
           cfgetospeed(&wanted) == cfgetospeed(&actual) &&
           wanted.c_cc[VSTART] == actual.c_cc[VSTART] && wanted.c_cc[VSTOP] == actual.c_cc[VSTOP];
}

// A port without modem lines or break (a pseudo-terminal) refuses their calls
// as requests it does not know.
FT_STATUS ControlFailure(int error) {
    return error == ENOTTY || error == EINVAL ? FT_NOT_SUPPORTED : FT_IO_ERROR;
}

// Reads errno, so call it straight after the read or write. A count of 0 is no failure either; it
// means nothing moved yet.
bool Failed(ssize_t n) {
    return n < 0 && errno != EAGAIN && errno != EINTR;
}

} // namespace

std::unique_ptr<TtyPort> TtyPort::Open(const SerialDevice& device, const DeviceRoots& roots) {
    // Non-blocking for good: every wait is a poll() bounded by the call's timeout.
    const int fd = ::open(device.node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM) {
            SayAbout(device, "cannot be opened: permission denied", AccessAdvice(device, roots));
        } else if (error == EBUSY) {
            SayBusyElsewhere(device);
        } else {
            SayAbout(device, "cannot be opened", std::strerror(error));
        }
        return nullptr;
    }
    // Every descriptor is closed before a complaint, which may throw.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        SayBusyElsewhere(device);
        return nullptr;
    }
    termios found{};
    struct stat node {};
    if (::tcgetattr(fd, &found) != 0 || ::fstat(fd, &node) != 0) {
        const int error = errno;
        ::close(fd);
        SayAbout(device, "is not a serial device", std::strerror(error));
        return nullptr;
    }
    const int cancelFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::unique_ptr<TtyPort> port(
        cancelFd < 0 ? nullptr
                     : new (std::nothrow) TtyPort(device, node.st_rdev, fd, cancelFd, found));
    if (!port) {
        const int error = cancelFd < 0 ? errno : ENOMEM;
        ::close(fd);
        if (cancelFd >= 0) {
            ::close(cancelFd);
        }
        SayAbout(device, "cannot be opened", std::strerror(error));
        return nullptr;
    }
    // The lock above keeps out other programs of ours, root's included; TIOCEXCL
    // keeps out other users.
    ::ioctl(fd, TIOCEXCL);
    termios settings = found;
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &settings);
    return port;
}

// Restores the line while the descriptor is still open. No other thread may still be inside a call
// on this port, since both descriptors are closed here.
TtyPort::~TtyPort() {
    ::tcsetattr(m_fd, TCSANOW, &m_found);
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    ::close(m_cancelFd);
}

// Nothing here reads the eventfd, so it stays readable after the first write, and later waits see
// it as well.
void TtyPort::Cancel() {
    ::eventfd_write(m_cancelFd, 1);
}

TtyPort::Wait TtyPort::WaitFor(short events, const Deadline& deadline) const {
    for (;;) {
        // Asked anew on each round, so a wait interrupted by a signal goes on with the time left
        // instead of starting over.
        const int waitMs = deadline.PollMs();
        if (waitMs == 0) {
            return Wait::kTimedOut;
        }
        std::array<pollfd, 2> ready = {pollfd{m_fd, events, 0}, pollfd{m_cancelFd, POLLIN, 0}};
        if (::poll(ready.data(), ready.size(), waitMs) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Wait::kFailed;
        }
        // Checked before the port, so cancelling wins when data is ready at the same moment.
        if (ready[1].revents != 0) {
            return Wait::kCancelled;
        }
        if ((ready[0].revents & (POLLERR | POLLNVAL)) != 0) {
            return Wait::kFailed;
        }
        // A hang-up without an error flag counts as ready too; the next read or write then shows
        // what became of the port.
        if (ready[0].revents != 0) {
            return Wait::kReady;
        }
    }
}

// Moves count bytes, one read or write at a time, waiting for the port between
// them. A timeout is no error: the caller gets what went through.
template <class Step>
FT_STATUS TtyPort::Transfer(FT_DWORD count, FT_DWORD* done, short events, FT_DWORD timeoutMs,
                            Step step) {
    // One deadline covers the whole transfer, not each step. For example, with count 10 and a
    // first read of 4, the next step asks for 6 at offset 4; if time runs out then, the caller
    // gets 4 and FT_OK.
    const Deadline deadline(timeoutMs);
    FT_DWORD moved = 0;
    FT_STATUS status = FT_OK;
    while (moved < count) {
        const ssize_t n = step(moved, count - moved);
        if (n > 0) {
            moved += static_cast<FT_DWORD>(n);
            continue;
        }
        if (Failed(n)) {
            status = FT_IO_ERROR;
            break;
        }
        const Wait waited = WaitFor(events, deadline);
        if (waited == Wait::kTimedOut) {
            break;
        }
        // Cancelled and failed waits both report an I/O error, yet the bytes already moved are
        // still counted below.
        if (waited != Wait::kReady) {
            status = FT_IO_ERROR;
            break;
        }
    }
    *done = moved;
    return status;
}

FT_STATUS TtyPort::Read(void* buffer, FT_DWORD count, FT_DWORD* returned) {
    auto* bytes = static_cast<char*>(buffer);
    return Transfer(count, returned, POLLIN, m_readTimeoutMs,
                    [&](FT_DWORD at, FT_DWORD left) { return ::read(m_fd, bytes + at, left); });
}

FT_STATUS TtyPort::Write(const void* buffer, FT_DWORD count, FT_DWORD* written) {
    const auto* bytes = static_cast<const char*>(buffer);
    return Transfer(count, written, POLLOUT, m_writeTimeoutMs,
                    [&](FT_DWORD at, FT_DWORD left) { return ::write(m_fd, bytes + at, left); });
}

FT_STATUS TtyPort::Purge(FT_DWORD mask) {
    const bool rx = (mask & FT_PURGE_RX) != 0;
    const bool tx = (mask & FT_PURGE_TX) != 0;
    if (!rx && !tx) {
        return FT_OK;
    }
    const int queue = rx && tx ? TCIOFLUSH : (rx ? TCIFLUSH : TCOFLUSH);
    return ::tcflush(m_fd, queue) == 0 ? FT_OK : FT_IO_ERROR;
}

FT_STATUS TtyPort::SetTimeouts(FT_DWORD readMs, FT_DWORD writeMs) {
    // A transfer already running keeps the timeout it was started with; the new values apply from
    // the next call.
    m_readTimeoutMs = readMs;
    m_writeTimeoutMs = writeMs;
    return FT_OK;
}

FT_STATUS TtyPort::QueueStatus(FT_DWORD* rxBytes, FT_DWORD* txBytes) {
    int received = 0;
    int unsent = 0;
    // Both counts are fetched before either result is written, so a failure leaves the caller's
    // values alone. Only txBytes may be null.
    if (::ioctl(m_fd, FIONREAD, &received) != 0 || ::ioctl(m_fd, TIOCOUTQ, &unsent) != 0) {
        return FT_IO_ERROR;
    }
    *rxBytes = static_cast<FT_DWORD>(received);
    if (txBytes != nullptr) {
        *txBytes = static_cast<FT_DWORD>(unsent);
    }
    return FT_OK;
}

// Applies a change to the line settings and reads them back, so a setting the
// driver quietly refused is not reported as made.
template <class Change> FT_STATUS TtyPort::ChangeSettings(Change change) {
    // One change at a time, so that two threads cannot undo each other's.
    const std::lock_guard lock(m_settingsMutex);
    termios settings{};
    if (::tcgetattr(m_fd, &settings) != 0) {
        return FT_IO_ERROR;
    }
    // The change has edited only the local copy, so a refusal here leaves the device as it was.
    if (const FT_STATUS refused = change(settings); refused != FT_OK) {
        return refused;
    }
    termios applied{};
    if (::tcsetattr(m_fd, TCSANOW, &settings) != 0 || ::tcgetattr(m_fd, &applied) != 0 ||
        !SameSettings(settings, applied)) {
        return FT_IO_ERROR;
    }
    return FT_OK;
}

FT_STATUS TtyPort::SetFlowControl(FT_USHORT mode, FT_UCHAR xon, FT_UCHAR xoff) {
    return ChangeSettings([&](termios& settings) {
        // Every mode starts with all flow control off, so nothing of the previous mode remains.
        settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
        settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
        switch (mode) {
        case FT_FLOW_NONE:
            return FT_OK;
        case FT_FLOW_RTS_CTS:
            settings.c_cflag |= CRTSCTS;
            return FT_OK;
        case FT_FLOW_XON_XOFF:
            settings.c_iflag |= IXON | IXOFF;
            settings.c_cc[VSTART] = xon;
            settings.c_cc[VSTOP] = xoff;
            return FT_OK;
        case FT_FLOW_DTR_DSR:
            // The tty driver has no DTR/DSR handshake.
            return FT_NOT_SUPPORTED;
        default:
            return FT_INVALID_PARAMETER;
        }
    });
}

FT_STATUS TtyPort::SetBaudRate(FT_DWORD baud) {
    const auto found = std::ranges::find(kBaudRates, baud, &BaudRate::rate);
    if (found == kBaudRates.end()) {
        return FT_INVALID_BAUD_RATE;
    }
    return ChangeSettings([&](termios& settings) {
        // An input rate of its own, left by a rate set by divisor, would stay.
        settings.c_cflag &= ~static_cast<tcflag_t>(CIBAUD);
        ::cfsetispeed(&settings, found->speed);
        ::cfsetospeed(&settings, found->speed);
        return FT_OK;
    });
}

FT_STATUS TtyPort::SetDataCharacteristics(FT_UCHAR bits, FT_UCHAR stop, FT_UCHAR parity) {
    // The upper bound on parity relies on FT_PARITY_SPACE being the highest parity value.
    if ((bits != FT_BITS_7 && bits != FT_BITS_8) ||
        (stop != FT_STOP_BITS_1 && stop != FT_STOP_BITS_2) || parity > FT_PARITY_SPACE) {
        return FT_INVALID_PARAMETER;
    }
    return ChangeSettings([&](termios& settings) {
        // CSIZE is a mask of several bits, so it must be cleared before CS7 or CS8 is set. Seven
        // bits, two stop bits and even parity give CS7, CSTOPB and PARENB.
        settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR);
        settings.c_cflag |= bits == FT_BITS_8 ? CS8 : CS7;
        if (stop == FT_STOP_BITS_2) {
            settings.c_cflag |= CSTOPB;
        }
        switch (parity) {
        case FT_PARITY_ODD:
            settings.c_cflag |= PARENB | PARODD;
            break;
        case FT_PARITY_EVEN:
            settings.c_cflag |= PARENB;
            break;
        case FT_PARITY_MARK:
            // CMSPAR makes the parity bit constant: PARODD then selects mark, and its absence
            // selects space.
            settings.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case FT_PARITY_SPACE:
            settings.c_cflag |= PARENB | CMSPAR;
            break;
        default:
            break;
        }
        return FT_OK;
    });
}

FT_STATUS TtyPort::SetDivisor(FT_USHORT divisor) {
    const std::optional<std::uint32_t> rate = BaudRateOfDivisor(divisor);
    if (!rate) {
        return FT_INVALID_PARAMETER;
    }
    const std::lock_guard lock(m_settingsMutex);
    return SetCustomBaudRate(m_fd, *rate) ? FT_OK : FT_IO_ERROR;
}

FT_STATUS TtyPort::Control(unsigned long request, const void* argument) const {
    return ::ioctl(m_fd, request, argument) == 0 ? FT_OK : ControlFailure(errno);
}

FT_STATUS TtyPort::SetModemLines(int raised, int lowered) {
    if (raised != 0) {
        if (const FT_STATUS status = Control(TIOCMBIS, &raised); status != FT_OK) {
            return status;
        }
    }
    return lowered == 0 ? FT_OK : Control(TIOCMBIC, &lowered);
}

FT_STATUS TtyPort::ModemStatus(FT_ULONG* status) {
    int lines = 0;
    if (const FT_STATUS got = Control(TIOCMGET, &lines); got != FT_OK) {
        return got;
    }
    // The line status (errors, break) that FTDI's library puts above the modem
    // lines never reaches a reader of the kernel's tty: it stays 0.
    *status = ((lines & TIOCM_CTS) != 0 ? FT_MODEM_STATUS_CTS : 0) |
              ((lines & TIOCM_DSR) != 0 ? FT_MODEM_STATUS_DSR : 0) |
              ((lines & TIOCM_RI) != 0 ? FT_MODEM_STATUS_RI : 0) |
              ((lines & TIOCM_CD) != 0 ? FT_MODEM_STATUS_DCD : 0);
    return FT_OK;
}

FT_STATUS TtyPort::SetBreak(bool on) {
    return Control(on ? TIOCSBRK : TIOCCBRK, nullptr);
}

FT_STATUS TtyPort::SetLatencyTimer(FT_UCHAR ms) {
    // The range FTDI's library takes.
    if (ms < 2) {
        return FT_INVALID_PARAMETER;
    }
    const std::filesystem::path file = m_device.sysfsPort / "latency_timer";
    std::ofstream out(file);
    out << static_cast<int>(ms) << '\n';
    out.flush();
    if (!out) {
        SayAbout(m_device, "keeps its latency timer",
                 "cannot write " + file.string() + ": " + std::strerror(errno) +
                     " (only root may change it; a udev rule can set it when the device is "
                     "plugged in)");
        return FT_IO_ERROR;
    }
    return FT_OK;
}

FT_STATUS TtyPort::LatencyTimer(FT_UCHAR* ms) {
    std::ifstream in(m_device.sysfsPort / "latency_timer");
    int value = -1;
    if (!(in >> value) || value < 0 || value > 255) {
        return FT_NOT_SUPPORTED;
    }
    *ms = static_cast<FT_UCHAR>(value);
    return FT_OK;
}
