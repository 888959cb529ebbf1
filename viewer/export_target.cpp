#include "viewer/export_target.h"

#include "recording/series_reading.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <csignal>
#include <filesystem>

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

ExportResult ExportTo(const QString& source, const QString& target,
                      const std::function<ExportResult(QIODevice&)>& write) {
    if (IsSameFile(source, target)) {
        return ExportResult::WouldOverwriteSource;
    }
    // Past a size limit (a user's ulimit -f) the kernel would end the program
    // with SIGXFSZ before the export could fail and take its temporary file away.
    std::signal(SIGXFSZ, SIG_IGN);
    QSaveFile file(target);
    // Unbuffered, so that every short write reaches the writer, which alone can
    // tell; a buffered QSaveFile commits a file cut short by a full disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return ExportResult::Failed;
    }
    const ExportResult written = write(file);
    if (written != ExportResult::Written) {
        // The temporary file goes with the QSaveFile.
        file.cancelWriting();
        return written;
    }
    return file.commit() ? ExportResult::Written : ExportResult::Failed;
}
