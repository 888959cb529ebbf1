#include "viewer/descriptor_writer.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <utility>

DescriptorWriter::DescriptorWriter(int descriptor, Ownership ownership, WaitForTarget wait)
    : m_descriptor(descriptor), m_ownership(ownership), m_wait(std::move(wait)) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

DescriptorWriter::~DescriptorWriter() {
    if (m_ownership == Ownership::Close && m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

QString SystemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

void DescriptorWriter::Fail() {
    setErrorString(SystemReason());
}

bool DescriptorWriter::SyncAndClose() {
    const bool synced = ::fsync(m_descriptor) == 0;
    if (!synced) {
        Fail();
    }
    const int descriptor = std::exchange(m_descriptor, -1);
    if (::close(descriptor) != 0 && synced) {
        Fail();
        return false;
    }
    return synced;
}

qint64 DescriptorWriter::readData(char*, qint64) {
    return -1;
}

qint64 DescriptorWriter::writeData(const char* data, qint64 size) {
    qint64 written = 0;
    while (written < size) {
        const ssize_t count =
            ::write(m_descriptor, data + written, static_cast<std::size_t>(size - written));
        if (count >= 0) {
            written += count;
        } else if (errno == EAGAIN && m_wait) {
            if (!m_wait()) {
                m_cancelled = true;
                setErrorString(tr("cancelled"));
                return -1;
            }
        } else if (errno != EINTR) {
            Fail();
            return -1;
        }
    }
    return written;
}
