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

    // The files the program works with, where the user keeps them.
    full::MainWindow mainWindow(costtable::Files::standard());
    mainWindow.show();
    return QApplication::exec();
}
