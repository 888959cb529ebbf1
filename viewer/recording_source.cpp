#include "viewer/recording_source.h"

#include <QFile>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <sys/stat.h>

namespace {

constexpr int kProgressScale = 1000;
constexpr qint64 kChunkBytes = 1 << 20;

struct FileState {
    dev_t device;
    ino_t inode;
    std::uint64_t size;
};

std::optional<FileState> Stat(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return FileState{status.st_dev, status.st_ino, static_cast<std::uint64_t>(status.st_size)};
}

const RecordingFile kNoFile;

} // namespace

RecordingSource::RecordingSource(QObject* parent) : QObject(parent) {
    m_pollTimer.setInterval(kPollPeriod);
    connect(&m_pollTimer, &QTimer::timeout, this, &RecordingSource::Poll);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &RecordingSource::Poll);
    connect(&m_load, &QFutureWatcher<FileRead>::progressValueChanged, this,
            &RecordingSource::loadProgress);
    connect(&m_load, &QFutureWatcher<FileRead>::finished, this, &RecordingSource::FinishLoad);
}

RecordingSource::~RecordingSource() {
    CancelLoading();
}

const RecordingFile& RecordingSource::File() const {
    return m_parser ? m_parser->File() : kNoFile;
}

void RecordingSource::Open(const QString& path) {
    CancelLoading();
    if (!m_watcher.files().isEmpty()) {
        m_watcher.removePaths(m_watcher.files());
    }
    m_path = path;
    m_parser.reset();
    m_pyramid.Clear();
    m_identity.reset();
    m_offset = 0;
    m_tail.clear();
    m_gone = false;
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
    const std::optional<FileState> state = Stat(m_path);
    if (!state) {
        // Not there (yet): the timer keeps looking for it.
        const bool wasShown = m_parser.has_value();
        m_parser.reset();
        m_pyramid.Clear();
        m_identity.reset();
        if (wasShown) {
            emit loaded();
        }
        return;
    }
    m_identity = Identity{state->device, state->inode};
    const std::string path = QFile::encodeName(m_path).toStdString();
    m_load.setFuture(QtConcurrent::run([path](QPromise<FileRead>& promise) {
        promise.setProgressRange(0, kProgressScale);
        FileRead read = ReadRecordingFile(path, [&](std::uint64_t done, std::uint64_t total) {
            if (total > 0) {
                promise.setProgressValue(static_cast<int>(done * kProgressScale / total));
            }
            return !promise.isCanceled();
        });
        promise.addResult(std::move(read));
    }));
}

void RecordingSource::FinishLoad() {
    if (m_load.future().isCanceled() || m_load.future().resultCount() == 0) {
        return;
    }
    if (m_paused) {
        // Someone is going through the readings: the new ones wait for them.
        m_loadWaiting = true;
        return;
    }
    m_loadWaiting = false;
    FileRead read = m_load.future().takeResult();
    if (!read.parser) {
        // Tried again only once the file is replaced.
        emit failed(QString::fromStdString(read.error));
        return;
    }
    m_parser = std::move(read.parser);
    m_offset = read.bytes;
    m_tail = std::move(read.tail);
    m_pyramid.Clear();
    m_pyramid.Extend(m_parser->File().readings);
    m_watcher.addPath(m_path);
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
    if (m_load.isRunning() || m_paused) {
        return;
    }
    const std::optional<FileState> state = Stat(m_path);
    if (m_gone == state.has_value() && m_parser) {
        m_gone = !state;
        emit fileGone(m_gone);
    }
    if (!state) {
        return;
    }
    const Identity identity{state->device, state->inode};
    // A file written over in place keeps its identity, and maybe its size.
    if (identity != m_identity || (m_parser && (state->size < m_offset || !TailUnchanged()))) {
        if (!m_watcher.files().isEmpty()) {
            m_watcher.removePaths(m_watcher.files());
        }
        StartLoad();
        return;
    }
    if (!m_parser) {
        return;
    }
    if (state->size > m_offset) {
        ReadAppended(state->size);
    }
    // A replaced file drops out of the watcher.
    if (m_watcher.files().isEmpty()) {
        m_watcher.addPath(m_path);
    }
}

void RecordingSource::ReadAppended(std::uint64_t size) {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(static_cast<qint64>(m_offset))) {
        return;
    }
    const std::size_t recordingsBefore = m_parser->File().recordings.size();
    std::uint64_t left = size - m_offset;
    while (left > 0) {
        const QByteArray bytes =
            file.read(std::min<qint64>(kChunkBytes, static_cast<qint64>(left)));
        if (bytes.isEmpty()) {
            break;
        }
        const std::string_view read(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        m_parser->Feed(read);
        KeepTail(m_tail, read);
        m_offset += static_cast<std::uint64_t>(bytes.size());
        left -= static_cast<std::uint64_t>(bytes.size());
    }
    m_pyramid.Extend(m_parser->File().readings);
    emit grown(recordingsBefore == 0 ? 0 : recordingsBefore - 1);
}

bool RecordingSource::TailUnchanged() const {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) ||
        !file.seek(static_cast<qint64>(m_offset - m_tail.size()))) {
        return false;
    }
    const QByteArray now = file.read(static_cast<qint64>(m_tail.size()));
    return std::string_view(now.constData(), static_cast<std::size_t>(now.size())) == m_tail;
}
