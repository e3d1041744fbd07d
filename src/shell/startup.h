#pragma once

// The start-up both programs and the scenario runner share: the process is
// prepared, the application made, where the files are and what the settings
// say read once from the environment, and the session's parts handed to the
// main window. Nothing below the shell asks the environment or the clock.

#include <QApplication>
#include <QProcessEnvironment>
#include <QString>

#include <memory>
#include <optional>

#include "base/locations.h"
#include "base/settings.h"
#include "shell/session.h"
#include "shell/signals.h"

namespace shell {

// What a program learns from its environment, once.
struct Environment {
    base::Locations places;
    base::Settings settings;

    static Environment of(const QProcessEnvironment& environment);
};

// The parts of a program's session: its files where the user keeps them
// (with the office's defaults for a first start), the meeting record unless
// the settings turn it off, and the clock.
SessionSetup sessionSetup(const Environment& environment, TimerMode timerMode, Clock clock = {});

// Before the application is made: no core dumps of a process that handles
// the access code, and no colours or fonts from the desktop's theme.
void prepareProcess();

// The application, set up as every program of ours has it.
std::unique_ptr<QApplication> makeApplication(int& argc, char** argv, const QString& name,
                                              const QString& desktopFileName);

// --help and --version, answered before the application is made (which
// needs a display): the exit status when one of them was given.
std::optional<int> answerInformation(int argc, char** argv, const QString& name, const QString& what,
                                     const char* version);

// A program: its main window on the user's files, ending on the usual
// signals, shown, and the event loop until it closes. what: the program in
// a line, for --help.
template <typename MainWindow>
int runProgram(int argc, char** argv, const QString& name, const QString& desktopFileName, const QString& what,
               const char* version)
{
    if (const std::optional<int> answered = answerInformation(argc, argv, name, what, version))
        return *answered;
    prepareProcess();
    const std::unique_ptr<QApplication> app = makeApplication(argc, argv, name, desktopFileName);
    MainWindow mainWindow(sessionSetup(Environment::of(QProcessEnvironment::systemEnvironment()), TimerMode::Real));
    closeOnSignals(&mainWindow);
    mainWindow.show();
    return QApplication::exec();
}

} // namespace shell
