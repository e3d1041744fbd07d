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
// the program. An office's file is taken only as readOfficeFile lets it be:
// the administrator's (or the user's) alone, in a folder that others cannot
// write.
struct DefaultSources {
    QStringList officeFolders;
    QString name; // "dmr.txt"
    qint64 limit; // the most of the office's file that is read
    QByteArray builtIn;
    QString whatFor;       // begins a failure's message for the built-in default
    QString whatForOffice; // the same for the office's; %1 is its path
    QString office;        // the office's file in a message ("事務所のコスト表")
    // When the office's file is there but cannot be read or is not to be
    // trusted: whether the built-in default takes its place (a cost table:
    // the meter goes on with costs) or nothing does (an access code: the
    // built-in one is known to everyone), and what the user is told of it;
    // %1 is the user's path.
    bool builtInInstead = false;
    QString instead;
};

// First start: when nothing is at path, a copy of the office's default
// (read as every file of the program is) or else the built-in one. Where
// the office's file is refused, the problem says which file and why, and
// what took its place: the built-in default when builtInInstead (it is
// then at the path all the same), or nothing.
Result<Install> installFirstCopy(const QString& path, const DefaultSources& sources);

// Puts a default shipped with the program at path when nothing is there yet,
// creating the folder. Never replaces what is at the path: a file (even an
// empty or a bad one), a folder, or a link (even one that leads nowhere).
// whatFor begins the message of a failure ("既定のコスト表をコスト表ファイル").
Result<Install> installDefaultFile(const QString& path, const QByteArray& bytes, const QString& whatFor);

} // namespace base
