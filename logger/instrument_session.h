#pragma once

// One instrument opened through the driver library: found, its line set up,
// identified, then asked for a reading at every tick with the reader's rules.
// Any fault leaves the session unusable; the caller closes it and starts anew.

#include "instrument/poll_rules.h"
#include "logger/d2xx_library.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct InstrumentReading {
    double celsius = 0.0;
    double ohms = 0.0;
};

class InstrumentSession {
public:
    // Closes the device.
    ~InstrumentSession();
    InstrumentSession(const InstrumentSession&) = delete;
    InstrumentSession& operator=(const InstrumentSession&) = delete;

    // Opens the instrument by its USB description, or by the serial number when
    // one is given, sets up the line and checks its name. Null when any step
    // fails; `why` then says which.
    static std::unique_ptr<InstrumentSession>
    Open(D2xxLibrary& driver, const std::string& serialNumber, std::string& why);

    // What the driver lists for the open device; empty when it does not say.
    const std::string& SerialNumber() const { return m_serialNumber; }

    struct Tick {
        std::optional<InstrumentReading> reading;
        // Set when the session has failed: the device is gone, a call failed or
        // the instrument stayed silent too long.
        std::optional<std::string> fault;
        // Replies dropped: not whole (out of step with the line, damaged),
        // stale behind a newer one, or bytes that answered no command.
        std::uint32_t dataErrors = 0;
        // What the first of them was, in a few words.
        std::string dataErrorKind;
    };
    // One tick of the poll cycle: sends the next command once the last reply
    // has been taken; while a reply is still awaited, counts the tick against
    // the instrument, or drops a partial reply that has stopped growing and
    // asks again. The first tick only sends.
    Tick Poll();
    // Between ticks: takes the awaited reply as soon as it is queued whole, so
    // that its reading is dated when it came, not at the next tick.
    Tick Look();
    bool AwaitingReply() const { return m_awaitingReply; }

private:
    InstrumentSession(D2xxLibrary& driver, FT_HANDLE handle) : m_driver(driver), m_handle(handle) {}

    std::optional<std::string> SetUpLine();
    std::optional<std::string> Identify();
    std::string ListedSerialNumber(const std::string& wanted) const;
    FT_STATUS SendMeasureCommand();
    void DropReplyAndSendAgain();
    Tick SendNextCommand();
    void DropUnasked(Tick& tick);
    std::optional<std::string> Queued(FT_DWORD& queued);
    std::optional<std::string> Receive();
    bool TakeWholeReply(Tick& tick);
    Tick FollowTickWithoutReply(AwaitedTick next);

    D2xxLibrary& m_driver;
    FT_HANDLE m_handle;
    std::string m_serialNumber;
    bool m_awaitingReply = false;
    bool m_commandSentBefore = false;
    // What has come since the last command, until it holds a whole reply.
    std::vector<std::uint8_t> m_received;
    std::int32_t m_noReplyTicks = 0;
    FT_DWORD m_partialReplyBytes = 0;
};
