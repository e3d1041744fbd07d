#pragma once

#include <QByteArray>
#include <QString>

#include "costtable/result.h"

namespace costtable {

enum class Install {
    PutInPlace,  // the default is at the path now
    AlreadyThere, // something was there and is left as it was
};

// Puts a default shipped with the program at path when nothing is there yet,
// creating the folder. Never replaces what is at the path: a file (even an
// empty or a bad one), a folder, or a link (even one that leads nowhere).
// whatFor begins the message of a failure ("既定のコスト表をコスト表ファイル").
Result<Install> installDefaultFile(const QString& path, const QByteArray& bytes, const QString& whatFor);

} // namespace costtable
