/*
 * Plays a USB serial chip with one instrument behind it. Written bytes gather until a CR, the
 * finished command is answered by a test's script or by the instrument, and an answer sent over
 * the line is queued with a due time for each byte. Reads and status queries compare those times
 * with the clock, so a reply trickles in at line pace without a thread of its own. Calls that take
 * a handle refuse it unless the device is open.
 */
#include "sim/sim_device.h"

#include "d2xx/baud_rates.h"
#include "instrument/usb_description.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kDescription = kUsbDescription;
constexpr std::string_view kSerialNumber = "TV000001";
constexpr double kBitsPerByte = 10.0; // start, eight data bits, stop

// The destination must have room for the text and its terminator, nine bytes for the serial
// number; no size is passed to check against.
void CopyText(std::string_view text, void* destination) {
    auto* out = static_cast<char*>(destination);
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
}

} // namespace

SimDevice& SimDevice::Instance() {
    static SimDevice device;
    return device;
}

SimDevice* tvsim_device() {
    return &SimDevice::Instance();
}

// The handle is the device's own address, so a reopened device hands out the same value, and
// m_open is what makes a handle stale after Close.
bool SimDevice::IsOpen(FT_HANDLE handle) const {
    return m_open && handle == this;
}

FT_STATUS SimDevice::OpenDevice(FT_HANDLE* handle) {
    // Scripted failures come first and are used up even while the device is open.
    if (m_openFailures > 0) {
        --m_openFailures;
        return m_openFailureStatus;
    }
    if (m_open) {
        return FT_DEVICE_NOT_OPENED;
    }
    m_open = true;
    // A new session must not see bytes or half a command left from the last one.
    m_received.clear();
    m_pendingCommand.clear();
    m_scriptedRead.reset();
    *handle = this;
    return FT_OK;
}

FT_STATUS SimDevice::Open(FT_HANDLE* handle) {
    return OpenDevice(handle);
}

