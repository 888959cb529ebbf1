#pragma once

#include "d2xx/d2xx_api.h"
#include "sim/instrument.h"
#include "sim/sim_clock.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The USB serial chip with the instrument behind it, as the driver library sees
// it: one device, a receive queue whose bytes arrive at the line's pace, and the
// scripts and call log that tests use.
class SimDevice {
public:
    static SimDevice& Instance();

    FT_STATUS Open(FT_HANDLE* handle);
    FT_STATUS OpenEx(const char* arg, FT_DWORD flags, FT_HANDLE* handle);
    FT_STATUS ListDevices(void* arg1, void* arg2, FT_DWORD flags);
    FT_STATUS Close(FT_HANDLE handle);
    FT_STATUS Read(FT_HANDLE handle, void* buffer, FT_DWORD count, FT_DWORD* returned);
    FT_STATUS Write(FT_HANDLE handle, const void* buffer, FT_DWORD count, FT_DWORD* written);
    FT_STATUS ResetDevice(FT_HANDLE handle);
    FT_STATUS Purge(FT_HANDLE handle, FT_DWORD mask);
    FT_STATUS SetTimeouts(FT_HANDLE handle, FT_DWORD readMs, FT_DWORD writeMs);
    FT_STATUS GetQueueStatus(FT_HANDLE handle, FT_DWORD* rxBytes);
    FT_STATUS SetFlowControl(FT_HANDLE handle, FT_USHORT mode, FT_UCHAR xon, FT_UCHAR xoff);
    FT_STATUS SetBaudRate(FT_HANDLE handle, FT_DWORD baud);
    FT_STATUS SetDataCharacteristics(FT_HANDLE handle, FT_UCHAR bits, FT_UCHAR stop,
                                     FT_UCHAR parity);
    FT_STATUS GetStatus(FT_HANDLE handle, FT_DWORD* rx, FT_DWORD* tx, FT_DWORD* event);

    // What a call to the named entry point answers instead of working, if forced.
    std::optional<FT_STATUS> Forced(const std::string& entryPoint) const;
    void Log(std::string_view call);

    // Test controls. Tests call them from their own program on the object that
    // tvsim_device() hands out, so they are defined here and call nothing that
    // only the library defines.

    // Back to a plugged-in, idle instrument on the real clock, with nothing scripted.
    void Reset() { *this = SimDevice{}; }
    SimClock& Clock() { return m_clock; }
    // The next count opens fail with the status.
    void FailOpens(FT_DWORD count, FT_STATUS status) {
        m_openFailures = count;
        m_openFailureStatus = status;
    }
    // Every call of the named entry point answers the status and does nothing else.
    void Force(const std::string& entryPoint, FT_STATUS status) { m_forced[entryPoint] = status; }
    // The named entry point works again.
    void Unforce(const std::string& entryPoint) { m_forced.erase(entryPoint); }
    // The read after the next identify command delivers these bytes, reports the
    // count and answers the status.
    void QueueIdentifyAnswer(std::string bytes, FT_DWORD reportedCount, FT_STATUS status) {
        m_identifyAnswers.push_back({std::move(bytes), reportedCount, status});
    }
    // The next measure command is answered with exactly these bytes.
    void QueueReply(std::string bytes) { m_replies.push_back(std::move(bytes)); }
    // The next read takes at most this many of the bytes it asks for off the
    // queue, and reports this count whatever it took: a read that ends early, or
    // a driver that miscounts.
    void ReportNextReadAs(FT_DWORD count) { m_nextReadReport = count; }
    // A silent instrument never answers a measure command.
    void SetSilent(bool silent) { m_silent = silent; }
    // Pulled out, the device is gone with its handle: calls on it answer
    // FT_IO_ERROR and opens FT_DEVICE_NOT_FOUND until it is plugged in again,
    // when it must be opened anew.
    void SetPlugged(bool plugged) {
        if (!plugged) {
            m_open = false;
            m_received.clear();
            m_pendingCommand.clear();
            m_scriptedRead.reset();
        }
        m_plugged = plugged;
    }
    bool Plugged() const { return m_plugged; }
    // Every driver call since the last clear, one "name(arguments)" a line.
    const std::string& CallLog() const { return m_callLog; }
    void ClearCallLog() { m_callLog.clear(); }

private:
    struct ScriptedRead {
        std::string bytes;
        FT_DWORD reportedCount;
        FT_STATUS status;
    };
    struct QueuedByte {
        SimClock::Duration arrival;
        char byte;
    };

    bool IsOpen(FT_HANDLE handle) const;
    FT_STATUS OpenDevice(FT_HANDLE* handle);
    void TakeCommand(const std::string& command);
    void Send(std::string_view command, const std::string& bytes, SimClock::Duration latency);
    SimClock::Duration ByteTime() const;
    FT_DWORD Arrived() const;

    SimClock m_clock;
    Instrument m_instrument;
    bool m_open = false;
    FT_DWORD m_readTimeoutMs = 0;
    FT_DWORD m_writeTimeoutMs = 0;
    FT_DWORD m_baudRate = 9600;
    std::deque<QueuedByte> m_received;
    std::string m_pendingCommand;
    std::optional<ScriptedRead> m_scriptedRead;

    FT_DWORD m_openFailures = 0;
    FT_STATUS m_openFailureStatus = FT_DEVICE_NOT_FOUND;
    std::map<std::string, FT_STATUS> m_forced;
    std::deque<ScriptedRead> m_identifyAnswers;
    std::deque<std::string> m_replies;
    std::optional<FT_DWORD> m_nextReadReport;
    bool m_silent = false;
    bool m_plugged = true;
    std::string m_callLog;
};

// The one export for tests: the simulated instrument itself.
extern "C" SimDevice* tvsim_device();
