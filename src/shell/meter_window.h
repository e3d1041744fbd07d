#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <string_view>

#include "editor/cost_table_gate.h"
#include "meter/meter.h"
#include "shell/session.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

// A grade's controls on a main window.
struct GradeControls {
    QLabel* title = nullptr;
    QPushButton* up = nullptr;   // ▲: one more attendee
    QPushButton* down = nullptr; // ▽: one fewer
    QLineEdit* count = nullptr;
};

// The names the grades' controls carry (objectName) in both editions: the
// scenario runner and the scenario files know them by these.
struct GradeControlNames {
    QString title; // "g1ylab"
    QString up;    // "g1com" (grade 5: "g5Com")
    QString down;  // "g12com"
    QString count; // "g1text"
};
const GradeControlNames& gradeControlNames(meter::Grade grade);

// What the main windows of both editions share: the session they show, the
// nine grades' controls, the start, reset and attribute buttons, the way to
// the cost table editor, and the end of the program when they close. They
// forward the user's operations to the session and put the meter's texts
// where each edition's windows show them; they decide nothing themselves.
class MeterWindow : public QWidget, protected meter::MeterView {
    Q_OBJECT
    // Whether the meter's timer runs, as the meter switches it (also in manual mode).
    Q_PROPERTY(bool timerRunning READ timerRunning)
public:
    ~MeterWindow() override;

    const Session& session() const { return *session_; }
    Session& session() { return *session_; }
    const meter::Meter& meter() const { return session_->meter(); }
    bool timerRunning() const { return session_->timerRunning(); }
    // One expiry of the timer: the meter's tick.
    void fireTimer();

    // The program's windows by name, nullptr for one that does not exist now.
    virtual QList<QPair<QString, QWidget*>> windows() = 0;

    editor::CostTableGate& gate() { return gate_; }
    const ScreenAwake& screenAwake() const { return session_->screenAwake(); }

signals:
    // The main window was closed: the program ends.
    void ended();

protected:
    MeterWindow(const meter::Edition& edition, SessionSetup setup, editor::CostTableGate::Places places,
                Qt::WindowFlags flags);

    struct Controls {
        meter::PerGrade<GradeControls> grades;
        QPushButton* startButton = nullptr;
        QPushButton* resetButton = nullptr;
        QPushButton* attributeButton = nullptr; // opens the password dialog
        QWidget* firstFocus = nullptr;
    };
    // Wires the controls the edition built to the session, then loads the cost table.
    void start(const Controls& controls);

    // Runs a user's operation on the meter, then what follows from it.
    template <typename Operation>
    void operate(Operation&& operation)
    {
        session_->operate(std::forward<Operation>(operation));
    }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // meter::MeterView, the same in both editions.
    void showStartCaption(std::u16string_view caption) override;
    void enableStart(bool enabled) override;
    void enableReset(bool enabled) override;
    void showCountText(meter::Grade grade, std::u16string_view text) override;

private:
    void showTitles(const meter::CostTable& table);
    void showFileProblem(const QString& message);

    Session* session_ = nullptr; // a child: its Timer2 is one of the window's named parts
    editor::CostTableGate gate_;
    Controls controls_;
    bool shownOnce_ = false;
    bool ended_ = false;
    bool loading_ = false;
    QStringList startProblems_; // told at the end of start-up, in one notice
};

} // namespace shell
