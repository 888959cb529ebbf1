#pragma once

#include "platform/wait_for_target.h"

#include <ostream>
#include <streambuf>
#include <string>

// The system's reason for the last call that failed, as errno tells it, in the
// locale's words.
std::string LastSystemError();

// A std::ostream that writes every byte to an open file descriptor, or fails
// with the system's reason. Without wait it blocks as the descriptor does; with
// wait, a descriptor that is not ready (opened O_NONBLOCK) is tried again after
// each wait, until that gives up.
class DescriptorStream : public std::ostream {
public:
    enum class Ownership { Close, Keep };

    DescriptorStream(int descriptor, Ownership ownership, WaitForTarget wait = {});
    ~DescriptorStream() override;
    DescriptorStream(const DescriptorStream&) = delete;
    DescriptorStream& operator=(const DescriptorStream&) = delete;

    // Whether the writing stopped because wait gave up.
    bool Cancelled() const { return m_buffer.cancelled; }
    // Why the last write or SyncAndClose failed.
    const std::string& Reason() const { return m_buffer.reason; }
    // Its bytes on the disk and the descriptor closed: false, with the reason,
    // when either fails, as a full disk or quota can at last.
    bool SyncAndClose();

private:
    class Buffer : public std::streambuf {
    public:
        Buffer(int descriptor, Ownership ownership, WaitForTarget wait);
        ~Buffer() override;
        Buffer(const Buffer&) = delete;
        Buffer& operator=(const Buffer&) = delete;

        int descriptor;
        Ownership ownership;
        WaitForTarget wait;
        bool cancelled = false;
        std::string reason;

    protected:
        std::streamsize xsputn(const char* bytes, std::streamsize count) override;
        int_type overflow(int_type c) override;
    };
    Buffer m_buffer;
};
