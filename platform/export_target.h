#pragma once

#include "platform/wait_for_target.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

enum class ExportResult { Written, Cancelled, Failed, WouldOverwriteSource };

// Writes everything to out; Failed when out failed, Cancelled when asked to stop.
using ExportWriter = std::function<ExportResult(std::ostream& out)>;

// Writes target through write. A regular file (or none yet) is written to a
// temporary file beside it, which replaces it only once it is complete and on
// the disk: a failure or a cancel leaves the old file, or none. Anything else (a
// device, a FIFO) is written straight through, never replaced; but a block
// device, a disk, is refused. On a failure, reason (when given) says why, as
// the system does. With wait, a FIFO that no one reads, or whose reader is
// behind, holds up nothing but wait, which is called until it gives up (a
// cancel) or the FIFO takes the bytes; without it, the export waits as long as
// it takes.
ExportResult WriteExportTarget(const std::filesystem::path& target, const ExportWriter& write,
                               std::string* reason = nullptr, const WaitForTarget& wait = {});
// The same onto the process's standard output.
ExportResult WriteStandardOutput(const ExportWriter& write, std::string* reason = nullptr);

// A hidden temporary folder of this process's own in parent, for workbooks, made
// on Linux only (the system's
// temporary folder when empty), gone with the object and all in it.
class PrivateFolder {
public:
    // Empty Path() when none could be made; reason then says why.
    explicit PrivateFolder(const std::filesystem::path& parent, std::string* reason = nullptr);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
