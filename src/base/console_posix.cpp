/*
 * The POSIX side: arguments decoded from the locale's bytes, nothing to set for UTF-8 or binary
 * output, and glibc told to map large blocks separately.
 */
#include "base/console.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace base {

QStringList consoleArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void speakUtf8() {}

void writeBytesToStandardOutput() {}

void giveLargeBlocksBackAtOnce()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

const char* platformToDrawWithoutWindows() { return "offscreen"; }

} // namespace base
