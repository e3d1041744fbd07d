#include "shell/signals.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QSessionManager>
#include <QWidget>

#include <windows.h>

namespace shell {

namespace {

QPointer<QWidget> windowToClose;

// Ctrl-C or the console closed (a program started from a console): the
// window is closed from the event loop, never from the handler's thread.
BOOL WINAPI onControl(DWORD)
{
    if (windowToClose)
        QMetaObject::invokeMethod(windowToClose, "close", Qt::QueuedConnection);
    return TRUE;
}

} // namespace

void closeOnSignals(QWidget* mainWindow)
{
    windowToClose = mainWindow;
    ::SetConsoleCtrlHandler(onControl, TRUE);
    // The user logs off or Windows shuts down: the window closes as its
    // close box closes it, so the meeting under way goes into the record.
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, mainWindow,
                     [window = QPointer<QWidget>(mainWindow)](QSessionManager&) {
                         if (window)
                             window->close();
                     });
}

} // namespace shell
