#pragma once

#include "recording/file_reading.h"
#include "recording/min_max_pyramid.h"

#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>
#include <sys/types.h>

// A recording file read once in the background, then followed: lines appended
// to it are read as they arrive, without reading the whole file again, and a file
// that shrinks, is replaced or is written over is read anew. What was read stays
// when the file is deleted.
class RecordingSource : public QObject {
    Q_OBJECT

public:
    // The watcher tells of most changes at once; the timer catches the rest, such
    // as a file that appears or is replaced.
    static constexpr std::chrono::milliseconds kPollPeriod{500};

    explicit RecordingSource(QObject* parent = nullptr);
    ~RecordingSource() override;

    void Open(const QString& path);
    void CancelLoading();
    // While paused the file is not read, so the readings stay where they are for
    // work that runs the event loop while it goes through them.
    void SetPaused(bool paused);

    QString Path() const { return m_path; }
    bool Loading() const { return m_load.isRunning() || m_loadWaiting; }
    // Empty until the first reading is done.
    const RecordingFile& File() const;
    const MinMaxPyramid& Pyramid() const { return m_pyramid; }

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
    void ReadAppended(std::uint64_t size);
    // Whether the bytes before the read offset are still those that were read.
    bool TailUnchanged() const;

    QString m_path;
    std::optional<RecordingParser> m_parser;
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
