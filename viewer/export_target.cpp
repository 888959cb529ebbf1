#include "viewer/export_target.h"

#include <QLocale>
#include <QObject>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CsvForm SpreadsheetFormOfLocale() {
    const QString decimal = QLocale::system().decimalPoint();
    // A separator beyond ASCII is not one a CSV reader splits numbers at.
    return SpreadsheetForm(decimal.size() == 1 && decimal.front().unicode() < 0x80
                               ? static_cast<char>(decimal.front().unicode())
                               : '.');
}

bool WriteAll(QIODevice& device, const QByteArray& bytes) {
    return device.write(bytes) == bytes.size();
}

namespace {

// Random names tried for a temporary file, should each be taken already.
constexpr int kTriesOfTemporaryNames = 100;

ExportResult Failed(QString* reason, const QString& why) {
    if (reason != nullptr) {
        *reason = why;
    }
    return ExportResult::Failed;
}

ExportResult FailedBySystem(QString* reason) {
    return Failed(reason, SystemReason());
}

ExportResult WriteOpened(DescriptorWriter& device, const ExportWriter& write, QString* reason) {
    const ExportResult written = write(device);
    if (written == ExportResult::Failed && device.Cancelled()) {
        return ExportResult::Cancelled;
    }
    return written == ExportResult::Failed ? Failed(reason, device.errorString()) : written;
}

// A device or a FIFO, written as it is. With wait, a FIFO is opened without
// blocking, which fails while no one reads it.
ExportResult WriteThrough(const std::filesystem::path& target, std::filesystem::file_type type,
                          const ExportWriter& write, QString* reason, const WaitForTarget& wait) {
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | (wait ? O_NONBLOCK : 0);
    int descriptor = ::open(target.c_str(), flags);
    while (descriptor < 0 && errno == ENXIO && type == std::filesystem::file_type::fifo && wait) {
        if (!wait()) {
            return ExportResult::Cancelled;
        }
        descriptor = ::open(target.c_str(), flags);
    }
    if (descriptor < 0) {
        return FailedBySystem(reason);
    }
    DescriptorWriter device(descriptor, DescriptorWriter::Ownership::Close, wait);
    return WriteOpened(device, write, reason);
}

// A file beside target, hidden, that no other has: made with the permissions
// the umask leaves, or with those of the file it is to replace.
int OpenTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary) {
    struct stat old {};
    const bool replaces = ::stat(target.c_str(), &old) == 0;
    for (int attempt = 0; attempt < kTriesOfTemporaryNames; ++attempt) {
        temporary = target;
        temporary.replace_filename(
            "." + target.filename().native() + "." +
            QString::number(QRandomGenerator::global()->generate(), 36).toStdString());
        const int descriptor =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 && replaces) {
            ::fchmod(descriptor, old.st_mode & 07777);
        }
        if (descriptor >= 0 || errno != EEXIST) {
            return descriptor;
        }
    }
    return -1;
}

// Written to a temporary file that takes the place of target only once it is
// whole and on the disk, and with it the folder's entry.
ExportResult Replace(const std::filesystem::path& target, const ExportWriter& write,
                     QString* reason) {
    // A link is followed: the file it names is replaced, the link stays.
    std::filesystem::path file = target;
    std::error_code error;
    if (std::filesystem::is_symlink(target, error)) {
        std::filesystem::path named = std::filesystem::weakly_canonical(target, error);
        if (!error) {
            file = std::move(named);
        }
    }
    std::filesystem::path temporary;
    const int descriptor = OpenTemporaryBeside(file, temporary);
    if (descriptor < 0) {
        return FailedBySystem(reason);
    }
    DescriptorWriter device(descriptor, DescriptorWriter::Ownership::Close);
    ExportResult written = WriteOpened(device, write, reason);
    if (written == ExportResult::Written && !device.SyncAndClose()) {
        written = Failed(reason, device.errorString());
    }
    if (written == ExportResult::Written && ::rename(temporary.c_str(), file.c_str()) != 0) {
        written = FailedBySystem(reason);
    }
    if (written != ExportResult::Written) {
        ::unlink(temporary.c_str());
        return written;
    }
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    const int entries = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (entries >= 0) {
        ::fsync(entries);
        ::close(entries);
    }
    return ExportResult::Written;
}

} // namespace

ExportResult ExportTo(const std::filesystem::path& source, const std::filesystem::path& target,
                      const ExportWriter& write, QString* reason, const WaitForTarget& wait) {
    if (IsSameFile(source, target)) {
        return ExportResult::WouldOverwriteSource;
    }
    // Past a size limit (a user's ulimit -f) the kernel would end the program
    // with SIGXFSZ before the export could fail and take its temporary file away.
    std::signal(SIGXFSZ, SIG_IGN);
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(target, error).type();
    if (type == std::filesystem::file_type::block) {
        // A disk, written over by a CSV as root: never what was meant.
        return Failed(reason, QObject::tr("a disk (block device) is not written to"));
    }
    // Only a regular file, or none yet, is replaced; a file renamed over a
    // device or a FIFO would take its place.
    if (type != std::filesystem::file_type::regular &&
        type != std::filesystem::file_type::not_found) {
        return WriteThrough(target, type, write, reason, wait);
    }
    return Replace(target, write, reason);
}

ExportResult ExportToStandardOutput(const ExportWriter& write, QString* reason) {
    std::signal(SIGXFSZ, SIG_IGN);
    DescriptorWriter output(STDOUT_FILENO, DescriptorWriter::Ownership::Keep);
    return WriteOpened(output, write, reason);
}

namespace {

ExportWriter OntoDevice(const StreamWriter& write) {
    return [&write](QIODevice& device) {
        DeviceStream stream(device);
        return write(stream);
    };
}

ExportResult WithReason(std::string* reason, const std::function<ExportResult(QString*)>& run) {
    QString why;
    const ExportResult result = run(&why);
    if (reason != nullptr) {
        *reason = why.toStdString();
    }
    return result;
}

} // namespace

ExportResult ExportStreamTo(const std::filesystem::path& source,
                            const std::filesystem::path& target, const StreamWriter& write,
                            std::string* reason) {
    return WithReason(
        reason, [&](QString* why) { return ExportTo(source, target, OntoDevice(write), why); });
}

ExportResult ExportStreamToStandardOutput(const StreamWriter& write, std::string* reason) {
    return WithReason(reason,
                      [&](QString* why) { return ExportToStandardOutput(OntoDevice(write), why); });
}
