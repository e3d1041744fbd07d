/*
 * Sets the file's mode to 0666 with chmod; true when chmod succeeds.
 */
#include "tests/support/permissions.h"

#include <QFile>

#include <sys/stat.h>

namespace support {

bool letEveryoneWrite(const QString& path) { return ::chmod(QFile::encodeName(path).constData(), 0666) == 0; }

} // namespace support
