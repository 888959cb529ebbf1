#pragma once

#include "recording/file_reading.h"
#include "recording/min_max_pyramid.h"
#include "viewer/recording_follower.h"

#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <optional>

// A recording file, or a folder of the logger's daily files, read once in the
// background, then followed as RecordingFollower decides.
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

    const std::filesystem::path& Path() const { return m_follower.Path(); }
    bool IsFolder() const { return m_follower.IsFolder(); }
    bool Loading() const { return m_load.isRunning() || m_loadWaiting; }
    // Empty until the first reading is done.
    const RecordingFile& File() const { return m_follower.File(); }
    const MinMaxPyramid& Pyramid() const { return m_follower.Pyramid(); }
    // The date of the first day (days since 1970-01-01) when the rows carry dates.
    std::optional<std::int64_t> FirstDate() const { return m_follower.FirstDate(); }
    // Of a reader's file, whose rows carry no date: the date the user gave its
    // first day, kept when the file is read anew (see SeriesParser::KnowFirstDate).
    void KnowFirstDate(std::optional<std::int64_t> firstDate) {
        m_follower.KnowFirstDate(firstDate);
    }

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
    void Poll();
    void StartLoad();
    void FinishLoad();
    void Watch();

    RecordingFollower m_follower;
    bool m_paused = false;
    // A load that finished while paused.
    bool m_loadWaiting = false;
    QTimer m_pollTimer;
    QFileSystemWatcher m_watcher;
    QFutureWatcher<FileRead> m_load;
};
