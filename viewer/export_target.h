#pragma once

#include "recording/csv_export.h"
#include "viewer/descriptor_writer.h"
#include "viewer/export_file.h"

#include <QIODevice>
#include <QString>
#include <filesystem>
#include <functional>
#include <ostream>
#include <streambuf>

// False when the device took only part of the bytes.
bool WriteAll(QIODevice& device, const QByteArray& bytes);

using ExportWriter = std::function<ExportResult(QIODevice&)>;

// Writes target through write, unless it is the file at source (see
// ExportStreamTo, which writes through this on Linux). A regular file
// (or none yet) is written to a temporary file beside it, which replaces it only
// once it is complete and on the disk: a failure or a cancel leaves the old
// file, or none. Anything else (a device, a FIFO) is written straight through,
// never replaced; but a block device, a disk, is refused. write tells whether it wrote everything,
// failed or was cancelled; on a failure, reason (when given) says why, as the system does.
// With wait, a FIFO that no one reads, or whose reader is behind, holds up
// nothing but wait, which is called until it gives up (a cancel) or the FIFO
// takes the bytes; without it, the export waits as long as it takes.
ExportResult ExportTo(const std::filesystem::path& source, const std::filesystem::path& target,
                      const ExportWriter& write, QString* reason = nullptr,
                      const WaitForTarget& wait = {});
// The same onto the process's standard output.
ExportResult ExportToStandardOutput(const ExportWriter& write, QString* reason = nullptr);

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
