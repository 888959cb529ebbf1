#include "recording/mapped_file.h"
#include "recording/readable_file.h"

#include <algorithm>
#include <windows.h>

// A file mapped on Windows keeps its bytes: the system refuses to cut short a
// file with a view of it, so nothing is lost while it is mapped.
struct MappedRange {
    HANDLE mapping;
};

MappedFile::MappedFile(const ReadableFile& open, std::uint64_t size) : m_size(size) {
    if (size == 0) {
        return;
    }
    const HANDLE mapping = CreateFileMappingW(reinterpret_cast<HANDLE>(open.Native()), nullptr,
                                              PAGE_READONLY, 0, 0, nullptr);
    if (mapping == nullptr) {
        return;
    }
    const void* bytes = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(size));
    if (bytes == nullptr) {
        CloseHandle(mapping);
        return;
    }
    m_bytes = static_cast<const char*>(bytes);
    m_range = new MappedRange{mapping};
    m_data.push_back({0, size});
}

MappedFile::~MappedFile() {
    if (m_range == nullptr) {
        return;
    }
    UnmapViewOfFile(m_bytes);
    CloseHandle(m_range->mapping);
    delete m_range;
}

bool MappedFile::Lost() const {
    return false;
}

void MappedFile::Release(std::uint64_t begin, std::uint64_t end) const {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const std::uint64_t page = system.dwPageSize;
    const std::uint64_t first = (begin + page - 1) / page * page;
    const std::uint64_t last = std::min(end, m_size) / page * page;
    // Pages not locked that are unlocked leave the process's working set; they
    // stay in the file cache.
    if (m_range != nullptr && first < last) {
        VirtualUnlock(const_cast<char*>(m_bytes + first), static_cast<SIZE_T>(last - first));
    }
}
