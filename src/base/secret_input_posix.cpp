#include "base/secret_input.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>

namespace base {

namespace {

// The terminal as it was before echo was turned off, put back on every way
// out; and as it is while a code is typed, put back after a stop.
termios savedTerminal{};
termios quietTerminal{};
volatile sig_atomic_t echoOff = 0;
volatile sig_atomic_t reading = 0; // a code is being typed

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

// The echo off again while the code is still being typed.
void quietAgain()
{
    if (reading && !echoOff) {
        echoOff = 1;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quietTerminal);
    }
}

// Ctrl-Z while the code is typed: the shell gets its terminal back with
// the echo on, and the program stops as it would have.
void onStop(int)
{
    const int saved = errno;
    restoreTerminal();
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    ::sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, nullptr);
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(SIGTSTP); // stops here until continued (never, where nothing could continue it)
    stop.sa_handler = onStop;
    stop.sa_flags = SA_RESTART;
    ::sigaction(SIGTSTP, &stop, nullptr);
    quietAgain();
    errno = saved;
}

// fg (or any continue, after a stop of any kind): the echo goes off again
// before the rest of the code is typed, and Ctrl-Z is caught again.
void onContinue(int)
{
    const int saved = errno;
    struct sigaction stop {};
    stop.sa_handler = onStop;
    ::sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    ::sigaction(SIGTSTP, &stop, nullptr);
    quietAgain();
    errno = saved;
}

} // namespace

void restoreTerminalOnSignals()
{
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(number, onSignal);
    // The read of the code goes on across a stop: SA_RESTART.
    struct sigaction action {};
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = onStop;
    ::sigaction(SIGTSTP, &action, nullptr);
    action.sa_handler = onContinue;
    ::sigaction(SIGCONT, &action, nullptr);
}

bool readSecretLine(const char* prompt, std::string& line)
{
    const bool terminal = ::isatty(STDIN_FILENO);
    if (terminal) {
        // The echo goes before the prompt comes: nothing typed after it shows.
        ::tcgetattr(STDIN_FILENO, &savedTerminal);
        quietTerminal = savedTerminal;
        quietTerminal.c_lflag &= ~tcflag_t(ECHO);
        echoOff = 1;
        reading = 1;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quietTerminal);
        std::fputs(prompt, stderr);
        std::fflush(stderr);
    }
    const bool ok = bool(std::getline(std::cin, line));
    if (terminal) {
        reading = 0;
        restoreTerminal();
        std::fputs("\n", stderr);
    }
    return ok;
}

} // namespace base
