// miltoa: the full edition of the meeting-cost meter.
#include <QApplication>

#include "full/main_window.h"
#include "ui/app.h"

int main(int argc, char* argv[])
{
    ui::prepareApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("miltoa"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.miltoa.Miltoa"));
    ui::setUpApplication(app);

    full::MainWindow form1;
    form1.show();
    return QApplication::exec();
}
