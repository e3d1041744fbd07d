// miltoa: the full edition of the meeting-cost meter.
#include "full/main_window.h"
#include "shell/startup.h"

int main(int argc, char* argv[])
{
    return shell::runProgram<full::MainWindow>(
        argc, argv, QStringLiteral("miltoa"), QStringLiteral("org.miltoa.Miltoa"),
        QStringLiteral("会議の費用を積算して大きく表示する会議コストメーター、ミルトアのフル版を起動します。"),
        MILTOA_VERSION);
}
