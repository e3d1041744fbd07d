#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string_view>

#include "costtable/cost_table_gate.h"
#include "costtable/files.h"
#include "meter/meter.h"
#include "record/record_file.h"
#include "shell/screen_awake.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace shell {

// The timer fires by itself (the programs) or only when told (the scenario runner).
enum class TimerMode { Real, Manual };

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

// What the main windows of both editions share: the meter they own, its
// timer, the nine grades' controls, the start, reset and attribute buttons,
// the cost table read at start-up and at every press of Start, the screen
// kept awake while the meter runs, and the end of the program when they
// close. Each edition builds its own controls and puts the meter's texts
// where its windows show them.
class MeterWindow : public QWidget, protected meter::MeterView {
    Q_OBJECT
    // Whether the meter's timer runs, as the meter switches it (also in manual mode).
    Q_PROPERTY(bool timerRunning READ timerRunning)
public:
    ~MeterWindow() override;

    const meter::Meter& meter() const { return meter_; }
    bool timerRunning() const { return meter_.timerRunning(); }
    // One expiry of the timer: the meter's tick.
    void fireTimer();

    // The program's windows by name, nullptr for one that does not exist now.
    virtual QList<QPair<QString, QWidget*>> windows() = 0;

    costtable::CostTableGate& gate() { return gate_; }
    const ScreenAwake& screenAwake() const { return screenAwake_; }

    // Each meeting that charged a minute is added to this record when it
    // ends (at Reset, or when the program ends); nothing: none is kept.
    void recordMeetingsIn(std::optional<record::RecordFile> file) { recordFile_ = std::move(file); }
    // The wall clock the record's dates come from (the local time).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

signals:
    // The main window was closed: the program ends.
    void ended();

protected:
    MeterWindow(const meter::Edition& edition, const costtable::Files& files, TimerMode timerMode,
                costtable::CostTableGate::Places places, Qt::WindowFlags flags);

    struct Controls {
        meter::PerGrade<GradeControls> grades;
        QPushButton* startButton = nullptr;
        QPushButton* resetButton = nullptr;
        QPushButton* attributeButton = nullptr; // opens the password dialog
        QWidget* firstFocus = nullptr;
    };
    // Wires the controls the edition built to the meter, then loads the cost table.
    void start(const Controls& controls);

    // Runs a user's operation on the meter, then what follows from it.
    template <typename Operation>
    void operate(Operation&& operation)
    {
        operation(meter_);
        afterOperation();
    }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // meter::MeterView, the same in both editions.
    void showStartCaption(std::u16string_view caption) override;
    void enableStart(bool enabled) override;
    void enableReset(bool enabled) override;
    void runTimer(bool running) override;
    void showCountText(meter::Grade grade, std::u16string_view text) override;

private:
    void afterOperation();
    // The meeting under way ends: into the record, if it charged a minute.
    void endMeeting(bool programEnds);
    void load();
    std::optional<meter::CostTable> readForStart();
    void showTitles(const meter::CostTable& table);
    void showFileProblem(const QString& message);

    const meter::Edition& edition_;
    meter::Meter meter_;
    costtable::Files files_;
    TimerMode timerMode_;
    costtable::CostTableGate gate_;
    ScreenAwake screenAwake_;
    QTimer* timer_ = nullptr;
    Controls controls_;
    bool shownOnce_ = false;
    bool ended_ = false;
    std::optional<record::RecordFile> recordFile_;
    std::function<QDateTime()> clock_ = [] { return QDateTime::currentDateTime(); };
    QDateTime meetingStarted_;
};

// A text of the meter as a QString.
inline QString text(std::u16string_view t) { return QString::fromUtf16(t.data(), qsizetype(t.size())); }

} // namespace shell
