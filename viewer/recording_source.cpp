/*
 * Drives a RecordingFollower from the event loop and turns its findings into signals. StartLoad
 * reads the file on a worker thread, which works on its own copy of the path, and the future
 * watcher brings the result back to FinishLoad. The timer and the file watcher both lead to Poll,
 * which looks again unless a load runs or the source is paused.
 */
#include "viewer/recording_source.h"

#include "viewer/file_name.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kProgressScale = 1000;

} // namespace

RecordingSource::RecordingSource(QObject* parent) : QObject(parent) {
    m_pollTimer.setInterval(kPollPeriod);
    connect(&m_pollTimer, &QTimer::timeout, this, &RecordingSource::Poll);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &RecordingSource::Poll);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &RecordingSource::Poll);
    connect(&m_load, &QFutureWatcher<FileRead>::progressValueChanged, this,
            &RecordingSource::loadProgress);
    connect(&m_load, &QFutureWatcher<FileRead>::finished, this, &RecordingSource::FinishLoad);
}

RecordingSource::~RecordingSource() {
    CancelLoading();
}

void RecordingSource::Open(const std::filesystem::path& path) {
    CancelLoading();
    // Watch adds a folder only while none is watched, so the old one has to go first.
    if (!m_watcher.directories().isEmpty()) {
        m_watcher.removePaths(m_watcher.directories());
    }
    m_follower.Open(path);
    // CancelLoading may have stopped the timer, so it is started after that call.
    m_pollTimer.start();
    StartLoad();
}

void RecordingSource::CancelLoading() {
    m_loadWaiting = false;
    if (m_load.isRunning()) {
        m_load.cancel();
        m_load.waitForFinished();
        m_pollTimer.stop();
    }
}

void RecordingSource::StartLoad() {
    if (!m_watcher.files().isEmpty()) {
        m_watcher.removePaths(m_watcher.files());
    }
    switch (m_follower.BeginLoad()) {
    case RecordingFollower::Start::Missing:
        // Nothing is announced; the timer keeps calling Poll, which starts the load once the file
        // appears.
        return;
    case RecordingFollower::Start::Gone:
        // The follower has dropped its reading, so listeners have to fetch the now empty file.
        emit loaded();
        return;
    case RecordingFollower::Start::Read:
        break;
    }
    const std::filesystem::path path = m_follower.Path();
    m_load.setFuture(QtConcurrent::run([path](QPromise<FileRead>& promise) {
        promise.setProgressRange(0, kProgressScale);
        FileRead read = ReadRecordingFile(path, [&](std::uint64_t done, std::uint64_t total) {
            // An empty total would divide by zero. 256 of 1024 bytes give 250 of 1000.
            if (total > 0) {
                promise.setProgressValue(static_cast<int>(done * kProgressScale / total));
            }
            // Carries a cancellation into the reading, which CancelLoading waits for.
            return !promise.isCanceled();
        });
        promise.addResult(std::move(read));
    }));
}

void RecordingSource::FinishLoad() {
    // The finished signal also comes after a cancelled load, which has no result to take.
    if (m_load.future().isCanceled() || m_load.future().resultCount() == 0) {
        return;
    }
    if (m_paused) {
        // Someone is going through the readings: the new ones wait for them.
        m_loadWaiting = true;
        // The result stays in the future until SetPaused(false) calls this method again.
        return;
    }
    m_loadWaiting = false;
    FileRead read = m_load.future().takeResult();
    // Copied first, because the reading is moved away in the next call.
    const std::string error = read.error;
    if (!m_follower.FinishLoad(std::move(read))) {
        emit failed(QString::fromStdString(error));
        return;
    }
    Watch();
    emit loaded();
    // Lines that arrived while the file was read.
    Poll();
}

void RecordingSource::SetPaused(bool paused) {
    m_paused = paused;
    if (!paused && m_loadWaiting) {
        FinishLoad();
    } else if (!paused) {
        Poll();
    }
}

void RecordingSource::Poll() {
    // A running load will replace the follower's state in FinishLoad, so looking meanwhile is put
    // off.
    if (m_load.isRunning() || m_paused) {
        return;
    }
    const RecordingFollower::Look look = m_follower.LookAgain();
    // A file that comes back as a different one gives both findings: its return is told first,
    // then it is loaded.
    if (look.gone) {
        emit fileGone(*look.gone);
    }
    if (look.readAnew) {
        StartLoad();
        return;
    }
    // A new day may have become the followed file during the look, so the watch moves along with
    // it.
    Watch();
    if (look.grownFrom) {
        emit grown(*look.grownFrom);
    }
}

void RecordingSource::Watch() {
    // A name that Qt cannot hold is not watched: the timer alone catches its changes.
    const std::filesystem::path& followed = m_follower.Followed();
    const std::optional<QString> followedName = ExactName(followed);
    // A replaced file drops out of the watcher.
    if (!followed.empty() && (!followedName || !m_watcher.files().contains(*followedName))) {
        if (!m_watcher.files().isEmpty()) {
            m_watcher.removePaths(m_watcher.files());
        }
        if (followedName) {
            m_watcher.addPath(*followedName);
        }
    }
    const std::optional<QString> folder = ExactName(m_follower.Path());
    if (m_follower.IsFolder() && folder && m_watcher.directories().isEmpty()) {
        m_watcher.addPath(*folder);
    }
}
