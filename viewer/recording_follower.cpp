/*
 * Keeps a parser, a pyramid over its readings and a byte offset in step with a file that grows.
 * BeginLoad notes the file's identity, the owner reads the file, and FinishLoad takes the parser
 * over. From then on LookAgain compares the disk with what was read, and either asks for a new
 * reading or feeds the parser the appended bytes. In a folder the last day is followed, while
 * m_earlier keeps the path and size of the days before it.
 */
#include "viewer/recording_follower.h"

#include "recording/series_reading.h"

#include <fstream>

namespace {

constexpr std::size_t kChunkBytes = 1 << 20;

// File() returns a reference, so the empty file it falls back on has to outlive the call.
const RecordingFile kNoFile;

} // namespace

const RecordingFile& RecordingFollower::File() const {
    return m_parser ? m_parser->File() : kNoFile;
}

std::optional<std::int64_t> RecordingFollower::FirstDate() const {
    return m_parser ? m_parser->FirstDate() : std::nullopt;
}

void RecordingFollower::KnowFirstDate(std::optional<std::int64_t> firstDate) {
    m_givenDate = firstDate;
    if (m_parser) {
        m_parser->KnowFirstDate(firstDate);
    }
}

void RecordingFollower::Open(const std::filesystem::path& path) {
    m_path = path;
    m_folder = IsFolderPath(path);
    m_followed = m_folder ? std::filesystem::path() : path;
    m_givenDate.reset();
    m_earlier.clear();
    // Forget leaves the offset and the tail alone, so they are reset here as well.
    Forget();
    m_offset = 0;
    m_tail.clear();
    m_gone = false;
}

void RecordingFollower::Forget() {
    m_parser.reset();
    m_pyramid.Clear();
    // Without an identity, LookAgain takes a followed file that exists for a different one and
    // asks to read it. That is how a missing file is picked up once it appears.
    m_identity.reset();
}

RecordingFollower::Start RecordingFollower::BeginLoad() {
    const std::optional<FileState> state = StateOf(m_path);
    if (m_folder ? !IsFolderPath(m_path) : !state) {
        // Not there (yet): looking again finds it.
        const bool wasShown = m_parser.has_value();
        Forget();
        return wasShown ? Start::Gone : Start::Missing;
    }
    if (state) {
        // Taken before the reading starts: a single file replaced during the load then differs at
        // the next look and is read again.
        m_identity = state->identity;
    }
    return Start::Read;
}

bool RecordingFollower::FinishLoad(FileRead read) {
    if (!read.parser) {
        return false;
    }
    // The previous parser stays in use up to here, so a failed reading does not empty what is
    // shown.
    m_parser = std::move(read.parser);
    m_parser->KnowFirstDate(m_givenDate);
    if (m_folder) {
        m_earlier.clear();
        m_followed.clear();
        m_identity.reset();
        if (!read.files.empty()) {
            m_earlier.assign(read.files.begin(), read.files.end() - 1);
            // Follow zeroes m_offset and clears m_tail, so both can be set from the reading only
            // after it. Of three days, the first two go to m_earlier and the third is followed.
            Follow(read.files.back().path);
        }
    }
    m_offset = read.bytes;
    m_tail = std::move(read.tail);
    m_pyramid.Clear();
    m_pyramid.Extend(m_parser->File().readings);
    return true;
}

