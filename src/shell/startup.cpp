/*
 * Start-up steps the programs share. It reads the file locations and the settings from the
 * environment, builds a SessionSetup from them, answers --help and --version from the arguments
 * alone, and makes the QApplication after prepareProcess has run.
 */
#include "shell/startup.h"

#include "base/locations.h"
#include "base/secret.h"
#include "ui/app.h"

#include <cstdio>

namespace shell {

Environment Environment::of(const QProcessEnvironment& environment)
{
    Environment found;
    found.places = base::Locations::standard(environment);
    found.settings = base::Settings::read(found.places);
    return found;
}

SessionSetup sessionSetup(const Environment& environment, TimerMode timerMode, Clock clock)
{
    // The clock stays empty unless one is given below, so the session falls back to the system's
    // clock. steady is left empty as well, and the record is added only when the settings ask for
    // one.
    SessionSetup setup{costtable::Files::at(environment.places),
                       std::nullopt,
                       {},
                       timerMode,
                       environment.places.settings(),
                       environment.settings};
    if (environment.settings.record)
        setup.record = record::RecordFile(environment.places.record());
    if (clock)
        setup.clock = std::move(clock);
    return setup;
}

std::optional<int> answerInformation(int argc, char** argv, const QString& name, const QString& what,
                                     const char* version)
{
    // The first of these options found from argv[1] onward is answered. Any other argument is
    // ignored, and the program goes on to start.
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--version") {
            std::fputs(QStringLiteral("%1 %2\n").arg(name, QString::fromUtf8(version)).toUtf8().constData(), stdout);
            // Exit status 1 when stdout could not be written, for instance to a closed pipe.
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
        if (argument == "--help" || argument == "-h") {
            QString usage = QStringLiteral("使い方: %1 [オプション]\n"
                                           "%2\n"
                                           "\n"
                                           "  --help      この説明を表示します。\n"
                                           "  --version   版を表示します。\n")
                                .arg(name, what);
            const QString more = base::platformAdvice().moreHelp;
            // The platform's extra advice may hold a %1 for the program's name.
            if (!more.isEmpty())
                usage += u'\n' + more.arg(name);
            std::fputs(usage.toUtf8().constData(), stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
    }
    return std::nullopt;
}

void prepareProcess()
{
    base::protectProcess();
    ui::prepareApplication();
}

std::unique_ptr<QApplication> makeApplication(int& argc, char** argv, const QString& name,
                                              const QString& desktopFileName)
{
    auto app = std::make_unique<QApplication>(argc, argv);
    // An empty name or desktop file name leaves Qt's own in place.
    if (!name.isEmpty())
        QApplication::setApplicationName(name);
    if (!desktopFileName.isEmpty())
        QGuiApplication::setDesktopFileName(desktopFileName);
    ui::setUpApplication(*app);
    return app;
}

} // namespace shell
