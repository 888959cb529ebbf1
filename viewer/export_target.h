#pragma once

#include <QIODevice>
#include <QString>
#include <functional>
#include <ostream>
#include <streambuf>

enum class ExportResult { Written, Cancelled, Failed, WouldOverwriteSource };

// Whether writing target would overwrite the file at source, or one of the
// daily files of the folder at source: the same file also through symbolic or
// hard links.
bool IsSameFile(const QString& source, const QString& target);

// False when the device took only part of the bytes.
bool WriteAll(QIODevice& device, const QByteArray& bytes);

// Writes target through write, unless it is the file at source. The bytes go to
// a temporary file beside the target, which replaces the target only once it is
// complete and on the disk: a failure or a cancel leaves the old file, or none.
// write tells whether it wrote everything, failed or was cancelled.
ExportResult ExportTo(const QString& source, const QString& target,
                      const std::function<ExportResult(QIODevice&)>& write);

// A std::ostream onto a QIODevice, for writers that know only the standard library;
// a short write fails the stream.
class DeviceStream : public std::ostream {
public:
    explicit DeviceStream(QIODevice& device) : std::ostream(&m_buffer), m_buffer(device) {}

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(QIODevice& device) : m_device(device) {}

    protected:
        std::streamsize xsputn(const char* bytes, std::streamsize count) override {
            return m_device.write(bytes, count) == count ? count : 0;
        }
        int_type overflow(int_type c) override {
            if (traits_type::eq_int_type(c, traits_type::eof())) {
                return traits_type::not_eof(c);
            }
            const char byte = traits_type::to_char_type(c);
            return m_device.write(&byte, 1) == 1 ? c : traits_type::eof();
        }

    private:
        QIODevice& m_device;
    };
    Buffer m_buffer;
};
