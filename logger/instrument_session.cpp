#include "logger/instrument_session.h"

#include "instrument/commands.h"
#include "instrument/reply.h"
#include "instrument/usb_description.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr FT_DWORD kIdentifyTimeoutMs = 1000;
constexpr FT_DWORD kRunTimeoutMs = 500;
constexpr FT_DWORD kFirstReadLength = 16;
constexpr FT_DWORD kSecondReadLength = 15;
constexpr int kMaxNoReplyTicks = 10;
// Status 4 still means the command went out.
constexpr FT_STATUS kSentWithIoError = FT_IO_ERROR;
// Room for any description or serial number the driver lists.
constexpr std::size_t kListFieldSize = 64;

using IdentifyBuffer = std::array<char, 20>;

bool HoldsName(const IdentifyBuffer& buffer, std::size_t position, std::size_t length) {
    return std::equal(kProductName.begin(), kProductName.begin() + length,
                      buffer.begin() + position);
}

std::string StatusText(const char* call, FT_STATUS status) {
    return std::string(call) + " failed with status " + std::to_string(status);
}

InstrumentSession::Tick Failed(std::string why) {
    InstrumentSession::Tick tick;
    tick.fault = std::move(why);
    return tick;
}

} // namespace

InstrumentSession::~InstrumentSession() {
    m_driver.Close(m_handle);
}

std::unique_ptr<InstrumentSession>
InstrumentSession::Open(D2xxLibrary& driver, const std::string& serialNumber, std::string& why) {
    const bool bySerial = !serialNumber.empty();
    std::string key = bySerial ? serialNumber : std::string(kUsbDescription);
    FT_HANDLE handle = nullptr;
    const FT_STATUS status = driver.OpenEx(
        key.data(), bySerial ? FT_OPEN_BY_SERIAL_NUMBER : FT_OPEN_BY_DESCRIPTION, &handle);
    if (status != FT_OK) {
        why = "no instrument " +
              (bySerial ? "with serial number " + serialNumber : "described as \"" + key + "\"") +
              " can be opened (status " + std::to_string(status) + ")";
        return nullptr;
    }
    std::unique_ptr<InstrumentSession> session(new InstrumentSession(driver, handle));
    if (auto failed = session->SetUpLine()) {
        why = *failed;
        return nullptr;
    }
    if (auto failed = session->Identify()) {
        why = *failed;
        return nullptr;
    }
    session->m_serialNumber = bySerial ? serialNumber : session->ListedSerialNumber(key);
    return session;
}

std::optional<std::string> InstrumentSession::SetUpLine() {
    if (const FT_STATUS s =
            m_driver.SetFlowControl(m_handle, FT_FLOW_XON_XOFF, kXonChar, kXoffChar);
        s != FT_OK) {
        return StatusText("FT_SetFlowControl", s);
    }
    if (const FT_STATUS s = m_driver.SetBaudRate(m_handle, kLineBaudRate); s != FT_OK) {
        return StatusText("FT_SetBaudRate", s);
    }
    if (const FT_STATUS s =
            m_driver.SetDataCharacteristics(m_handle, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE);
        s != FT_OK) {
        return StatusText("FT_SetDataCharacteristics", s);
    }
    return std::nullopt;
}

// The reader's exchange: one read of 16 bytes; when nothing came, or bytes came
// with an I/O error, a second of 15 that accepts a shorter name.
std::optional<std::string> InstrumentSession::Identify() {
    m_driver.ResetDevice(m_handle);
    m_driver.SetTimeouts(m_handle, kIdentifyTimeoutMs, kIdentifyTimeoutMs);
    auto command = CMD_IDENTIFY;
    FT_DWORD written = 0;
    IdentifyBuffer answer;
    answer.fill(' ');
    m_driver.Write(m_handle, command.data(), command.size(), &written);
    FT_DWORD received = 0;
    const FT_STATUS status = m_driver.Read(m_handle, answer.data(), kFirstReadLength, &received);
    bool named = false;
    if (received == 0 || (status == FT_IO_ERROR && received != 0)) {
        answer.fill(' ');
        received = 0;
        m_driver.Write(m_handle, command.data(), command.size(), &written);
        m_driver.Read(m_handle, answer.data(), kSecondReadLength, &received);
        named = HoldsName(answer, 0, 4) || HoldsName(answer, 1, 5);
    } else {
        named = HoldsName(answer, 0, 7) || HoldsName(answer, 1, 7);
    }
    if (!named) {
        return "the device does not answer with the instrument's name";
    }
    if (const FT_STATUS s = m_driver.SetTimeouts(m_handle, kRunTimeoutMs, kRunTimeoutMs);
        s != FT_OK) {
        return StatusText("FT_SetTimeouts", s);
    }
    return std::nullopt;
}

