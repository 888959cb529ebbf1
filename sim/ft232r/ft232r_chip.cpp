/*
 * Turns the host's control requests into one set of line settings and hands queued serial bytes
 * back in packets. Answer decodes each request into m_line, while Receive fills m_received and
 * NextPacket drains it, sleeping until a packet is full or its timer has run out. One mutex guards
 * settings, queue and packet time, so these calls can come from different threads, and m_changed
 * wakes a sleeping NextPacket. SetBaudRate and SetData take no lock themselves and rely on Answer
 * holding it.
 */
#include "sim/ft232r/ft232r_chip.h"

#include "d2xx/baud_divisor.h"

#include <algorithm>

namespace {

// FTDI's vendor requests.
enum Request : std::uint8_t {
    kReset = 0x00,
    kModemControl = 0x01,
    kSetFlowControl = 0x02,
    kSetBaudRate = 0x03,
    kSetData = 0x04,
    kGetModemStatus = 0x05,
    kSetEventChar = 0x06,
    kSetErrorChar = 0x07,
    kSetLatencyTimer = 0x09,
    kGetLatencyTimer = 0x0A,
    kSetBitMode = 0x0B,
    kReadPins = 0x0C,
    kReadEeprom = 0x90,
};

// In a USB request type, bit 7 gives the direction and 0x40 marks a vendor request to the device,
// so the two differ only in 0x80.
constexpr std::uint8_t kVendorOut = 0x40;
constexpr std::uint8_t kVendorIn = 0xC0;

// The first status byte: bit 0 is always set; the instrument holds CTS and
// DSR raised. The second: the transmitter is empty.
constexpr std::uint8_t kModemStatus = 0x01 | 0x10 | 0x20;
constexpr std::uint8_t kLineStatus = 0x20 | 0x40;

constexpr std::size_t kDataPerPacket = Ft232rChip::kPacketSize - 2;

} // namespace

std::optional<std::vector<std::uint8_t>> Ft232rChip::Answer(const ControlRequest& request) {
    const std::lock_guard lock(m_mutex);
    if (request.requestType == kVendorIn) {
        std::vector<std::uint8_t> answer;
        switch (request.request) {
        case kGetModemStatus:
            answer = {kModemStatus, kLineStatus};
            break;
        case kGetLatencyTimer:
            answer = {static_cast<std::uint8_t>(m_line.latencyMs)};
            break;
        case kReadPins:
            answer = {0};
            break;
        case kReadEeprom:
            // A blank EEPROM: no CBUS pin is an I/O pin.
            answer = {0, 0};
            break;
        default:
            return std::nullopt;
        }
        // Never more than the host asked for: a one-byte request for the modem status gets just
        // 0x31. A shorter answer is not padded.
        answer.resize(std::min<std::size_t>(answer.size(), request.length));
        return answer;
    }
    if (request.requestType != kVendorOut) {
        return std::nullopt;
    }
    switch (request.request) {
    case kReset:
        // Value 2 leaves the bytes bound for the host alone; other values drop them.
        if (request.value != 2) {
            m_received.clear();
        }
        // Baud rate, data format, latency and the stored xon and xoff survive even this reset.
        if (request.value == 0) {
            m_line.flow = "none";
            m_line.dtr = false;
            m_line.rts = false;
        }
        break;
    case kModemControl:
        // The high byte says which lines to change, the low byte how: 0x0101 raises DTR and leaves
        // RTS as it was, 0x0200 lowers RTS.
        if ((request.value & 0x0100) != 0) {
            m_line.dtr = (request.value & 0x0001) != 0;
        }
        if ((request.value & 0x0200) != 0) {
            m_line.rts = (request.value & 0x0002) != 0;
        }
        break;
    case kSetFlowControl: {
        const int mode = request.index >> 8;
        m_line.flow = mode == 4   ? "xon-xoff"
                      : mode == 2 ? "dtr-dsr"
                      : mode == 1 ? "rts-cts"
                                  : "none";
        // The value packs both characters, xon in the low byte: 0x1311 gives xon 0x11 and xoff
        // 0x13.
        m_line.xon = mode == 4 ? static_cast<std::uint8_t>(request.value & 0xFF) : 0;
        m_line.xoff = mode == 4 ? static_cast<std::uint8_t>(request.value >> 8) : 0;
        break;
    }
    case kSetBaudRate:
        // The divisor has 17 bits, the top one in bit 0 of the index: value 0x0001 with index 1
        // makes 0x10001.
        SetBaudRate(request.value | (std::uint32_t{request.index & 1U} << 16));
        break;
    case kSetData:
        SetData(request.value);
        break;
    case kSetLatencyTimer:
        // With a latency of 0 NextPacket would always be due and return empty packets without ever
        // sleeping.
        m_line.latencyMs = std::max(1, request.value & 0xFF);
        break;
    // Accepted without being kept, so the host sees success instead of a stall.
    case kSetEventChar:
    case kSetErrorChar:
    case kSetBitMode:
        break;
    default:
        return std::nullopt;
    }
    // A sleeping NextPacket must work out its deadline again, or a new latency would count only
    // after the old one ran out.
    m_changed.notify_all();
    return std::vector<std::uint8_t>{};
}

