// miltoa-scenario EDITION < scenario: builds the edition's real windows as
// the program does, runs the scenario's user events and prints what a user
// would see. Only `tick` fires Timer2.
#include <QApplication>

#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

#include "tools/scenario/runner.h"
#include "shell/startup.h"

namespace {

// The offscreen platform says so each time a window is raised; nobody asked.
QtMessageHandler qtDefault = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    qtDefault(type, context, message);
}

} // namespace

int main(int argc, char* argv[])
{
    qtDefault = qInstallMessageHandler(quietHandler);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    if (argc != 2 || !scenario::editions().contains(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: miltoa-scenario {%s} < scenario\n",
                     qPrintable(scenario::editions().join(QLatin1Char('|'))));
        return 2;
    }

#ifdef Q_OS_WIN
    // The contract's line ends are LF on every platform, not the C
    // runtime's CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
#endif

    // The process as the programs prepare theirs.
    shell::prepareProcess();
    const std::unique_ptr<QApplication> app = shell::makeApplication(argc, argv, {}, {});
    auto program = scenario::startProgram(QString::fromLocal8Bit(argv[1]));
    scenario::Runner runner(*program);

    std::string raw;
    int lineNumber = 0;
    while (std::getline(std::cin, raw)) {
        ++lineNumber;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        QStringList out;
        const auto outcome = runner.run(QString::fromStdString(raw), lineNumber, out);
        for (const QString& line : out)
            std::cout << line.toStdString() << '\n';
        std::cout.flush();
        if (outcome == scenario::Runner::Outcome::Unparsable)
            return 2;
        if (outcome == scenario::Runner::Outcome::Ended) {
            program.reset();
            return 0;
        }
    }
    return 0;
}
