#include "base/secret_input.h"

#include <windows.h>

#include <cstdio>
#include <iostream>

namespace base {

namespace {

HANDLE input() { return ::GetStdHandle(STD_INPUT_HANDLE); }

DWORD savedMode = 0;
volatile LONG echoOff = 0;

void restoreConsole()
{
    if (::InterlockedExchange(&echoOff, 0))
        ::SetConsoleMode(input(), savedMode);
}

// Ctrl-C or the console closed while the code is typed: the echo comes back
// first, then the program ends as it would have.
BOOL WINAPI onControl(DWORD)
{
    restoreConsole();
    return FALSE;
}

} // namespace

void restoreTerminalOnSignals() { ::SetConsoleCtrlHandler(onControl, TRUE); }

bool readSecretLine(const char* prompt, std::string& line)
{
    DWORD mode = 0;
    const bool console = ::GetConsoleMode(input(), &mode);
    if (console) {
        savedMode = mode;
        ::InterlockedExchange(&echoOff, 1);
        ::SetConsoleMode(input(), mode & ~DWORD(ENABLE_ECHO_INPUT));
        std::fputs(prompt, stderr);
        std::fflush(stderr);
    }
    const bool ok = bool(std::getline(std::cin, line));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (console) {
        restoreConsole();
        std::fputs("\n", stderr);
    }
    return ok;
}

} // namespace base
