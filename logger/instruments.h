#pragma once

// Every instrument plugged into the machine, each logged by a logger of its own
// into its own folder: the driver's list of devices is looked at every couple
// of seconds, and each instrument it lists with the instrument's USB
// description is known by its serial number from then on. One newly listed is
// logged at once; one no longer listed is said to be unplugged and keeps its
// series, up 0, until it is back. With serial numbers pinned, those alone are
// logged, listed or not.

#include "logger/d2xx_library.h"
#include "logger/instrument_thread.h"
#include "logger/logger.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class DataFolder;

inline constexpr std::chrono::seconds kSurveyPeriod{2};

class Instruments {
public:
    using SettingsFor = std::function<LoggerSettings(const std::string& serialNumber)>;

    // No logger starts before the first survey.
    Instruments(D2xxLibrary& driver, const DataFolder& folder, SettingsFor settings,
                const std::vector<std::string>& pinned, Logger::Clock clock);
    ~Instruments();
    Instruments(const Instruments&) = delete;
    Instruments& operator=(const Instruments&) = delete;

    // Looks at the driver's list of devices once; the first survey starts the
    // pinned instruments' loggers.
    void Survey();

    // Every instrument's, by serial number; any thread may ask.
    std::vector<LoggerStatus> Statuses() const;
    // What they all do, in a few words for systemctl status.
    std::string Activity() const;
    void ReopenDataFiles();
    // Whether one of the loggers has been in one step for longer than `limit`.
    bool AnyStuck(std::chrono::steady_clock::duration limit) const;

private:
    struct Listing {
        bool listed = false;
        std::set<std::string> serialNumbers;
        std::string why;
    };
    Listing List() const;
    void Start(const std::string& serialNumber);
    void Track(const std::set<std::string>& listed);

    D2xxLibrary& m_driver;
    const DataFolder& m_folder;
    SettingsFor m_settings;
    Logger::Clock m_clock;
    std::vector<std::string> m_pinned;
    // Listed at the last survey.
    std::set<std::string> m_listed;
    std::string m_listFailureSaid;
    std::set<std::string> m_refusalsSaid;
    mutable std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<InstrumentThread>> m_loggers;
};
