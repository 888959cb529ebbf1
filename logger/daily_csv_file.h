#pragma once

// The logger's data, one file per local day in one folder: rows reach the disk
// whole, one at a time. Before each row the open file is checked to still be
// the one its path names: a file removed or replaced, or the folder removed, is
// said once in the journal and the row goes to the path opened anew (the folder
// made again with the mode it had).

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
    explicit DailyCsvFile(std::string folder) : m_folder(std::move(folder)) {}

    // Why rows cannot be written in the folder now, naming the path; nothing
    // when they can. Creates the day's file.
    std::optional<std::string> CheckWritable(WallTime now);

    // Adds the row to the file of the row's day. False when it did not reach the
    // disk; `why` then names the file and the system's reason.
    bool Append(WallTime time, double celsius, double ohms, std::string& why);

    // The next row opens the file anew by its name: after a rename it starts a
    // new one.
    void Reopen() { m_writer.reset(); }

    std::string PathFor(WallTime time) const;

private:
    bool OpenFor(WallTime time, std::string& why);
    void SayWhatBecameOf(const std::string& path) const;
    bool MakeFolderIfRemoved(std::string& why);

    std::string m_folder;
    // The folder's permissions when a file was last opened in it, for making it
    // again.
    std::optional<mode_t> m_folderMode;
    std::string m_date;
    std::unique_ptr<DataFileWriter> m_writer;
};