FT_STATUS SimDevice::OpenEx(const char* arg, FT_DWORD flags, FT_HANDLE* handle) {
    if (arg == nullptr || handle == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    // The constants are string views, so == compares the text and not the pointers.
    const bool matches = (flags == FT_OPEN_BY_DESCRIPTION && arg == kDescription) ||
                         (flags == FT_OPEN_BY_SERIAL_NUMBER && arg == kSerialNumber);
    return matches ? OpenDevice(handle) : FT_DEVICE_NOT_FOUND;
}

FT_STATUS SimDevice::ListDevices(void* arg1, void* arg2, FT_DWORD flags) {
    const std::string_view field =
        (flags & FT_OPEN_BY_DESCRIPTION) != 0 ? kDescription : kSerialNumber;
    if ((flags & FT_LIST_NUMBER_ONLY) != 0) {
        *static_cast<FT_DWORD*>(arg1) = 1;
        return FT_OK;
    }
    if ((flags & FT_LIST_BY_INDEX) != 0) {
        // When listing by index, the pointer itself carries the index; with one device only 0
        // exists.
        if (reinterpret_cast<std::uintptr_t>(arg1) != 0) {
            return FT_DEVICE_NOT_FOUND;
        }
        CopyText(field, arg2);
        return FT_OK;
    }
    if ((flags & FT_LIST_ALL) != 0) {
        CopyText(field, static_cast<char**>(arg1)[0]);
        *static_cast<FT_DWORD*>(arg2) = 1;
        return FT_OK;
    }
    return FT_INVALID_PARAMETER;
}

FT_STATUS SimDevice::Close(FT_HANDLE handle) {
    if (!IsOpen(handle)) {
        return FT_INVALID_HANDLE;
    }
    m_open = false;
    return FT_OK;
}

// Rounds down to whole microseconds: 10 bits at 9600 baud give 1041.
SimClock::Duration SimDevice::ByteTime() const {
    return std::chrono::duration_cast<SimClock::Duration>(
        std::chrono::duration<double>(kBitsPerByte / m_baudRate));
}

// Send never queues a byte due before its predecessor, so the arrived bytes are the front of the
// queue and Read can pop this many.
FT_DWORD SimDevice::Arrived() const {
    const SimClock::Duration now = m_clock.Now();
    return static_cast<FT_DWORD>(std::ranges::count_if(
        m_received, [now](const QueuedByte& queued) { return queued.arrival <= now; }));
}

FT_STATUS SimDevice::Read(FT_HANDLE handle, void* buffer, FT_DWORD count, FT_DWORD* returned) {
    if (!IsOpen(handle)) {
        return FT_INVALID_HANDLE;
    }
    // A scripted read answers at once, without waiting or touching the queue, and its reported
    // count may differ from the bytes copied.
    if (m_scriptedRead) {
        const ScriptedRead scripted = std::move(*m_scriptedRead);
        m_scriptedRead.reset();
        std::memcpy(buffer, scripted.bytes.data(),
                    std::min<std::size_t>(count, scripted.bytes.size()));
        *returned = scripted.reportedCount;
        return scripted.status;
    }
    // Wait for the last byte asked for, but no longer than the read timeout; a
    // timeout of 0 waits for what is already on its way.
    SimClock::Duration until = m_clock.Now() + std::chrono::milliseconds(m_readTimeoutMs);
    // With a 100 ms timeout, 24 bytes asked for and the 24th due in 29 ms, the wait is 29 ms. With
    // only 10 queued it lasts the full 100 ms, as nothing can be queued meanwhile.
    if (count > 0 && count <= m_received.size()) {
        const SimClock::Duration lastArrival = m_received[count - 1].arrival;
        until = m_readTimeoutMs == 0 ? lastArrival : std::min(until, lastArrival);
    } else if (m_readTimeoutMs == 0 && !m_received.empty()) {
        until = m_received.back().arrival;
    }
    m_clock.WaitUntil(until);

    // Arrivals are counted after the wait. If 24 bytes are asked for and there, a report of 5
    // takes 5 and leaves 19, while a report of 30 takes 24 and still says 30.
    const FT_DWORD taken = std::min({count, Arrived(), m_nextReadReport.value_or(count)});
    auto* out = static_cast<char*>(buffer);
    for (FT_DWORD i = 0; i < taken; ++i) {
        out[i] = m_received.front().byte;
        m_received.pop_front();
    }
    *returned = m_nextReadReport.value_or(taken);
    m_nextReadReport.reset();
    return FT_OK;
}

FT_STATUS SimDevice::Write(FT_HANDLE handle, const void* buffer, FT_DWORD count,
                           FT_DWORD* written) {
    if (!IsOpen(handle)) {
        return FT_INVALID_HANDLE;
    }
    const auto* bytes = static_cast<const char*>(buffer);
    for (FT_DWORD i = 0; i < count; ++i) {
        m_pendingCommand.push_back(bytes[i]);
        // A command may be spread over several writes, and one write may hold several commands;
        // the CR stays part of the command.
        if (bytes[i] == '\r') {
            TakeCommand(m_pendingCommand);
            m_pendingCommand.clear();
        }
    }
    *written = count;
    return FT_OK;
}

void SimDevice::TakeCommand(const std::string& command) {
    if (command == AsText(CMD_IDENTIFY) && !m_identifyAnswers.empty()) {
        // The answer bypasses the queue, so GetQueueStatus does not count it; the next Read picks
        // it up.
        m_scriptedRead = std::move(m_identifyAnswers.front());
        m_identifyAnswers.pop_front();
        return;
    }
    if (command == AsText(CMD_MEASURE) && (m_silent || !m_replies.empty())) {
        // Silence leaves the queued replies in place for measure commands sent after it ends.
        if (!m_silent) {
            Send(command, m_replies.front(), {});
            m_replies.pop_front();
        }
        return;
    }
    if (const auto answer = m_instrument.Respond(command, m_clock.Now())) {
        Send(command, answer->bytes, answer->latency);
    }
}

void SimDevice::Send(std::string_view command, const std::string& bytes,
                     SimClock::Duration latency) {
    // The command itself takes the line's time to go out, then the answer queues
    // behind whatever is still on its way.
    const SimClock::Duration commandSent = m_clock.Now() + ByteTime() * command.size();
    SimClock::Duration arrival = commandSent + latency;
    if (!m_received.empty()) {
        arrival = std::max(arrival, m_received.back().arrival);
    }
    // At 9600 baud a 4-byte command takes 4164 microseconds; with no latency and an empty queue
    // the first answer byte is due at 5205, the next at 6246.
    for (char byte : bytes) {
        arrival += ByteTime();
        m_received.push_back({arrival, byte});
    }
}

FT_STATUS SimDevice::ResetDevice(FT_HANDLE handle) {
    if (!IsOpen(handle)) {
        return FT_INVALID_HANDLE;
    }
    // Unlike Purge, this also drops bytes still on their way; baud rate, timeouts and the tests'
    // queued answers stay.
    m_received.clear();
    m_pendingCommand.clear();
    m_scriptedRead.reset();
    return FT_OK;
}

FT_STATUS SimDevice::Purge(FT_HANDLE handle, FT_DWORD mask) {
    if (!IsOpen(handle)) {
        return FT_INVALID_HANDLE;
    }
    if ((mask & FT_PURGE_RX) != 0) {
        // Bytes still on the wire are not in the chip yet and survive the purge.
        const SimClock::Duration now = m_clock.Now();
        std::erase_if(m_received,
                      [now](const QueuedByte& queued) { return queued.arrival <= now; });
        m_scriptedRead.reset();
    }
    if ((mask & FT_PURGE_TX) != 0) {
        // Without the half-written command, the next byte written starts a fresh one.
        m_pendingCommand.clear();
    }
    return FT_OK;
}

FT_STATUS SimDevice::SetTimeouts(FT_HANDLE handle, FT_DWORD readMs, FT_DWORD writeMs) {
    if (!IsOpen(handle)) {
        return FT_INVALID_HANDLE;
    }
    m_readTimeoutMs = readMs;
    m_writeTimeoutMs = writeMs;
    return FT_OK;
}

FT_STATUS SimDevice::GetQueueStatus(FT_HANDLE handle, FT_DWORD* rxBytes) {
    if (!IsOpen(handle)) {
        return FT_INVALID_HANDLE;
    }
    *rxBytes = Arrived();
    return FT_OK;
}

FT_STATUS SimDevice::SetFlowControl(FT_HANDLE handle, FT_USHORT mode, FT_UCHAR, FT_UCHAR) {
    if (!IsOpen(handle)) {
        return FT_INVALID_HANDLE;
    }
    const bool known = mode == FT_FLOW_NONE || mode == FT_FLOW_RTS_CTS || mode == FT_FLOW_DTR_DSR ||
                       mode == FT_FLOW_XON_XOFF;
    return known ? FT_OK : FT_INVALID_PARAMETER;
}

FT_STATUS SimDevice::SetBaudRate(FT_HANDLE handle, FT_DWORD baud) {
    if (!IsOpen(handle)) {
        return FT_INVALID_HANDLE;
    }
    if (std::ranges::find(kStandardBaudRates, baud) == kStandardBaudRates.end()) {
        return FT_INVALID_BAUD_RATE;
    }
    // Only answers sent from now on use the new pace; queued bytes keep their due times.
    m_baudRate = baud;
    return FT_OK;
}

FT_STATUS SimDevice::SetDataCharacteristics(FT_HANDLE handle, FT_UCHAR bits, FT_UCHAR stop,
                                            FT_UCHAR parity) {
    if (!IsOpen(handle)) {
        return FT_INVALID_HANDLE;
    }
    // The settings are checked but not stored, so ByteTime counts ten bits whatever is chosen
    // here.
    const bool valid = (bits == FT_BITS_7 || bits == FT_BITS_8) &&
                       (stop == FT_STOP_BITS_1 || stop == FT_STOP_BITS_2) &&
                       parity <= FT_PARITY_SPACE;
    return valid ? FT_OK : FT_INVALID_PARAMETER;
}

FT_STATUS SimDevice::GetStatus(FT_HANDLE handle, FT_DWORD* rx, FT_DWORD* tx, FT_DWORD* event) {
    if (!IsOpen(handle)) {
        return FT_INVALID_HANDLE;
    }
    *rx = Arrived();
    *tx = 0;
    *event = 0;
    return FT_OK;
}

// An entry point forced to FT_OK still counts as forced; only an empty result means the call
// should do its work.
std::optional<FT_STATUS> SimDevice::Forced(const std::string& entryPoint) const {
    const auto found = m_forced.find(entryPoint);
    return found == m_forced.end() ? std::nullopt : std::optional{found->second};
}

void SimDevice::Log(std::string_view call) {
    m_callLog += call;
    m_callLog += '\n';
}
