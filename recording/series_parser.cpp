/*
 * Chooses between the reader's parser and the logger's from the first bytes, then passes the bytes
 * on to the chosen one. The variant starts as Undecided, which stores what arrives, and Decide
 * swaps it for a parser and replays the stored bytes. A date or file names given before that
 * moment are held and handed over with the change. Finish forces the choice, so a parser is in
 * place after it.
 */
#include "recording/series_parser.h"

#include "instrument/daily_csv_format.h"

#include <utility>

// With final set this never returns Undecided, which Finish relies on. An empty start is a
// beginning of the header too, so it stays undecided until final and then counts as the reader's.
SeriesFormat FormatOfStart(std::string_view start, bool final) {
    if (start.starts_with(kDailyCsvHeader)) {
        return SeriesFormat::DailyCsv;
    }
    // A start of the header row may yet become all of it.
    if (!final && kDailyCsvHeader.starts_with(start)) {
        return SeriesFormat::Undecided;
    }
    return SeriesFormat::Reader;
}

SeriesParser SeriesParser::ForDailyFiles() {
    SeriesParser parser;
    parser.m_parser.emplace<LoggerCsvParser>();
    return parser;
}

void SeriesParser::Decide(bool final) {
    auto* undecided = std::get_if<Undecided>(&m_parser);
    if (undecided == nullptr) {
        return;
    }
    const SeriesFormat format = FormatOfStart(undecided->start, final);
    if (format == SeriesFormat::Undecided) {
        return;
    }
    // Both are moved out first because emplace destroys the Undecided that holds them.
    const std::string start = std::move(undecided->start);
    std::vector<SeriesFile> files = std::move(undecided->none.files);
    if (format == SeriesFormat::DailyCsv) {
        m_parser.emplace<LoggerCsvParser>();
    } else {
        m_parser.emplace<RecordingParser>(ReaderKeeps()).KnowFirstDate(m_givenDate);
    }
    File().files = std::move(files);
    // The variant now holds a parser, so this call parses the stored bytes and cannot come back to
    // Decide.
    Feed(start);
}

void SeriesParser::KeepTotalsOnly() {
    m_totalsOnly = true;
    if (auto* reader = std::get_if<RecordingParser>(&m_parser)) {
        *reader = RecordingParser(ReaderKeeps());
        // The replacement parser knows no date, so the one given earlier is set again.
        reader->KnowFirstDate(m_givenDate);
    }
}

void SeriesParser::DropRecordings(const RecordingParser::RecordingDone& done, bool open) {
    if (auto* reader = std::get_if<RecordingParser>(&m_parser)) {
        reader->DropRecordings(done, open);
        return;
    }
    if (!open) {
        return;
    }
    const RecordingFile& file = File();
    // The counter outlives the call, so a second call with open hands over just the recordings
    // added since.
    for (; m_recordingsHandedOver < file.recordings.size(); ++m_recordingsHandedOver) {
        const Recording& recording = file.recordings[m_recordingsHandedOver];
        RecordingTotals totals;
        std::size_t count = 0;
        for (const Reading& reading : file.ReadingsOf(recording)) {
            totals.Add(count++, reading.Milliseconds(), reading.milliCelsius);
        }
        if (recording.readingCount > 0) {
            totals.firstClockShift = file.ClockShiftOf(recording.firstReading);
        }
        done(m_recordingsHandedOver + 1, recording, totals);
    }
}

void SeriesParser::Feed(std::string_view bytes) {
    if (auto* undecided = std::get_if<Undecided>(&m_parser)) {
        undecided->start.append(bytes);
        // Decide replays everything stored, these bytes included, so going on to the visit below
        // would feed them twice.
        Decide(false);
        return;
    }
    std::visit(
        [&](auto& parser) {
            if constexpr (!kIsUndecided<decltype(parser)>) {
                parser.Feed(bytes);
            }
        },
        m_parser);
}

void SeriesParser::KnowFirstDate(std::optional<std::int64_t> firstDate) {
    m_givenDate = firstDate;
    if (auto* reader = std::get_if<RecordingParser>(&m_parser)) {
        reader->KnowFirstDate(firstDate);
    }
}

void SeriesParser::Finish() {
    Decide(true);
    std::visit(
        [](auto& parser) {
            if constexpr (!kIsUndecided<decltype(parser)>) {
                parser.Finish();
            }
        },
        m_parser);
}

void SeriesParser::BeginFile(std::string name) {
    RecordingFile& file = File();
    // Finish keeps the parser in place here, so the reference stays good. An undecided one is left
    // alone, since finishing would force a format on it too early.
    if (!file.files.empty() && !std::holds_alternative<Undecided>(m_parser)) {
        Finish();
    }
    file.files.push_back({std::move(name), LinesRead()});
}

const RecordingFile& SeriesParser::File() const {
    return std::visit(
        [](const auto& parser) -> const RecordingFile& {
            if constexpr (kIsUndecided<decltype(parser)>) {
                return parser.none;
            } else {
                return parser.File();
            }
        },
        m_parser);
}

RecordingFile& SeriesParser::File() {
    return const_cast<RecordingFile&>(std::as_const(*this).File());
}

std::size_t SeriesParser::LinesRead() const {
    return std::visit(
        [](const auto& parser) -> std::size_t {
            if constexpr (kIsUndecided<decltype(parser)>) {
                return 0;
            } else {
                return parser.LinesRead();
            }
        },
        m_parser);
}

std::optional<std::int64_t> SeriesParser::FirstDate() const {
    const auto* daily = std::get_if<LoggerCsvParser>(&m_parser);
    if (daily == nullptr || !daily->FirstDate()) {
        return std::nullopt;
    }
    return std::chrono::sys_days(*daily->FirstDate()).time_since_epoch().count();
}
