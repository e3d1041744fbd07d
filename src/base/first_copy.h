#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "base/file_access.h"
#include "base/result.h"

namespace base {

// Whether anything is at the path: a file, a folder, or a link (even one
// that leads nowhere).
bool somethingAt(const QString& path);

// Where a first start takes a file from: the office's own (<name> in the
// first of the office folders that holds one), else the default built into
// the program.
struct DefaultSources {
    QStringList officeFolders;
    QString name;               // "dmr.txt"
    qint64 limit;               // the most of the office's file that is read
    QByteArray builtIn;
    QString whatFor;            // begins a failure's message for the built-in default
    QString whatForOffice;      // the same for the office's; %1 is its path
    // Whether the office's file at a path may be copied, and why not.
    std::function<Result<void>(const QString& officePath)> trust;
};

// First start: when nothing is at path, a copy of the office's default
// (read as every file of the program is) or else the built-in one.
Result<Install> installFirstCopy(const QString& path, const DefaultSources& sources);

// Puts a default shipped with the program at path when nothing is there yet,
// creating the folder. Never replaces what is at the path: a file (even an
// empty or a bad one), a folder, or a link (even one that leads nowhere).
// whatFor begins the message of a failure ("既定のコスト表をコスト表ファイル").
Result<Install> installDefaultFile(const QString& path, const QByteArray& bytes, const QString& whatFor);

} // namespace base
