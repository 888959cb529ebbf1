#include "logger/instrument_session.h"

#include "d2xx/write_status.h"
#include "instrument/commands.h"
#include "instrument/identify.h"
#include "instrument/poll_rules.h"
#include "instrument/reply.h"
#include "instrument/usb_description.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Room for any description or serial number the driver lists.
constexpr std::size_t kListFieldSize = 64;
// The most a look reads of a flooded line.
constexpr std::size_t kLongestReceive = 1024 * 1024;

std::string StatusText(const char* call, FT_STATUS status) {
    return std::string(call) + " failed with status " + std::to_string(status);
}

// The open device's writes and reads, as the instrument's exchanges take them.
struct Line {
    D2xxLibrary& driver;
    FT_HANDLE handle;

    FT_STATUS Write(void* buffer, FT_DWORD bytesToWrite, FT_DWORD* bytesWritten) {
        return driver.Write(handle, buffer, bytesToWrite, bytesWritten);
    }
    FT_STATUS Read(void* buffer, FT_DWORD bytesToRead, FT_DWORD* bytesReturned) {
        return driver.Read(handle, buffer, bytesToRead, bytesReturned);
    }
};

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
    // From here the session owns the handle: a failed step below destroys it, and its destructor
    // closes the device.
    std::unique_ptr<InstrumentSession> session(new InstrumentSession(driver, handle));
    if (auto failed = session->SetUpLine()) {
        why = *failed;
        return nullptr;
    }
    if (auto failed = session->Identify()) {
        why = *failed;
        return nullptr;
    }
    // Without a serial number given, `key` holds the description, which is what the search needs.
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

std::optional<std::string> InstrumentSession::Identify() {
    // Neither result is checked here; what decides is whether the name comes back.
    m_driver.ResetDevice(m_handle);
    m_driver.SetTimeouts(m_handle, kIdentifyTimeoutMs, kIdentifyTimeoutMs);
    if (ExchangeIdentify<FT_IO_ERROR>(Line{m_driver, m_handle}).verdict != IdentifyVerdict::Named) {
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
        // The driver takes the index itself in the pointer argument, not the address of a variable
        // holding it.
        void* byIndex = reinterpret_cast<void*>(static_cast<std::uintptr_t>(index));
        if (m_driver.ListDevices(byIndex, field.data(),
                                 FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION) != FT_OK ||
            description != std::string(field.data(), strnlen(field.data(), field.size()))) {
            continue;
        }
        // Cleared so that nothing of the description is left behind a shorter serial number.
        field.fill('\0');
        if (m_driver.ListDevices(byIndex, field.data(),
                                 FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER) != FT_OK) {
            return {};
        }
        // strnlen stops at the end of the array, so a text filling all 64 bytes without a
        // terminator is not read past.
        return std::string(field.data(), strnlen(field.data(), field.size()));
    }
    return {};
}

InstrumentSession::Tick InstrumentSession::Poll() {
    if (!m_awaitingReply) {
        return SendNextCommand();
    }
    if (auto failed = Receive()) {
        return Failed(*failed);
    }
    Tick tick;
    if (!TakeWholeReply(tick)) {
        return FollowTickWithoutReply(
            DecideTickWithoutWholeReply(m_received.size(), m_noReplyTicks, m_partialReplyBytes));
    }
    // A reply that came late is followed by the next command at once.
    Tick sent = SendNextCommand();
    tick.fault = sent.fault;
    tick.dataErrors += sent.dataErrors;
    if (tick.dataErrorKind.empty()) {
        tick.dataErrorKind = sent.dataErrorKind;
    }
    return tick;
}

InstrumentSession::Tick InstrumentSession::Look() {
    if (!m_awaitingReply) {
        return {};
    }
    if (auto failed = Receive()) {
        return Failed(*failed);
    }
    Tick tick;
    TakeWholeReply(tick);
    return tick;
}

std::optional<std::string> InstrumentSession::Queued(FT_DWORD& queued) {
    FT_DWORD transmitQueued = 0;
    FT_DWORD events = 0;
    if (const FT_STATUS s = m_driver.GetStatus(m_handle, &queued, &transmitQueued, &events);
        s != FT_OK) {
        return StatusText("FT_GetStatus", s);
    }
    return std::nullopt;
}

