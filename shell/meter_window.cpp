#include "shell/meter_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <cmath>

#include "meter/texts.h"
#include "shell/notice.h"

namespace shell {

const GradeControlNames& gradeControlNames(meter::Grade grade)
{
    static const meter::PerGrade<GradeControlNames> names{{{
        {QStringLiteral("g1ylab"), QStringLiteral("g1com"), QStringLiteral("g12com"), QStringLiteral("g1text")},
        {QStringLiteral("g2ylab"), QStringLiteral("g2com"), QStringLiteral("g22com"), QStringLiteral("g2text")},
        {QStringLiteral("g3ylab"), QStringLiteral("g3com"), QStringLiteral("g32com"), QStringLiteral("g3text")},
        {QStringLiteral("g4ylab"), QStringLiteral("g4com"), QStringLiteral("g42com"), QStringLiteral("g4text")},
        {QStringLiteral("g5ylab"), QStringLiteral("g5Com"), QStringLiteral("g52com"), QStringLiteral("g5text")},
        {QStringLiteral("g6ylab"), QStringLiteral("g6com"), QStringLiteral("g62com"), QStringLiteral("g6text")},
        {QStringLiteral("g7ylab"), QStringLiteral("g7com"), QStringLiteral("g72com"), QStringLiteral("g7text")},
        {QStringLiteral("g8ylab"), QStringLiteral("g8com"), QStringLiteral("g82com"), QStringLiteral("g8text")},
        {QStringLiteral("g9ylab"), QStringLiteral("g9com"), QStringLiteral("g92com"), QStringLiteral("g9text")},
    }}};
    return names[grade];
}

MeterWindow::MeterWindow(const meter::Edition& edition, const costtable::Files& files, TimerMode timerMode,
                         costtable::CostTableGate::Places places, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), edition_(edition), meter_(edition, *this), files_(files), timerMode_(timerMode),
      gate_(places, files, this), screenAwake_(QStringLiteral("ミルトア"))
{
    // The timer runs from the window's creation, before any Start, and keeps
    // firing while the window is minimised.
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer2"));
    timer_->setInterval(1000);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &MeterWindow::fireTimer);
    if (timerMode_ == TimerMode::Real)
        timer_->start();
}

MeterWindow::~MeterWindow() = default;

void MeterWindow::start(const Controls& controls)
{
    controls_ = controls;
    for (meter::Grade grade : meter::Grade::ascending()) {
        const GradeControls& g = controls_.grades[grade];
        const int n = grade.number();
        // What a screen reader says: the grade and the action, not the arrow.
        g.up->setAccessibleName(QStringLiteral("Grade %1 の出席者を 1 人増やす").arg(n));
        g.down->setAccessibleName(QStringLiteral("Grade %1 の出席者を 1 人減らす").arg(n));
        g.count->setAccessibleName(QStringLiteral("Grade %1 の出席者数").arg(n));
        connect(g.up, &QPushButton::clicked, this, [this, grade] {
            operate([grade](meter::Meter& m) { m.countUp(grade); });
        });
        connect(g.down, &QPushButton::clicked, this, [this, grade] {
            operate([grade](meter::Meter& m) { m.countDown(grade); });
        });
        // Only the user's edits arrive here: the meter's own writes are silent.
        connect(g.count, &QLineEdit::textChanged, this, [this, grade](const QString& t) {
            operate([grade, &t](meter::Meter& m) { m.countTextChanged(grade, t.toStdU16String()); });
        });
    }
    connect(controls_.startButton, &QPushButton::clicked, this, [this] {
        if (!meter_.meeting().underway)
            meetingStarted_ = clock_();
        const std::optional<meter::CostTable> table = readForStart();
        operate([&table](meter::Meter& m) { m.pressStart(table); });
    });
    connect(controls_.resetButton, &QPushButton::clicked, this, [this] {
        endMeeting(false); // with what the meter showed before the press
        operate([](meter::Meter& m) { m.pressReset(); });
    });
    connect(controls_.attributeButton, &QPushButton::clicked, &gate_, &costtable::CostTableGate::openPasswordDialog);
    // A saved table puts its titles on the labels at once; the meter goes on
    // with the costs it has until the next press of Start.
    connect(&gate_, &costtable::CostTableGate::saved, this, &MeterWindow::showTitles);
    connect(&gate_, &costtable::CostTableGate::fileProblem, this, &MeterWindow::showFileProblem);
    load();
}

