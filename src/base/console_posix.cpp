#include "base/console.h"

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

const char* platformToDrawWithoutWindows() { return "offscreen"; }

} // namespace base
