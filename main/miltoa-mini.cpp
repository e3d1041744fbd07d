// miltoa-mini: the mini edition of the meeting-cost meter, a thin
// always-on-top bar with a small always-on-top price window.
#include <QApplication>

#include "costtable/secret.h"
#include "mini/mini_bar.h"
#include "record/record_file.h"
#include "shell/signals.h"
#include "ui/app.h"

int main(int argc, char* argv[])
{
    // On Wayland a window cannot keep itself above the others: the bar and
    // the price window go through XWayland, where they can.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    costtable::protectProcess();
    ui::prepareApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("miltoa-mini"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.miltoa.MiltoaMini"));
    ui::setUpApplication(app);

    // The files the program works with, where the user keeps them.
    mini::MiniBar bar(costtable::Files::standard());
    bar.recordMeetingsIn(record::RecordFile::standard());
    shell::closeOnSignals(&bar);
    bar.show();
    return QApplication::exec();
}
