#include "recording/mapped_file.h"

#include "recording/readable_file.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

// A mapping as the handler of SIGBUS sees it: begin is 0 while the range is
// not mapped.
struct MappedRange {
    std::atomic<std::uintptr_t> begin = 0;
    std::atomic<std::uintptr_t> end = 0;
    std::atomic<bool> lost = false;
    // Under g_claims.
    bool claimed = false;
};

namespace {

// Far more files than are read at once; any more are read without a mapping.
constexpr std::size_t kMostMapped = 64;
// A file in more pieces than these is taken as data from there on: its zeros
// are read as they come.
constexpr std::size_t kMostExtents = 4096;

std::array<MappedRange, kMostMapped> g_ranges;
std::mutex g_claims;
struct sigaction g_before {};
std::uintptr_t g_pageSize = 4096;

void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (MappedRange& range : g_ranges) {
        const std::uintptr_t begin = range.begin.load(std::memory_order_acquire);
        const std::uintptr_t end = range.end.load(std::memory_order_relaxed);
        if (begin == 0 || address < begin || address >= end) {
            continue;
        }
        // The file has lost its bytes from this page on, most likely all of
        // them to the end of the mapping: zeros stand in for them, once, and
        // the reading goes on to say that they were lost.
        const std::uintptr_t page = address & ~(g_pageSize - 1);
        if (mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            range.lost.store(true);
            return;
        }
        break;
    }
    // Not a mapped file's: handled as it was before, or by the default action
    // when the same access faults again.
    if ((g_before.sa_flags & SA_SIGINFO) != 0) {
        g_before.sa_sigaction(signal, info, context);
    } else if (g_before.sa_handler != SIG_DFL && g_before.sa_handler != SIG_IGN) {
        g_before.sa_handler(signal);
    } else {
        sigaction(SIGBUS, &g_before, nullptr);
    }
}

void CatchBusErrors() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &g_before);
    });
}

MappedRange* ClaimRange() {
    const std::lock_guard lock(g_claims);
    for (MappedRange& range : g_ranges) {
        if (!range.claimed) {
            range.claimed = true;
            return &range;
        }
    }
    return nullptr;
}

void ReleaseRange(MappedRange& range) {
    const std::lock_guard lock(g_claims);
    range.claimed = false;
}

std::vector<MappedFile::Extent> DataOf(int fd, std::uint64_t size) {
    std::vector<MappedFile::Extent> data;
    for (std::uint64_t at = 0; at < size;) {
        if (data.size() == kMostExtents) {
            data.push_back({at, size});
            break;
        }
        const off_t begin = lseek(fd, static_cast<off_t>(at), SEEK_DATA);
        if (begin < 0) {
            // Past the last data (ENXIO), or a file system that cannot tell:
            // then what is left is data.
            if (errno != ENXIO) {
                data.push_back({at, size});
            }
            break;
        }
        const auto start = static_cast<std::uint64_t>(begin);
        if (start >= size) {
            break;
        }
        const off_t hole = lseek(fd, begin, SEEK_HOLE);
        const std::uint64_t end =
            hole < 0 ? size : std::min(size, static_cast<std::uint64_t>(hole));
        data.push_back({start, end});
        at = end;
    }
    return data;
}

} // namespace

MappedFile::MappedFile(const ReadableFile& open, std::uint64_t size) : m_size(size) {
    const int fd = static_cast<int>(open.Native());
    if (size == 0) {
        return;
    }
    CatchBusErrors();
    MappedRange* range = ClaimRange();
    if (range == nullptr) {
        return;
    }
    void* bytes = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (bytes == MAP_FAILED) {
        ReleaseRange(*range);
        return;
    }
    m_bytes = static_cast<const char*>(bytes);
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes);
    range->lost.store(false);
    range->end.store((begin + size + g_pageSize - 1) & ~(g_pageSize - 1));
    range->begin.store(begin, std::memory_order_release);
    m_range = range;
    m_data = DataOf(fd, size);
}

MappedFile::~MappedFile() {
    if (m_range == nullptr) {
        return;
    }
    m_range->begin.store(0);
    munmap(const_cast<char*>(m_bytes), m_size);
    ReleaseRange(*m_range);
}

bool MappedFile::Lost() const {
    return m_range != nullptr && m_range->lost.load();
}

void MappedFile::Release(std::uint64_t begin, std::uint64_t end) const {
    const std::uint64_t first = (begin + g_pageSize - 1) & ~std::uint64_t{g_pageSize - 1};
    const std::uint64_t last = std::min(end, m_size) & ~std::uint64_t{g_pageSize - 1};
    if (m_range != nullptr && first < last) {
        madvise(const_cast<char*>(m_bytes + first), last - first, MADV_DONTNEED);
    }
}
