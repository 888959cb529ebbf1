/*
 * Gathers a stream's characters in a 64 KiB block and hands them to WriteFile when the block is
 * full or flushed. After a failed write, overflow and sync fail at once, so the first error code
 * stays. Destruction writes nothing out, so a flush has to come last.
 */
#include "platform/win32/handle_stream.h"

namespace {

constexpr std::size_t kBufferBytes = 1 << 16;

} // namespace

HandleStream::Buffer::Buffer(HANDLE handle) : m_handle(handle), m_bytes(kBufferBytes) {
    setp(m_bytes.data(), m_bytes.data() + m_bytes.size());
}

bool HandleStream::Buffer::WriteOut() {
    const char* at = pbase();
    while (at < pptr()) {
        DWORD written = 0;
        if (!WriteFile(m_handle, at, static_cast<DWORD>(pptr() - at), &written, nullptr)) {
            m_error = GetLastError();
            return false;
        }
        at += written;
    }
    setp(m_bytes.data(), m_bytes.data() + m_bytes.size());
    return true;
}

HandleStream::Buffer::int_type HandleStream::Buffer::overflow(int_type c) {
    if (m_error != ERROR_SUCCESS || !WriteOut()) {
        return traits_type::eof();
    }
    // End-of-file for c asks only for room; not_eof then turns it into a value that means success.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int HandleStream::Buffer::sync() {
    return m_error == ERROR_SUCCESS && WriteOut() ? 0 : -1;
}
