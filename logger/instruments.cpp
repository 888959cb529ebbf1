/*
 * Keeps a map of running InstrumentThreads by serial number. Survey, which can be called again and
 * again, starts the pinned instruments, asks the driver for its list and hands that to Track,
 * which starts new instruments when none are pinned and tells the threads whether their devices
 * are listed. A logger stays in the map until the destructor clears it. m_mutex guards the map,
 * and the status methods lock it too, so they must not be called with it held.
 */
#include "logger/instruments.h"

#include "instrument/usb_description.h"
#include "logger/data_folder.h"
#include "logger/journal.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Room for any description or serial number the driver lists.
constexpr std::size_t kListFieldSize = 64;

} // namespace

Instruments::Instruments(D2xxLibrary& driver, const DataFolder& folder, SettingsFor settings,
                         const std::vector<std::string>& pinned, Logger::Clock clock)
    : m_driver(driver), m_folder(folder), m_settings(std::move(settings)),
      m_clock(std::move(clock)), m_pinned(pinned) {}

Instruments::~Instruments() {
    const std::lock_guard lock(m_mutex);
    // Clearing joins the threads one after another, so this lasts until the steps in progress have
    // ended.
    m_loggers.clear();
}

// The serial numbers of the devices listed with the instrument's description.
Instruments::Listing Instruments::List() const {
    Listing listing;
    FT_DWORD count = 0;
    if (const FT_STATUS s = m_driver.ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY);
        s != FT_OK) {
        listing.why = "the driver cannot list its devices (FT_ListDevices failed with status " +
                      std::to_string(s) + ")";
        return listing;
    }
    listing.listed = true;
    for (FT_DWORD index = 0; index < count; ++index) {
        // FT_LIST_BY_INDEX takes the index itself in the pointer argument, not the address of one.
        void* byIndex = reinterpret_cast<void*>(static_cast<std::uintptr_t>(index));
        std::array<char, kListFieldSize> description{};
        std::array<char, kListFieldSize> serialNumber{};
        // A device unplugged between the calls is simply not listed.
        if (m_driver.ListDevices(byIndex, description.data(),
                                 FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION) != FT_OK ||
            std::string(description.data(), strnlen(description.data(), description.size())) !=
                kUsbDescription ||
            m_driver.ListDevices(byIndex, serialNumber.data(),
                                 FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER) != FT_OK) {
            continue;
        }
        // strnlen stops at the field's size should there be no terminator. The set folds equal
        // serial numbers into one.
        listing.serialNumbers.emplace(serialNumber.data(),
                                      strnlen(serialNumber.data(), serialNumber.size()));
    }
    return listing;
}

void Instruments::Survey() {
    {
        // Pinned instruments start before the list is asked for, so a driver that cannot list does
        // not hold them back. The lock ends with this block: a slow List() then delays no status
        // query, and Track locks for itself.
        const std::lock_guard lock(m_mutex);
        for (const std::string& serialNumber : m_pinned) {
            if (!m_loggers.contains(serialNumber)) {
                Start(serialNumber);
            }
        }
    }
    Listing listing = List();
    if (!listing.listed) {
        // The same failure is said once; another status, or a failure after a list that worked, is
        // said anew.
        if (listing.why != m_listFailureSaid) {
            Report(Priority::Warning,
                   listing.why + (!m_pinned.empty() ? "; opening the instruments "
                                                      "asked for all the same"
                                                    : "; trying again"));
            m_listFailureSaid = listing.why;
        }
        // Whatever the list cannot say, the pinned ones are tried.
        const std::lock_guard lock(m_mutex);
        for (auto& [serialNumber, logger] : m_loggers) {
            logger->SetListed(true);
        }
        // m_listed keeps the last list that worked, so a device pulled out meanwhile can still be
        // noticed at the next one.
        return;
    }
    m_listFailureSaid.clear();
    Track(listing.serialNumbers);
}

void Instruments::Track(const std::set<std::string>& listed) {
    const std::lock_guard lock(m_mutex);
    for (const std::string& serialNumber : listed) {
        if (m_loggers.contains(serialNumber) || !m_pinned.empty()) {
            continue;
        }
        if (!CanNameAFolder(serialNumber)) {
            // insert().second is true the first time alone, so later surveys do not repeat the
            // warning.
            if (m_refusalsSaid.insert(serialNumber).second) {
                Report(Priority::Warning,
                       "an instrument with the serial number \"" + serialNumber +
                           "\" is not logged: only letters, digits, '-', '_' and '.' can name "
                           "its folder");
            }
            continue;
        }
        Start(serialNumber);
    }
    for (auto& [serialNumber, logger] : m_loggers) {
        // One that reads is there, whatever a driver's list leaves out (FTDI's
        // may not list the strings of a device it has open).
        const bool isListed = listed.contains(serialNumber) || logger->Status().up;
        // Compared with the list before: after {A, B}, a list of {A} reports B if it is not up; at
        // the next {A}, B is no longer in m_listed and nothing is said.
        if (!isListed && m_listed.contains(serialNumber)) {
            Report(Priority::Warning, serialNumber + ": unplugged; its series stay, up 0, until "
                                                     "it is back");
        }
        logger->SetListed(isListed);
    }
    m_listed = listed;
}

// The caller holds m_mutex and has found no logger for this serial number; a second one would
// start a thread on the same folder before emplace turned it down. The thread runs as soon as it
// is made, so the notice comes first.
void Instruments::Start(const std::string& serialNumber) {
    const LoggerSettings settings = m_settings(serialNumber);
    const std::string folder = m_folder.InstrumentFolder(serialNumber);
    Report(Priority::Notice, serialNumber + ": logging it into " + folder + ", a reading every " +
                                 Seconds(settings.interval));
    m_loggers.emplace(serialNumber,
                      std::make_unique<InstrumentThread>(settings, m_driver, folder, m_clock));
}

std::vector<LoggerStatus> Instruments::Statuses() const {
    const std::lock_guard lock(m_mutex);
    std::vector<LoggerStatus> statuses;
    statuses.reserve(m_loggers.size());
    for (const auto& [serialNumber, logger] : m_loggers) {
        statuses.push_back(logger->Status());
    }
    return statuses;
}

std::string Instruments::Activity() const {
    std::string activity;
    for (const LoggerStatus& status : Statuses()) {
        activity += (activity.empty() ? "" : "; ") + status.activity;
    }
    if (!activity.empty()) {
        return activity;
    }
    // With no activity to tell, what is awaited is named instead, pinned ones as "waiting for
    // instrument A, B".
    if (m_pinned.empty()) {
        return "waiting for instrument \"" + std::string(kUsbDescription) + "\"";
    }
    for (const std::string& serialNumber : m_pinned) {
        activity += (activity.empty() ? "waiting for instrument " : ", ") + serialNumber;
    }
    return activity;
}

void Instruments::ReopenDataFiles() {
    const std::lock_guard lock(m_mutex);
    for (auto& [serialNumber, logger] : m_loggers) {
        logger->ReopenDataFile();
    }
}

bool Instruments::AnyStuck(std::chrono::steady_clock::duration limit) const {
    const std::lock_guard lock(m_mutex);
    for (const auto& [serialNumber, logger] : m_loggers) {
        // InStepFor() is zero between steps, so a thread sleeping until its next step is not taken
        // for stuck.
        if (logger->InStepFor() > limit) {
            return true;
        }
    }
    return false;
}
