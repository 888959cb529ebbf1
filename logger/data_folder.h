#pragma once

// The logger's data folder: one logger at a time logs into it. It holds a
// folder per instrument, made as the instruments come, and a lock file that a
// second logger finds held.

#include <memory>
#include <optional>
#include <string>

// Makes the folder when it does not exist, with the permissions of the folder
// it is in less the umask. Why it cannot be made, or nothing.
std::optional<std::string> MakeFolderLikeItsParent(const std::string& path);

class DataFolder {
public:
    // The folder, made when missing, checked to be a folder the logger may
    // write in, and locked. Null when any of that fails; `why` then names the
    // folder and says why, or names the process of the logger that holds it.
    static std::unique_ptr<DataFolder> Take(const std::string& path, std::string& why);

    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // The folder of one instrument's files.
    std::string InstrumentFolder(const std::string& serialNumber) const;

private:
    DataFolder(std::string path, int lock) : m_path(std::move(path)), m_lock(lock) {}

    std::string m_path;
    int m_lock;
};

// Whether a serial number can name an instrument's folder: letters, digits,
// '-', '_' and '.', not first; a device that reports another (a path, say)
// is not logged.
bool CanNameAFolder(const std::string& serialNumber);
