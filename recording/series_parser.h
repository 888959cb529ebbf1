#pragma once

#include "recording/logger_csv_parser.h"
#include "recording/recording_parser.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

enum class SeriesFormat { Undecided, Reader, DailyCsv };

// What the first bytes of a file show it to be; final when no more will come.
SeriesFormat FormatOfStart(std::string_view start, bool final);

// Reads recordings in whichever format their first line shows: the reader's
// U_data.txt or the logger's daily CSV files. Until that line has come (a file
// just created, say) the bytes wait; a file that ends before it is taken as the
// reader's, whose parser says what is wrong with it.
class SeriesParser {
public:
    SeriesParser() = default;
    // For bytes already known to be the reader's.
    SeriesParser(RecordingParser&& parser) : m_parser(std::move(parser)) {}
    // For the logger's daily files, one after another.
    static SeriesParser ForDailyFiles();

    // For a summary of a stream of any length: a reader's file keeps each
    // recording's totals instead of its readings. Before anything is fed.
    void KeepTotalsOnly();
    // Hands each recording that is complete (with open, every one) and its
    // totals to done, in order. A reader's file kept in totals forgets them; a
    // logger's keeps its readings, and hands its recordings over only when open.
    void DropRecordings(const RecordingParser::RecordingDone& done, bool open);

    void Feed(std::string_view bytes);
    // The file is complete: a last line without a line end is taken as it stands.
    void Finish();
    // For a series of daily files: those before were complete, this one follows.
    void BeginFile(std::string name);

    const RecordingFile& File() const;
    RecordingFile& File();
    std::size_t LinesRead() const;
    // The date of the first day, in days since 1970-01-01, when the rows carry
    // their dates.
    std::optional<std::int64_t> FirstDate() const;
    // Of a reader's file, whose rows carry no date: the one the user gave, by
    // which an hour the clock skipped in spring is no gap (see RecordingParser).
    // One that keeps totals only is told before it is fed.
    void KnowFirstDate(std::optional<std::int64_t> firstDate);

private:
    struct Undecided {
        std::string start;
        RecordingFile none;
    };
    template <typename Parser>
    static constexpr bool kIsUndecided = std::is_same_v<std::remove_cvref_t<Parser>, Undecided>;

    // Chooses the format once the start shows it, or for good when final.
    void Decide(bool final);
    RecordingParser::Keeps ReaderKeeps() const {
        return m_totalsOnly ? RecordingParser::Keeps::Totals : RecordingParser::Keeps::Readings;
    }

    std::variant<Undecided, RecordingParser, LoggerCsvParser> m_parser;
    bool m_totalsOnly = false;
    // For a reader's file not yet recognised as one.
    std::optional<std::int64_t> m_givenDate;
    std::size_t m_recordingsHandedOver = 0;
};
