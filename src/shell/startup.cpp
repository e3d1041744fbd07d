#include "shell/startup.h"

#include "base/secret.h"
#include "ui/app.h"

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
    SessionSetup setup{costtable::Files::at(environment.places), std::nullopt, {}, timerMode,
                       environment.places.settings(), environment.settings};
    if (environment.settings.record)
        setup.record = record::RecordFile(environment.places.record());
    if (clock)
        setup.clock = std::move(clock);
    return setup;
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
    if (!name.isEmpty())
        QApplication::setApplicationName(name);
    if (!desktopFileName.isEmpty())
        QGuiApplication::setDesktopFileName(desktopFileName);
    ui::setUpApplication(*app);
    return app;
}

} // namespace shell
