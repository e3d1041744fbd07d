// miltoa-mini: the mini edition of the meeting-cost meter, a thin
// always-on-top bar with a small always-on-top price window.
#include "mini/mini_bar.h"
#include "shell/startup.h"

int main(int argc, char* argv[])
{
    // On Wayland a window cannot keep itself above the others: the bar and
    // the price window go through XWayland, where they can.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    return shell::runProgram<mini::MiniBar>(
        argc, argv, QStringLiteral("miltoa-mini"), QStringLiteral("org.miltoa.MiltoaMini"),
        QStringLiteral("画面の上端の細いバーと金額ウィンドウで会議の費用を表示する、ミルトア ミニを起動します。"),
        MILTOA_VERSION);
}
