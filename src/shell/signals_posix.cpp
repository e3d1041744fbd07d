/*
 * Turns SIGTERM, SIGINT and SIGHUP into a close of the main window through a pipe. The handler
 * only writes one byte to the pipe's non-blocking write end. A socket notifier on the read end
 * then wakes the event loop, and the loop closes the window.
 */
#include "shell/signals.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace shell {

namespace {

// The handler only writes the signal's number into this pipe.
int signalPipe[2] = {-1, -1};

void onSignal(int number)
{
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

void closeOnSignals(QWidget* mainWindow)
{
    if (signalPipe[0] < 0) {
        if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int number : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(number, &action, nullptr);
    }
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, mainWindow);
    QObject::connect(notifier, &QSocketNotifier::activated, mainWindow, [window = QPointer<QWidget>(mainWindow)] {
        char numbers[16];
        // Reads until the non-blocking pipe is empty, so signals that came together lead to a
        // single close.
        while (::read(signalPipe[0], numbers, sizeof numbers) > 0) {
        }
        if (window)
            window->close();
    });
}

} // namespace shell