RecordingFollower::Look RecordingFollower::LookAgain() {
    Look look;
    // A folder named before it was made.
    if (!m_folder && !m_parser && IsFolderPath(m_path)) {
        m_folder = true;
        m_followed.clear();
        look.readAnew = true;
        return look;
    }
    const bool there = m_folder ? IsFolderPath(m_path) : StateOf(m_path).has_value();
    // Equal flags mean a change: not gone but not there, or gone but there again. Each change is
    // therefore told once, and only when something had been read.
    if (m_gone == there && m_parser) {
        m_gone = !there;
        look.gone = m_gone;
    }
    if (!there) {
        return look;
    }
    std::vector<std::string> days;
    if (m_folder) {
        std::string error;
        days = DailyFilesIn(m_path, error);
        if (!error.empty()) {
            // A folder that cannot be listed does not show that its files changed, so what was
            // read stays.
            return look;
        }
        if (m_parser && !EarlierFilesUnchanged(days)) {
            look.readAnew = true;
            return look;
        }
    }
    // Nothing is followed in a folder without days.
    std::uint64_t followedSize = 0;
    if (!m_followed.empty()) {
        const std::optional<FileState> state = StateOf(m_followed);
        // A file written over in place keeps its identity, and maybe its size.
        if (!state || state->identity != m_identity ||
            (m_parser && (state->size < m_offset || !TailUnchanged()))) {
            look.readAnew = true;
            return look;
        }
        followedSize = state->size;
    }
    if (!m_parser) {
        return look;
    }
    const std::size_t recordingsBefore = m_parser->File().recordings.size();
    const std::size_t linesBefore = m_parser->LinesRead();
    const std::uint64_t offsetBefore = m_offset;
    // The followed file is read up to date before any new day, because ReadNewDays then files it
    // under m_earlier with m_offset as its size.
    if (followedSize > m_offset) {
        ReadAppended(followedSize);
    }
    const bool newDays = m_folder && days.size() > m_earlier.size() + (m_followed.empty() ? 0 : 1);
    if (newDays) {
        ReadNewDays(days);
    }
    if (m_offset != offsetBefore || newDays || m_parser->LinesRead() != linesBefore) {
        m_pyramid.Extend(m_parser->File().readings);
        // The last recording known before may have gone on, so it counts as changed: with 5
        // before, the index is 4.
        look.grownFrom = recordingsBefore == 0 ? 0 : recordingsBefore - 1;
    }
    return look;
}

bool RecordingFollower::EarlierFilesUnchanged(const std::vector<std::string>& names) const {
    // With two earlier days and one followed this is 3, and the names from index 3 on are new.
    const std::size_t read = m_earlier.size() + (m_followed.empty() ? 0 : 1);
    if (names.size() < read) {
        return false;
    }
    for (std::size_t i = 0; i < m_earlier.size(); ++i) {
        const std::filesystem::path path = m_path / names[i];
        const std::optional<FileState> state = StateOf(path);
        // Names are compared place by place, so a day's file that turns up between those already
        // read shifts the rest and leads to a new reading. So does an earlier file that has grown
        // since it was left.
        if (path != m_earlier[i].path || !state || state->size != m_earlier[i].bytes) {
            return false;
        }
    }
    return m_followed.empty() || m_path / names[read - 1] == m_followed;
}

void RecordingFollower::ReadNewDays(const std::vector<std::string>& names) {
    // The start is worked out once, before the loop lengthens m_earlier. In a folder that had no
    // days it is 0.
    for (std::size_t i = m_earlier.size() + (m_followed.empty() ? 0 : 1); i < names.size(); ++i) {
        if (!m_followed.empty()) {
            m_earlier.push_back({m_followed, m_offset});
        }
        m_parser->BeginFile(names[i]);
        Follow(m_path / names[i]);
        if (const std::optional<FileState> state = StateOf(m_followed)) {
            ReadAppended(state->size);
        }
    }
}

void RecordingFollower::Follow(const std::filesystem::path& path) {
    m_followed = path;
    m_offset = 0;
    m_tail.clear();
    const std::optional<FileState> state = StateOf(path);
    m_identity = state ? std::optional(state->identity) : std::nullopt;
}

void RecordingFollower::ReadAppended(std::uint64_t size) {
    std::ifstream file(m_followed, std::ios::binary);
    if (!file.seekg(static_cast<std::streamoff>(m_offset))) {
        return;
    }
    // Both callers pass a size no smaller than m_offset; a smaller one would wrap round in this
    // unsigned subtraction. An appended 2,500,000 bytes are read as two chunks of 1,048,576 and
    // one of 402,848.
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
        // Only bytes really read are counted, so after a short read the next look goes on from the
        // right place.
        m_offset += got;
        left -= got;
    }
}

bool RecordingFollower::TailUnchanged() const {
    std::ifstream file(m_followed, std::ios::binary);
    // With an offset of 1000 and a tail of 64 bytes, bytes 936 to 999 are compared. Fewer bytes
    // read make a shorter string, which counts as changed.
    if (!file.seekg(static_cast<std::streamoff>(m_offset - m_tail.size()))) {
        return false;
    }
    std::string now(m_tail.size(), '\0');
    file.read(now.data(), static_cast<std::streamsize>(now.size()));
    now.resize(static_cast<std::size_t>(file.gcount()));
    return now == m_tail;
}
