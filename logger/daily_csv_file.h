#pragma once

// The logger's data, one file per local day in one folder: rows reach the disk
// whole, one at a time. Files are opened relative to the folder's descriptor
// and never through a link: only a regular file with one link that the
// logger's user owns is written to, and anything else planted at a day's name
// is refused by name. At most once a second the open file is checked to
// still be the one its name leads to: a file removed or replaced, or the
// folder removed, is said once in the journal and the rows go to the name
// opened anew (the folder made again with the mode it had).

#include "instrument/daily_csv_format.h"
#include "logger/local_time_text.h"
#include "platform/data_file_writer.h"

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

// "2026-12-16T07:40:01.002+01:00,23.500,1091.234\r\n"
std::string CsvRow(WallTime time, double celsius, double ohms);

class DailyCsvFile {
public:
    // A missing folder is made at the first row, with its parent's permissions
    // less the umask.
    explicit DailyCsvFile(std::string folder) : m_folder(std::move(folder)) {}
    ~DailyCsvFile();
    DailyCsvFile(const DailyCsvFile&) = delete;
    DailyCsvFile& operator=(const DailyCsvFile&) = delete;

    // Adds the row to the file of the row's day. False when it did not reach the
    // disk; `why` then names the file and the system's reason, or what stands
    // at its name.
    bool Append(WallTime time, double celsius, double ohms, std::string& why);

    // The next row opens the file anew by its name: after a rename it starts a
    // new one.
    void Reopen() { m_writer.reset(); }

    // The file the last row went to, or was meant for.
    const std::string& Path() const { return m_path; }

private:
    enum class Change { None, Removed, Replaced };

    bool Ready(WallTime time, const LocalTime& local, std::string& why);
    bool OpenFolder(std::string& why);
    bool FolderStillThere() const;
    bool MakeFolderIfRemoved(std::string& why);
    bool Open(WallTime time, Change change, std::string& why);

    std::string m_folder;
    int m_folderDescriptor = -1;
    dev_t m_folderDevice = 0;
    ino_t m_folderInode = 0;
    // The folder's permissions when it was last opened, for making it again.
    std::optional<mode_t> m_folderMode;
    // The day of the open file, as localtime gives it.
    int m_year = -1;
    int m_dayOfYear = -1;
    std::string m_name;
    std::string m_path;
    std::unique_ptr<DataFileWriter> m_writer;
    WallTime m_checkedAt;
};
