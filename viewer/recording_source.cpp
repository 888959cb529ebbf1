/*
 * Loads a recording file, or a folder of daily files, on a worker thread and then follows the
 * newest file as it grows. Open starts a load, FinishLoad takes its result over, and from then on
 * Poll decides between doing nothing, reading appended bytes, adding new days and loading all over
 * again. The offset, the tail and the identity describe the followed file and must move together
 * with what the parser was fed. A pause holds back both a finished load and polling.
 */
#include "viewer/recording_source.h"

#include "recording/series_reading.h"
#include "viewer/file_name.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <fstream>
#include <sys/stat.h>

namespace {

constexpr int kProgressScale = 1000;
constexpr std::size_t kChunkBytes = 1 << 20;

struct FileState {
    dev_t device;
    ino_t inode;
    std::uint64_t size;
};

// Empty for a missing path and also for a folder or device; symbolic links are followed.
std::optional<FileState> Stat(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return FileState{status.st_dev, status.st_ino, static_cast<std::uint64_t>(status.st_size)};
}

bool IsFolderPath(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

const RecordingFile kNoFile;

} // namespace

RecordingSource::RecordingSource(QObject* parent) : QObject(parent) {
    m_pollTimer.setInterval(kPollPeriod);
    // Timer and watcher share one slot: Poll compares the state on disk itself, so it can be
    // called more often than needed.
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

const RecordingFile& RecordingSource::File() const {
    return m_parser ? m_parser->File() : kNoFile;
}

std::optional<std::int64_t> RecordingSource::FirstDate() const {
    return m_parser ? m_parser->FirstDate() : std::nullopt;
}

void RecordingSource::KnowFirstDate(std::optional<std::int64_t> firstDate) {
    // Kept beside the parser because each load brings a new parser, which FinishLoad tells the
    // date again.
    m_givenDate = firstDate;
    if (m_parser) {
        m_parser->KnowFirstDate(firstDate);
    }
}

void RecordingSource::Open(const std::filesystem::path& path) {
    CancelLoading();
    if (!m_watcher.directories().isEmpty()) {
        m_watcher.removePaths(m_watcher.directories());
    }
    m_path = path;
    m_folder = IsFolderPath(path);
    m_followed = m_folder ? std::filesystem::path() : path;
    m_givenDate.reset();
    m_earlier.clear();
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
        // Cancelling only asks; the worker notices when it next reports progress, so this blocks
        // until it has returned.
        m_load.waitForFinished();
        m_pollTimer.stop();
    }
}

void RecordingSource::StartLoad() {
    if (!m_watcher.files().isEmpty()) {
        m_watcher.removePaths(m_watcher.files());
    }
    const std::optional<FileState> state = Stat(m_path);
    if (m_folder ? !IsFolderPath(m_path) : !state) {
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
    if (state) {
        // Noted before the read: a file replaced meanwhile then differs from this identity, and a
        // later poll loads again.
        m_identity = Identity{state->device, state->inode};
    }
    const std::string path = m_path.native();
    m_load.setFuture(QtConcurrent::run([path](QPromise<FileRead>& promise) {
        promise.setProgressRange(0, kProgressScale);
        FileRead read = ReadRecordingFile(path, [&](std::uint64_t done, std::uint64_t total) {
            if (total > 0) {
                // Scaled in 64 bits so that large files fit the int progress: 3,000,000 of
                // 12,000,000 bytes gives 250.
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
    // Moves the result out, which works once per load; the return for a pause therefore comes
    // earlier and leaves it in place.
    FileRead read = m_load.future().takeResult();
    if (!read.parser) {
        // Tried again only once the file is replaced.
        emit failed(QString::fromStdString(read.error));
        return;
    }
    m_parser = std::move(read.parser);
    m_parser->KnowFirstDate(m_givenDate);
    if (m_folder) {
        m_earlier.clear();
        m_followed.clear();
        m_identity.reset();
        if (!read.files.empty()) {
            m_earlier.assign(read.files.begin(), read.files.end() - 1);
            Follow(read.files.back().path);
        }
    }
    // Set after Follow, which puts the offset back to 0 and clears the tail.
    m_offset = read.bytes;
    m_tail = std::move(read.tail);
    m_pyramid.Clear();
    m_pyramid.Extend(m_parser->File().readings);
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
    if (m_load.isRunning() || m_paused) {
        return;
    }
    // A folder named before it was made.
    if (!m_folder && !m_parser && IsFolderPath(m_path)) {
        m_folder = true;
        m_followed.clear();
        StartLoad();
        return;
    }
    const bool there = m_folder ? IsFolderPath(m_path) : Stat(m_path).has_value();
    // Equal flags mean a change: gone and there again, or not gone and now missing. So each change
    // is told once.
    if (m_gone == there && m_parser) {
        m_gone = !there;
        emit fileGone(m_gone);
    }
    if (!there) {
        return;
    }
    std::vector<std::string> days;
    if (m_folder) {
        std::string error;
        days = DailyFilesIn(m_path.native(), error);
        // A listing that failed must not pass for a folder emptied of its days, which would start
        // a new load.
        if (!error.empty()) {
            return;
        }
        if (m_parser && !EarlierFilesUnchanged(days)) {
            StartLoad();
            return;
        }
    }
    // Nothing is followed in a folder without days.
    std::uint64_t followedSize = 0;
    if (!m_followed.empty()) {
        const std::optional<FileState> state = Stat(m_followed);
        // A file written over in place keeps its identity, and maybe its size.
        if (!state || Identity{state->device, state->inode} != m_identity ||
            (m_parser && (state->size < m_offset || !TailUnchanged()))) {
            // Reached when the file vanished, was replaced, shrank below the offset or differs in
            // the bytes last read. Without a parser only the identity counts, so a file that
            // failed to load is not read again at every poll.
            StartLoad();
            return;
        }
        followedSize = state->size;
    }
    if (!m_parser) {
        return;
    }
    const std::size_t recordingsBefore = m_parser->File().recordings.size();
    const std::size_t linesBefore = m_parser->LinesRead();
    const std::uint64_t offsetBefore = m_offset;
    if (followedSize > m_offset) {
        ReadAppended(followedSize);
    }
    // With two earlier files and a followed one, a fourth name is a new day; the first three were
    // checked above.
    const bool newDays = m_folder && days.size() > m_earlier.size() + (m_followed.empty() ? 0 : 1);
    if (newDays) {
        ReadNewDays(days);
    }
    Watch();
    if (m_offset != offsetBefore || newDays || m_parser->LinesRead() != linesBefore) {
        m_pyramid.Extend(m_parser->File().readings);
        // The last recording known before may have gained readings, so it counts as changed: with
        // 4 recordings before, index 3 is sent.
        emit grown(recordingsBefore == 0 ? 0 : recordingsBefore - 1);
    }
}

bool RecordingSource::EarlierFilesUnchanged(const std::vector<std::string>& names) const {
    const std::size_t read = m_earlier.size() + (m_followed.empty() ? 0 : 1);
    if (names.size() < read) {
        return false;
    }
    for (std::size_t i = 0; i < m_earlier.size(); ++i) {
        const std::filesystem::path path = m_path / names[i];
        const std::optional<FileState> state = Stat(path);
        // Earlier days must keep their exact size, while the followed one may grow and is compared
        // by name only.
        if (path != m_earlier[i].path || !state || state->size != m_earlier[i].bytes) {
            return false;
        }
    }
    // With days 1 and 3 read, a day 2 that turns up late takes the place of day 3 in the names, so
    // the answer is false.
    return m_followed.empty() || m_path / names[read - 1] == m_followed;
}

void RecordingSource::ReadNewDays(const std::vector<std::string>& names) {
    for (std::size_t i = m_earlier.size() + (m_followed.empty() ? 0 : 1); i < names.size(); ++i) {
        if (!m_followed.empty()) {
            // Records the bytes read, not the size on disk, so a late line in the old day shows as
            // a difference and leads to a new load.
            m_earlier.push_back({m_followed.native(), m_offset});
        }
        m_parser->BeginFile(names[i]);
        Follow(m_path / names[i]);
        if (const std::optional<FileState> state = Stat(m_followed)) {
            ReadAppended(state->size);
        }
    }
}

void RecordingSource::Follow(const std::filesystem::path& path) {
    m_followed = path;
    m_offset = 0;
    m_tail.clear();
    const std::optional<FileState> state = Stat(path);
    m_identity = state ? std::optional(Identity{state->device, state->inode}) : std::nullopt;
}

void RecordingSource::Watch() {
    // A name that Qt cannot hold is not watched: the timer alone catches its changes.
    const std::optional<QString> followed = ExactName(m_followed);
    // A replaced file drops out of the watcher.
    if (!m_followed.empty() && (!followed || !m_watcher.files().contains(*followed))) {
        if (!m_watcher.files().isEmpty()) {
            m_watcher.removePaths(m_watcher.files());
        }
        if (followed) {
            m_watcher.addPath(*followed);
        }
    }
    const std::optional<QString> folder = ExactName(m_path);
    if (m_folder && folder && m_watcher.directories().isEmpty()) {
        m_watcher.addPath(*folder);
    }
}

void RecordingSource::ReadAppended(std::uint64_t size) {
    std::ifstream file(m_followed, std::ios::binary);
    if (!file.seekg(static_cast<std::streamoff>(m_offset))) {
        return;
    }
    // The size must not be below the offset, or this unsigned difference wraps round; bytes
    // written after the size was taken wait for a later poll.
    std::uint64_t left = size - m_offset;
    std::vector<char> chunk(std::min<std::uint64_t>(kChunkBytes, left));
    while (left > 0) {
        file.read(chunk.data(),
                  static_cast<std::streamsize>(std::min<std::uint64_t>(chunk.size(), left)));
        const auto got = static_cast<std::size_t>(file.gcount());
        if (got == 0) {
            break;
        }
        const std::string_view read(chunk.data(), got);
        m_parser->Feed(read);
        KeepTail(m_tail, read);
        // Counts the bytes got, not those asked for, so after a short read the next poll goes on
        // where feeding stopped.
        m_offset += got;
        left -= got;
    }
}

bool RecordingSource::TailUnchanged() const {
    std::ifstream file(m_followed, std::ios::binary);
    // With 1000 bytes read and a tail of 64, bytes 936 to 999 are compared; if fewer can be read,
    // the lengths differ and the answer is false.
    if (!file.seekg(static_cast<std::streamoff>(m_offset - m_tail.size()))) {
        return false;
    }
    std::string now(m_tail.size(), '\0');
    file.read(now.data(), static_cast<std::streamsize>(now.size()));
    now.resize(static_cast<std::size_t>(file.gcount()));
    return now == m_tail;
}
