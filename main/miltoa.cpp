// miltoa: the full edition of the meeting-cost meter.
#include <QApplication>

#include "costtable/secret.h"
#include "full/main_window.h"
#include "record/record_file.h"
#include "shell/signals.h"
#include "ui/app.h"

int main(int argc, char* argv[])
{
    costtable::protectProcess();
    ui::prepareApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("miltoa"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.miltoa.Miltoa"));
    ui::setUpApplication(app);

    // The files the program works with, where the user keeps them.
    full::MainWindow mainWindow(costtable::Files::standard());
    mainWindow.recordMeetingsIn(record::RecordFile::standard());
    shell::closeOnSignals(&mainWindow);
    mainWindow.show();
    return QApplication::exec();
}
