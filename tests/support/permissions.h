#pragma once

// What a test does to a file's rights, in each platform's own terms.

#include <QString>

namespace support {

// Lets every user of the machine write the file (mode 0666 on POSIX; an
// ACL entry granting Everyone write on Windows).
bool letEveryoneWrite(const QString& path);

} // namespace support
