#pragma once

#include <QDateTime>
#include <QString>
#include <filesystem>
#include <optional>

// File names are the system's bytes, which need not be UTF-8, while Qt's
// strings hold only what decodes: names go to the system as bytes, and are
// decoded only to be shown.

// A name the user chose in one of Qt's dialogs, as the system spells it.
std::filesystem::path PathOf(const QString& name);
// For the eye only: bytes that are no text show as replacement characters.
QString DisplayName(const std::filesystem::path& path);
// The name as a Qt string that names the same file, when there is one.
std::optional<QString> ExactName(const std::filesystem::path& path);
// When the file was last written; invalid when that cannot be told.
QDateTime LastModified(const std::filesystem::path& path);
