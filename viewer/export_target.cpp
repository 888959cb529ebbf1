#include "viewer/export_target.h"

#include "recording/series_reading.h"

#include <QFile>
#include <QLocale>
#include <QObject>
#include <QSaveFile>
#include <algorithm>
#include <csignal>
#include <filesystem>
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

bool IsSameFile(const QString& source, const QString& target) {
    const std::filesystem::path from = QFile::encodeName(source).toStdString();
    const std::filesystem::path to = QFile::encodeName(target).toStdString();
    std::error_code error;
    const auto same = [&](const std::filesystem::path& path) {
        return std::filesystem::equivalent(path, to, error) && !error;
    };
    if (!std::filesystem::is_directory(from, error)) {
        return same(from);
    }
    std::string unread;
    const std::vector<std::string> days = DailyFilesIn(from.string(), unread);
    return std::any_of(days.begin(), days.end(),
                       [&](const std::string& day) { return same(from / day); });
}

namespace {

// Unbuffered, so that every short write reaches the writer, which alone can
// tell; a buffered QSaveFile commits a file cut short by a full disk.
constexpr QIODevice::OpenMode kWriteMode = QIODevice::WriteOnly | QIODevice::Unbuffered;

std::filesystem::file_type TypeOf(const QString& target) {
    std::error_code error;
    return std::filesystem::status(QFile::encodeName(target).toStdString(), error).type();
}

ExportResult Failed(const QFileDevice& file, QString* reason) {
    if (reason != nullptr) {
        *reason = file.errorString();
    }
    return ExportResult::Failed;
}

ExportResult WriteOpened(QFileDevice& file, const ExportWriter& write, QString* reason) {
    const ExportResult written = write(file);
    return written == ExportResult::Failed ? Failed(file, reason) : written;
}

} // namespace

ExportResult ExportTo(const QString& source, const QString& target, const ExportWriter& write,
                      QString* reason) {
    if (IsSameFile(source, target)) {
        return ExportResult::WouldOverwriteSource;
    }
    // Past a size limit (a user's ulimit -f) the kernel would end the program
    // with SIGXFSZ before the export could fail and take its temporary file away.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::filesystem::file_type type = TypeOf(target);
    if (type == std::filesystem::file_type::block) {
        // A disk, written over by a CSV as root: never what was meant.
        if (reason != nullptr) {
            *reason = QObject::tr("a disk (block device) is not written to");
        }
        return ExportResult::Failed;
    }
    // Only a regular file, or none yet, is replaced; a file renamed over a
    // device or a FIFO would take its place.
    if (type != std::filesystem::file_type::regular &&
        type != std::filesystem::file_type::not_found) {
        QFile device(target);
        return device.open(kWriteMode) ? WriteOpened(device, write, reason)
                                       : Failed(device, reason);
    }
    QSaveFile file(target);
    if (!file.open(kWriteMode)) {
        return Failed(file, reason);
    }
    const ExportResult written = WriteOpened(file, write, reason);
    if (written != ExportResult::Written) {
        // The temporary file goes with the QSaveFile.
        file.cancelWriting();
        return written;
    }
    return file.commit() ? ExportResult::Written : Failed(file, reason);
}

ExportResult ExportToStandardOutput(const ExportWriter& write, QString* reason) {
    std::signal(SIGXFSZ, SIG_IGN);
    QFile output;
    return output.open(STDOUT_FILENO, kWriteMode, QFileDevice::DontCloseHandle)
               ? WriteOpened(output, write, reason)
               : Failed(output, reason);
}