void MeterWindow::load()
{
    // First start: the shipped table and access code setting. Where one could
    // not be put in place, the notice says why rather than that it is missing.
    const costtable::Result<costtable::Install> tableInstalled = files_.costTable.installDefault();
    const costtable::Result<costtable::Install> codeInstalled = files_.accessCode.installDefault();
    const costtable::Result<meter::CostTable> table = files_.costTable.read();
    QStringList problems;
    if (!tableInstalled.ok())
        problems << tableInstalled.problem().message;
    else if (!table.ok())
        problems << table.problem().message; // titles stay blank and costs 0
    if (!codeInstalled.ok())
        problems << codeInstalled.problem().message;
    if (table.ok()) {
        meter_.setCostTable(table.value());
        showTitles(table.value());
        // Read all the same: the meeting goes on; the user hears of it.
        const QString unprotected = files_.costTable.unprotected();
        if (!unprotected.isEmpty())
            problems << unprotected;
    }
    if (!problems.isEmpty())
        showFileProblem(problems.join(QStringLiteral("\n\n")));
}

std::optional<meter::CostTable> MeterWindow::readForStart()
{
    const costtable::Result<meter::CostTable> table = files_.costTable.read();
    if (!table.ok())
        showFileProblem(table.problem().message + QStringLiteral("\n前回読み込んだ人件費のまま積算を続けます。"));
    return table.valueIfOk();
}

void MeterWindow::showTitles(const meter::CostTable& table)
{
    for (meter::Grade grade : meter::Grade::descending())
        controls_.grades[grade].title->setText(QString::fromStdU16String(table.title(grade)));
}

void MeterWindow::showFileProblem(const QString& message) { showNotice(this, QStringLiteral("ミルトア"), message); }

void MeterWindow::fireTimer() { operate([](meter::Meter& m) { m.tick(); }); }

void MeterWindow::afterOperation()
{
    // The screen stays awake exactly while the meter runs: Start and Resume
    // ask for it; pause, Reset, the cap and nobody left let it go.
    screenAwake_.keepAwake(meter_.state() == meter::RunState::Running);
}

void MeterWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shownOnce_ && controls_.firstFocus) {
        shownOnce_ = true;
        controls_.firstFocus->setFocus(Qt::OtherFocusReason);
    }
}

void MeterWindow::endMeeting(bool programEnds)
{
    const meter::MeetingTally& meeting = meter_.meeting();
    if (!recordFile_ || !meeting.underway || meeting.chargedMinutes < 1)
        return;
    record::MeetingRecord entry;
    entry.edition = text(edition_.name);
    entry.started = meetingStarted_;
    entry.ended = clock_();
    entry.elapsedSeconds = meter_.elapsedSeconds();
    entry.elapsedText = text(meter::elapsedText(meter_.hours(), meter_.minutes(), meter_.seconds()));
    entry.costYen = std::llround(meter_.totalCost()); // as the cost label shows it
    if (meter_.targetMinutes() > 0) {
        entry.targetMinutes = int(meter_.targetMinutes());
        entry.pastTarget = meter_.elapsedSeconds() > meter_.targetMinutes() * 60;
    }
    for (meter::Grade grade : meter::Grade::ascending())
        entry.grade(grade) = {QString::fromStdU16String(meter_.costTable().title(grade)),
                              meeting.largestCounts[grade], meeting.attendeeMinutes[grade]};
    const costtable::Result<void> appended = recordFile_->append(entry);
    if (appended.ok())
        return;
    // The meter goes on; the earlier records are as they were.
    if (programEnds)
        qWarning("%s", qPrintable(appended.problem().message));
    else
        showFileProblem(appended.problem().message);
}

void MeterWindow::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program at once, with all its windows;
    // nothing is asked. The meeting under way goes into the record.
    event->accept();
    if (ended_)
        return;
    ended_ = true;
    endMeeting(true);
    timer_->stop();
    screenAwake_.keepAwake(false);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this)
            window->hide();
    emit ended();
    QCoreApplication::quit();
}

void MeterWindow::showStartCaption(std::u16string_view caption) { controls_.startButton->setText(text(caption)); }

void MeterWindow::enableStart(bool enabled) { controls_.startButton->setEnabled(enabled); }

void MeterWindow::enableReset(bool enabled) { controls_.resetButton->setEnabled(enabled); }

void MeterWindow::runTimer(bool running)
{
    if (timerMode_ == TimerMode::Manual)
        return; // the meter keeps the state; only the runner fires ticks
    // Switching on a timer that runs keeps its rhythm.
    if (running && !timer_->isActive())
        timer_->start();
    else if (!running)
        timer_->stop();
}

void MeterWindow::showCountText(meter::Grade grade, std::u16string_view t)
{
    QLineEdit* box = controls_.grades[grade].count;
    const QSignalBlocker silent(box);
    box->setText(text(t));
}

} // namespace shell
