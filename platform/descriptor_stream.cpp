/*
 * Passes output straight to a descriptor. The buffer sets up no put area, so single characters
 * come through overflow and runs of them through xsputn, where one loop does the writing. A
 * failure there stores its reason and returns a short count, which the ostream turns into its
 * error state. SyncAndClose has to come last, since it gives up the descriptor.
 */
#include "platform/descriptor_stream.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <utility>

std::string LastSystemError() {
    return std::strerror(errno);
}

DescriptorStream::Buffer::Buffer(int descriptor, Ownership ownership, WaitForTarget wait)
    : descriptor(descriptor), ownership(ownership), wait(std::move(wait)) {}

DescriptorStream::Buffer::~Buffer() {
    if (ownership == Ownership::Close && descriptor >= 0) {
        ::close(descriptor);
    }
}

std::streamsize DescriptorStream::Buffer::xsputn(const char* bytes, std::streamsize count) {
    std::streamsize written = 0;
    while (written < count) {
        // A write may take only part: with 4 of 10 bytes taken, the next call offers the other 6.
        const ssize_t done =
            ::write(descriptor, bytes + written, static_cast<std::size_t>(count - written));
        if (done >= 0) {
            written += done;
        } else if (errno == EAGAIN && wait) {
            if (!wait()) {
                cancelled = true;
                reason = "cancelled";
                return 0;
            }
        } else if (errno != EINTR) {
            // EAGAIN without a wait ends here too; only EINTR goes round again.
            reason = LastSystemError();
            return 0;
        }
    }
    return written;
}

DescriptorStream::Buffer::int_type DescriptorStream::Buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

DescriptorStream::DescriptorStream(int descriptor, Ownership ownership, WaitForTarget wait)
    : std::ostream(&m_buffer), m_buffer(descriptor, ownership, std::move(wait)) {}

DescriptorStream::~DescriptorStream() = default;

bool DescriptorStream::SyncAndClose() {
    const bool synced = ::fsync(m_buffer.descriptor) == 0;
    if (!synced) {
        m_buffer.reason = LastSystemError();
    }
    // With -1 left behind, the destructor cannot close a number that may by then belong to another
    // file.
    const int descriptor = std::exchange(m_buffer.descriptor, -1);
    if (::close(descriptor) != 0 && synced) {
        m_buffer.reason = LastSystemError();
        return false;
    }
    return synced;
}