void Ft232rChip::SetBaudRate(std::uint32_t divisor) {
    m_line.baudRate = BaudRateOfDivisor(divisor).value_or(0);
}

// Bits 0 to 7 hold the data bits, 8 to 10 the parity, 11 to 13 the stop bits and 14 the break.
// 0x1008 is thus 8 data bits, parity N and 2 stop bits. Codes beyond the tables become '?' or 0
// instead of indexing past their ends.
void Ft232rChip::SetData(std::uint16_t value) {
    static constexpr char kParities[] = {'N', 'O', 'E', 'M', 'S'};
    static constexpr int kStopBits[] = {1, 15, 2};
    m_line.dataBits = value & 0xFF;
    const int parity = (value >> 8) & 0x7;
    const int stop = (value >> 11) & 0x7;
    m_line.parity = parity < 5 ? kParities[parity] : '?';
    m_line.stopBits = stop < 3 ? kStopBits[stop] : 0;
    m_line.breakOn = (value & 0x4000) != 0;
}

LineSettings Ft232rChip::Line() const {
    const std::lock_guard lock(m_mutex);
    return m_line;
}

std::string Ft232rChip::Describe(const LineSettings& line) {
    const auto hex = [](std::uint8_t byte) {
        static constexpr char kDigits[] = "0123456789abcdef";
        return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 0xF];
    };
    return "baud=" + std::to_string(line.baudRate) + " data=" + std::to_string(line.dataBits) +
           " parity=" + line.parity + " stop=" + std::to_string(line.stopBits) +
           " break=" + (line.breakOn ? "on" : "off") + " flow=" + line.flow +
           " xon=" + hex(line.xon) + " xoff=" + hex(line.xoff) + " dtr=" + (line.dtr ? "1" : "0") +
           " rts=" + (line.rts ? "1" : "0") + " latency=" + std::to_string(line.latencyMs);
}

void Ft232rChip::Receive(char byte) {
    const std::lock_guard lock(m_mutex);
    m_received += byte;
    // Fewer bytes wake nobody: a short answer goes out when the timer ends.
    if (m_received.size() >= kDataPerPacket) {
        m_changed.notify_all();
    }
}

std::vector<std::uint8_t> Ft232rChip::NextPacket() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Counted from the last packet, not from a byte's arrival: at 16 ms, a byte that comes 10
        // ms after a packet waits about 6 ms more.
        const Clock::time_point due = m_lastPacket + std::chrono::milliseconds(m_line.latencyMs);
        if (m_received.size() >= kDataPerPacket || Clock::now() >= due) {
            break;
        }
        // Waiting releases the mutex, so Receive and Answer can get in; the loop tests again after
        // each wake, spurious ones included.
        m_changed.wait_until(lock, due);
    }
    // Of 100 queued bytes, 62 leave now behind the two status bytes and 38 stay for a later
    // packet.
    const std::size_t count = std::min(m_received.size(), kDataPerPacket);
    std::vector<std::uint8_t> packet = {kModemStatus, kLineStatus};
    packet.insert(packet.end(), m_received.begin(),
                  m_received.begin() + static_cast<std::ptrdiff_t>(count));
    m_received.erase(0, count);
    m_lastPacket = Clock::now();
    return packet;
}

// m_lastPacket is kept, so the default latency counts from the last packet sent before the power
// came back.
void Ft232rChip::PowerOn() {
    const std::lock_guard lock(m_mutex);
    m_line = LineSettings{};
    m_received.clear();
    m_changed.notify_all();
}