// The serial number of the first listed device with the description; empty
// when the driver cannot list it.
std::string InstrumentSession::ListedSerialNumber(const std::string& description) const {
    FT_DWORD count = 0;
    if (m_driver.ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY) != FT_OK) {
        return {};
    }
    for (FT_DWORD index = 0; index < count; ++index) {
        std::array<char, kListFieldSize> field{};
        void* byIndex = reinterpret_cast<void*>(static_cast<std::uintptr_t>(index));
        if (m_driver.ListDevices(byIndex, field.data(),
                                 FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION) != FT_OK ||
            description != std::string(field.data(), strnlen(field.data(), field.size()))) {
            continue;
        }
        field.fill('\0');
        if (m_driver.ListDevices(byIndex, field.data(),
                                 FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER) != FT_OK) {
            return {};
        }
        return std::string(field.data(), strnlen(field.data(), field.size()));
    }
    return {};
}

InstrumentSession::Tick InstrumentSession::Poll() {
    if (!m_awaitingReply) {
        m_driver.Purge(m_handle, FT_PURGE_RX);
        const FT_STATUS sent = SendMeasureCommand();
        if (sent != FT_OK && sent != kSentWithIoError) {
            return Failed(StatusText("FT_Write", sent));
        }
        m_awaitingReply = true;
        return {};
    }
    FT_DWORD queued = 0;
    FT_DWORD transmitQueued = 0;
    FT_DWORD events = 0;
    if (const FT_STATUS s = m_driver.GetStatus(m_handle, &queued, &transmitQueued, &events);
        s != FT_OK) {
        return Failed(StatusText("FT_GetStatus", s));
    }
    // Read only a whole reply, so the loop never waits for the instrument.
    if (queued < MEASURE_REPLY_LEN) {
        Tick tick;
        tick.fault = CountTickWithoutReply(queued);
        return tick;
    }
    return TakeReply();
}

// Ten ticks in a row without a whole reply are tolerated; the eleventh is a
// fault. Queued bytes that have not grown since the last tick never will: they
// are dropped and the command sent again.
std::optional<std::string> InstrumentSession::CountTickWithoutReply(FT_DWORD queued) {
    if (++m_noReplyTicks > kMaxNoReplyTicks) {
        return "the instrument did not answer for " + std::to_string(m_noReplyTicks) + " ticks";
    }
    if (queued == 0 || queued > m_partialReplyBytes) {
        m_partialReplyBytes = queued;
    } else {
        DropReplyAndSendAgain();
    }
    return std::nullopt;
}

InstrumentSession::Tick InstrumentSession::TakeReply() {
    MeasurementReply reply{};
    FT_DWORD returned = 0;
    if (const FT_STATUS s = m_driver.Read(m_handle, reply.data(), MEASURE_REPLY_LEN, &returned);
        s != FT_OK) {
        return Failed(StatusText("FT_Read", s));
    }
    // A read can end early, and a driver can miscount: only a whole reply is
    // decoded, never the buffer's zeros.
    if (returned != MEASURE_REPLY_LEN) {
        if (auto fault = CountTickWithoutReply(0)) {
            return Failed(*fault);
        }
        DropReplyAndSendAgain();
        return {};
    }
    m_noReplyTicks = 0;
    Tick tick;
    const ParsedReply parsed = ParseReply(reply);
    if (parsed.IsReading()) {
        tick.reading = InstrumentReading{parsed.celsius, parsed.ohms};
    }
    // Out of step with the line, or a byte lost or gained: what is left of the
    // reply would shift every later one too.
    if (parsed.check != ReplyCheck::Passed) {
        tick.dataError = true;
        m_driver.Purge(m_handle, FT_PURGE_RX);
    }
    const FT_STATUS sent = SendMeasureCommand();
    if (sent != FT_OK && sent != kSentWithIoError) {
        tick.fault = StatusText("FT_Write", sent);
    }
    return tick;
}

FT_STATUS InstrumentSession::SendMeasureCommand() {
    m_partialReplyBytes = 0;
    auto command = CMD_MEASURE;
    FT_DWORD written = 0;
    return m_driver.Write(m_handle, command.data(), command.size(), &written);
}

void InstrumentSession::DropReplyAndSendAgain() {
    m_driver.Purge(m_handle, FT_PURGE_RX);
    SendMeasureCommand();
}
