#pragma once

// FTDI's FT232R as the host's driver sees it over USB: the vendor requests it
// answers on the control endpoint, the line it keeps, and how it hands received
// bytes to the host: two status bytes before every packet, and bytes held until
// the packet is full or the latency timer runs out.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A request on the control endpoint, as the USB setup packet carries it.
struct ControlRequest {
    std::uint8_t requestType = 0;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::uint16_t length = 0;
};

// What the chip's serial side is set to.
struct LineSettings {
    std::uint32_t baudRate = 9600;
    int dataBits = 8;
    char parity = 'N'; // N, O, E, M or S
    int stopBits = 1;  // 1, 15 (one and a half) or 2
    bool breakOn = false;
    std::string flow = "none"; // none, rts-cts, dtr-dsr or xon-xoff
    std::uint8_t xon = 0;
    std::uint8_t xoff = 0;
    bool dtr = false;
    bool rts = false;
    int latencyMs = 16;
    bool operator==(const LineSettings&) const = default;
};

class Ft232rChip {
public:
    static constexpr std::size_t kPacketSize = 64;

    // What the chip answers to a request: bytes for a request that reads, none
    // for one that only sets; nullopt for one it does not know, which it stalls.
    std::optional<std::vector<std::uint8_t>> Answer(const ControlRequest& request);

    LineSettings Line() const;
    // The settings as one line of text, for whoever watches the chip.
    static std::string Describe(const LineSettings& line);

    // Bytes that came in on the serial line, to go to the host.
    void Receive(char byte);
    // The next packet for the host, once one is due: status bytes, then what the
    // latency timer held (nothing but the status when no byte came).
    std::vector<std::uint8_t> NextPacket();
    // Power comes back on: the line, timer and buffers as after a reset.
    void PowerOn();

private:
    using Clock = std::chrono::steady_clock;

    void SetBaudRate(std::uint32_t divisor);
    void SetData(std::uint16_t value);

    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    LineSettings m_line;
    std::string m_received;
    Clock::time_point m_lastPacket = Clock::now();
};
