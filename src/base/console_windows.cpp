#include "base/console.h"

#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

namespace base {

namespace {

// The console's output code page before the program set it; 0: not set.
volatile LONG foundCodePage = 0;

void putCodePageBack()
{
    if (const LONG page = ::InterlockedExchange(&foundCodePage, 0); page != 0) {
        std::fflush(stdout);
        std::fflush(stderr);
        ::SetConsoleOutputCP(UINT(page));
    }
}

// Ctrl-C, Ctrl-Break, the console closed, logoff: the code page first, then
// whatever the program or Windows does next (the handlers installed later
// run before this one).
BOOL WINAPI onControl(DWORD)
{
    putCodePageBack();
    return FALSE;
}

} // namespace

// The C runtime's argv is in the ANSI code page, which cannot hold every
// file name: the wide command line can.
QStringList consoleArguments(int, char*[])
{
    QStringList arguments;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i)
        arguments << QString::fromWCharArray(wide[i]);
    ::LocalFree(wide);
    return arguments;
}

void speakUtf8()
{
    const UINT page = ::GetConsoleOutputCP();
    if (page == 0 || page == CP_UTF8) // no console, or already UTF-8
        return;
    if (::InterlockedCompareExchange(&foundCodePage, LONG(page), 0) != 0)
        return; // set once already
    std::atexit(putCodePageBack);
    ::SetConsoleCtrlHandler(onControl, TRUE);
    if (!::SetConsoleOutputCP(CP_UTF8))
        putCodePageBack();
}

void writeBytesToStandardOutput() { _setmode(_fileno(stdout), _O_BINARY); }

// The Windows heap already maps each of its largest blocks on its own and
// gives it back when it is freed.
void giveLargeBlocksBackAtOnce() {}

const char* platformToDrawWithoutWindows() { return nullptr; }

} // namespace base