// Adds everything queued to what has come since the last command, so that no
// reply waits in the driver's queue behind noise to be dated late; bounded for a
// line that floods. Never waits: only what is queued is read.
std::optional<std::string> InstrumentSession::Receive() {
    for (std::size_t read = 0; read < kLongestReceive;) {
        FT_DWORD queued = 0;
        if (auto failed = Queued(queued)) {
            return failed;
        }
        const std::size_t count = std::min<std::size_t>(queued, kLongestBacklog);
        if (count == 0) {
            break;
        }
        const std::size_t before = m_received.size();
        m_received.resize(before + count);
        FT_DWORD returned = 0;
        if (const FT_STATUS s = m_driver.Read(m_handle, m_received.data() + before,
                                              static_cast<FT_DWORD>(count), &returned);
            s != FT_OK) {
            return StatusText("FT_Read", s);
        }
        // A driver that miscounts is taken at the count asked for.
        const std::size_t got = std::min<std::size_t>(returned, count);
        m_received.resize(before + got);
        if (got == 0) {
            break;
        }
        read += got;
    }
    return std::nullopt;
}

// Takes the newest whole reply among what has come, wherever noise left it; the
// older ones are stale. True once the command is answered so. Without one, only
// what could still begin a reply is kept.
bool InstrumentSession::TakeWholeReply(Tick& tick) {
    const NewestReply newest = FindNewestReply(m_received);
    if (!newest.offset) {
        const std::size_t beginning = MEASURE_REPLY_LEN - 1;
        if (m_received.size() > beginning) {
            m_received.erase(m_received.begin(), m_received.end() - beginning);
        }
        return false;
    }
    const ParsedReply parsed =
        ParseReply(std::span(m_received).subspan(*newest.offset).first<MEASURE_REPLY_LEN>());
    if (parsed.IsReading()) {
        tick.reading = InstrumentReading{parsed.celsius, parsed.ohms};
    }
    if (newest.staleReplies > 0) {
        tick.dataErrors = static_cast<std::uint32_t>(newest.staleReplies);
        tick.dataErrorKind = "a reply queued behind a newer one";
    }
    m_received.clear();
    m_awaitingReply = false;
    m_noReplyTicks = 0;
    return true;
}

InstrumentSession::Tick InstrumentSession::FollowTickWithoutReply(AwaitedTick next) {
    switch (next) {
    case AwaitedTick::DropAndResend: {
        // Bytes that stopped growing short of a whole reply never become one:
        // a reply cut short, or damaged by noise.
        Tick tick;
        tick.dataErrors = 1;
        tick.dataErrorKind = "a reply cut short or damaged";
        DropReplyAndSendAgain();
        return tick;
    }
    case AwaitedTick::Fault:
        return Failed("the instrument did not answer for " + std::to_string(m_noReplyTicks) +
                      " ticks");
    case AwaitedTick::Wait:
    case AwaitedTick::TakeReply:
        break;
    }
    return {};
}

InstrumentSession::Tick InstrumentSession::SendNextCommand() {
    Tick tick;
    if (m_commandSentBefore) {
        DropUnasked(tick);
    } else {
        // What was queued before the session's first command is no reply of its.
        m_driver.Purge(m_handle, FT_PURGE_RX);
    }
    if (tick.fault) {
        return tick;
    }
    const FT_STATUS sent = SendMeasureCommand();
    if (!CommandWentOut(sent)) {
        return Failed(StatusText("FT_Write", sent));
    }
    m_commandSentBefore = true;
    m_awaitingReply = true;
    return tick;
}

// Bytes that came while no command was outstanding answer one already answered
// or given up: a reply sent twice or late, or noise. Each whole reply among them
// is a reading lost; they are counted, and dropped before the next command, so
// that its reply is not taken for them.
void InstrumentSession::DropUnasked(Tick& tick) {
    if (auto failed = Receive()) {
        tick.fault = failed;
        return;
    }
    if (m_received.empty()) {
        return;
    }
    const NewestReply newest = FindNewestReply(m_received);
    const std::uint32_t replies =
        static_cast<std::uint32_t>(newest.staleReplies + (newest.offset ? 1 : 0));
    tick.dataErrors = std::max<std::uint32_t>(replies, 1);
    tick.dataErrorKind = replies > 0 ? "a reply that came after its command was given up"
                                     : "bytes that answer no command";
    m_received.clear();
    m_driver.Purge(m_handle, FT_PURGE_RX);
}

FT_STATUS InstrumentSession::SendMeasureCommand() {
    // A new reply grows from nothing. If 10 were kept from the last one, a new reply with 8 bytes
    // queued would look stalled in DecideAwaitedTick and be dropped while still arriving.
    m_partialReplyBytes = 0;
    return SendCommand(Line{m_driver, m_handle}, CMD_MEASURE);
}

void InstrumentSession::DropReplyAndSendAgain() {
    m_received.clear();
    m_driver.Purge(m_handle, FT_PURGE_RX);
    SendMeasureCommand();
}
