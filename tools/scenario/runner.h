#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace scenario {

// One edition's program as the runner sees it: its windows by name (nullptr
// for one that does not exist now), its Timer2 and the end of the program.
class Program {
public:
    virtual ~Program() = default;
    virtual QList<QPair<QString, QWidget*>> windows() = 0;
    virtual bool timerRunning() const = 0;
    virtual void fireTimer() = 0;
    // Seconds pass on the wall clock (a fixed one, when the scenario asks for one).
    virtual void passTime(int seconds) = 0;
    virtual bool ended() const = 0;
};

// The editions the runner builds: "full" and "mini".
std::unique_ptr<Program> startProgram(const QString& edition);
QStringList editions();

// Runs scenario lines against a program. Each call runs one line and gives
// back what it printed.
class Runner {
public:
    enum class Outcome { Ok, Ended, Unparsable };

    explicit Runner(Program& program) : program_(program) {}

    Outcome run(const QString& line, int lineNumber, QStringList& out);

private:
    QWidget* window(const QString& name);
    bool windowNamed(const QString& name) const;
    // "W.C" to the control, or an error line.
    QWidget* shownControl(const QString& qualified, QStringList& out, bool& unparsable, QString& why);

    Program& program_;
};

} // namespace scenario
