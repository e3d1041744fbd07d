#include "base/console.h"

#include <windows.h>
#include <shellapi.h>

namespace base {

// The C runtime's argv is in the ANSI code page, which cannot hold every
// file name: the wide command line can.
QStringList consoleArguments(int, char*[])
{
    ::SetConsoleOutputCP(CP_UTF8);
    QStringList arguments;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i)
        arguments << QString::fromWCharArray(wide[i]);
    ::LocalFree(wide);
    return arguments;
}

} // namespace base
