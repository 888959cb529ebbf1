#include "viewer/file_name.h"

#include <QFile>
#include <sys/stat.h>

std::filesystem::path PathOf(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

QString DisplayName(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

std::optional<QString> ExactName(const std::filesystem::path& path) {
    QString name = DisplayName(path);
    return QFile::encodeName(name).toStdString() == path.native() ? std::optional(name)
                                                                  : std::nullopt;
}

QDateTime LastModified(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? QDateTime::fromSecsSinceEpoch(status.st_mtime)
                                              : QDateTime();
}
