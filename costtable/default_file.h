#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include "costtable/result.h"

namespace costtable {

enum class Install {
    PutInPlace,  // the default is at the path now
    AlreadyThere, // something was there and is left as it was
};

// Whether anything is at the path: a file, a folder, or a link (even one
// that leads nowhere).
bool somethingAt(const QString& path);

// The office's own default for a file: the first of the office folders
// ($XDG_CONFIG_DIRS, /etc/xdg) that holds miltoa/<name>, read as every file
// of the program is. Nothing when none holds one; a problem when the first
// that does cannot be read.
struct OfficeDefault {
    QString path;
    QByteArray bytes;
};
Result<std::optional<OfficeDefault>> officeDefault(const QStringList& officeFolders, const QString& name,
                                                   qint64 limit);

// Puts a default shipped with the program at path when nothing is there yet,
// creating the folder. Never replaces what is at the path: a file (even an
// empty or a bad one), a folder, or a link (even one that leads nowhere).
// whatFor begins the message of a failure ("既定のコスト表をコスト表ファイル").
Result<Install> installDefaultFile(const QString& path, const QByteArray& bytes, const QString& whatFor);

} // namespace costtable
