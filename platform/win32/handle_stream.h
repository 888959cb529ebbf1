#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>
#include <windows.h>

// A std::ostream onto a file handle, buffered, for writers that know only the
// standard library; a write the system refuses fails the stream, and the
// system's reason is kept.
class HandleStream : public std::ostream {
public:
    explicit HandleStream(HANDLE handle) : std::ostream(&m_buffer), m_buffer(handle) {}

    // Writes out what is buffered; false, with the reason kept, if that fails.
    bool Flush() { return m_buffer.pubsync() == 0; }
    DWORD Error() const { return m_buffer.Error(); }

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(HANDLE handle);
        DWORD Error() const { return m_error; }

    protected:
        int_type overflow(int_type c) override;
        int sync() override;

    private:
        bool WriteOut();

        HANDLE m_handle;
        std::vector<char> m_bytes;
        DWORD m_error = ERROR_SUCCESS;
    };
    Buffer m_buffer;
};
