#pragma once

#include "recording/file_reading.h"
#include "recording/min_max_pyramid.h"

#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sys/types.h>
#include <vector>

// A recording file, or a folder of the logger's daily files, read once in the
// background, then followed: lines appended to the (last) file are read as they
// arrive, without reading everything again, as is a day's file that appears in
// the folder; a file that shrinks, is replaced or is written over is read anew.
// What was read stays when the file is deleted.
class RecordingSource : public QObject {
    Q_OBJECT

public:
    // The watcher tells of most changes at once; the timer catches the rest, such
    // as a file that appears or is replaced.
    static constexpr std::chrono::milliseconds kPollPeriod{500};

    explicit RecordingSource(QObject* parent = nullptr);
    ~RecordingSource() override;

    void Open(const std::filesystem::path& path);
    void CancelLoading();
    // While paused the file is not read, so the readings stay where they are for
    // work that runs the event loop while it goes through them.
    void SetPaused(bool paused);

    const std::filesystem::path& Path() const { return m_path; }
    bool IsFolder() const { return m_folder; }
    bool Loading() const { return m_load.isRunning() || m_loadWaiting; }
    // Empty until the first reading is done.
    const RecordingFile& File() const;
    const MinMaxPyramid& Pyramid() const { return m_pyramid; }
    // The date of the first day (days since 1970-01-01) when the rows carry dates.
    std::optional<std::int64_t> FirstDate() const;
    // Of a reader's file, whose rows carry no date: the date the user gave its
    // first day, kept when the file is read anew (see SeriesParser::KnowFirstDate).
    void KnowFirstDate(std::optional<std::int64_t> firstDate);

signals:
    void loadProgress(int permille);
    // The content was read anew: everything shown of it changes.
    void loaded();
    // Lines were appended; recordings from this index on changed or are new.
    void grown(std::size_t firstChangedRecording);
    void failed(const QString& message);
    // The file was deleted, or is there again.
    void fileGone(bool gone);

private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Identity&) const = default;
    };

    void Poll();
    void StartLoad();
    void FinishLoad();
    // Whether the folder still holds the files read before the followed one, as they were.
    bool EarlierFilesUnchanged(const std::vector<std::string>& names) const;
    // Days' files that appeared after the followed one, read in turn.
    void ReadNewDays(const std::vector<std::string>& names);
    void Follow(const std::filesystem::path& path);
    void ReadAppended(std::uint64_t size);
    // Whether the bytes before the read offset are still those that were read.
    bool TailUnchanged() const;
    void Watch();

    std::filesystem::path m_path;
    bool m_folder = false;
    // The file whose appended lines are read: the opened one, or the folder's last day.
    std::filesystem::path m_followed;
    std::optional<std::int64_t> m_givenDate;
    // Of a folder: the days' files before the followed one, with the bytes read of each.
    std::vector<ReadFile> m_earlier;
    std::optional<SeriesParser> m_parser;
    MinMaxPyramid m_pyramid;
    std::uint64_t m_offset = 0;
    std::optional<Identity> m_identity;
    std::string m_tail;
    bool m_gone = false;
    bool m_paused = false;
    // A load that finished while paused.
    bool m_loadWaiting = false;
    QTimer m_pollTimer;
    QFileSystemWatcher m_watcher;
    QFutureWatcher<FileRead> m_load;
};
