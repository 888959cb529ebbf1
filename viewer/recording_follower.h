#pragma once

#include "recording/file_reading.h"
#include "recording/min_max_pyramid.h"
#include "viewer/file_state.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A recording file, or a folder of the logger's daily files, once read whole,
// then followed: lines appended to the (last) file are read as they arrive,
// without reading everything again, as is a day's file that appears in the
// folder; a file that shrinks, is replaced or is written over is read anew. What
// was read stays when the file is deleted.
//
// It decides; its owner reads the file whole where it pleases (a thread of its
// own), hands the reading back, and looks again now and then.
class RecordingFollower {
public:
    // What BeginLoad found.
    enum class Start {
        // Read Path() whole and hand the reading to FinishLoad.
        Read,
        // Not there (yet): nothing to read.
        Missing,
        // Not there any more: what was shown is gone, nothing to read.
        Gone,
    };
    // What a look at the file found.
    struct Look {
        // The file went, or came back.
        std::optional<bool> gone;
        // It changed other than by growing: read it anew (BeginLoad).
        bool readAnew = false;
        // Lines were appended; recordings from this index on changed or are new.
        std::optional<std::size_t> grownFrom;
    };

    void Open(const std::filesystem::path& path);
    Start BeginLoad();
    // False when the file could not be read, read.error saying why; it is tried
    // again only once it is replaced.
    bool FinishLoad(FileRead read);
    // Unless a load is under way.
    Look LookAgain();

    const std::filesystem::path& Path() const { return m_path; }
    bool IsFolder() const { return m_folder; }
    // The file whose appended lines are read: the opened one, or the folder's
    // last day; none in a folder without days.
    const std::filesystem::path& Followed() const { return m_followed; }
    bool HasFile() const { return m_parser.has_value(); }
    // Empty until the first reading is done.
    const RecordingFile& File() const;
    const MinMaxPyramid& Pyramid() const { return m_pyramid; }
    // The date of the first day (days since 1970-01-01) when the rows carry dates.
    std::optional<std::int64_t> FirstDate() const;
    // Of a reader's file, whose rows carry no date: the date the user gave its
    // first day, kept when the file is read anew (see SeriesParser::KnowFirstDate).
    void KnowFirstDate(std::optional<std::int64_t> firstDate);

private:
    // Whether the folder still holds the files read before the followed one, as they were.
    bool EarlierFilesUnchanged(const std::vector<std::string>& names) const;
    // Days' files that appeared after the followed one, read in turn.
    void ReadNewDays(const std::vector<std::string>& names);
    void Follow(const std::filesystem::path& path);
    void ReadAppended(std::uint64_t size);
    // Whether the bytes before the read offset are still those that were read.
    bool TailUnchanged() const;
    void Forget();

    std::filesystem::path m_path;
    bool m_folder = false;
    std::filesystem::path m_followed;
    std::optional<std::int64_t> m_givenDate;
    // Of a folder: the days' files before the followed one, with the bytes read of each.
    std::vector<ReadFile> m_earlier;
    std::optional<SeriesParser> m_parser;
    MinMaxPyramid m_pyramid;
    std::uint64_t m_offset = 0;
    std::optional<FileIdentity> m_identity;
    std::string m_tail;
    bool m_gone = false;
};
