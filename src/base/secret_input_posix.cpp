#include "base/secret_input.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>

namespace base {

namespace {

// The terminal as it was before echo was turned off, put back on every way out.
termios savedTerminal{};
volatile sig_atomic_t echoOff = 0;

void restoreTerminal()
{
    if (echoOff) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        echoOff = 0;
    }
}

// Ctrl-C, a kill or a hang-up while the code is typed: the terminal gets its
// echo back, then the signal ends the program as it would have.
void onSignal(int number)
{
    restoreTerminal();
    ::signal(number, SIG_DFL);
    ::raise(number);
}

} // namespace

void restoreTerminalOnSignals()
{
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(number, onSignal);
}

bool readSecretLine(const char* prompt, std::string& line)
{
    const bool terminal = ::isatty(STDIN_FILENO);
    if (terminal) {
        // The echo goes before the prompt comes: nothing typed after it shows.
        ::tcgetattr(STDIN_FILENO, &savedTerminal);
        termios quiet = savedTerminal;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        echoOff = 1;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::fputs(prompt, stderr);
        std::fflush(stderr);
    }
    const bool ok = bool(std::getline(std::cin, line));
    if (terminal) {
        restoreTerminal();
        std::fputs("\n", stderr);
    }
    return ok;
}

} // namespace base
