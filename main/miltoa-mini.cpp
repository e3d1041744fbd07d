// miltoa-mini: the mini edition of the meeting-cost meter, a thin
// always-on-top bar with a small always-on-top price window.
#include <QApplication>

#include "mini/mini_bar.h"
#include "ui/app.h"

int main(int argc, char* argv[])
{
    // On Wayland a window cannot keep itself above the others: the bar and
    // the price window go through XWayland, where they can.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    ui::prepareApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("miltoa-mini"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.miltoa.MiltoaMini"));
    ui::setUpApplication(app);

    mini::MiniBar form12;
    form12.show();
    return QApplication::exec();
}
