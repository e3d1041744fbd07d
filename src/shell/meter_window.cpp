#include "shell/meter_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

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

MeterWindow::MeterWindow(const meter::Edition& edition, SessionSetup setup, editor::CostTableGate::Places places,
                         Qt::WindowFlags flags)
    : QWidget(nullptr, flags), gate_(places, setup.files, this), startProblems_(setup.settings.problems)
{
    session_ = new Session(edition, std::move(setup), *this, this);
    // What the session read at start-up, and what the user must hear of.
    connect(session_, &Session::titlesRead, this, &MeterWindow::showTitles);
    connect(session_, &Session::problem, this, &MeterWindow::showFileProblem);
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
        connect(g.up, &QPushButton::clicked, this,
                [this, grade] { operate([grade](meter::Meter& m) { m.countUp(grade); }); });
        connect(g.down, &QPushButton::clicked, this,
                [this, grade] { operate([grade](meter::Meter& m) { m.countDown(grade); }); });
        // Only the user's edits arrive here: the meter's own writes are silent.
        connect(g.count, &QLineEdit::textChanged, this, [this, grade](const QString& t) {
            operate([grade, &t](meter::Meter& m) { m.countTextChanged(grade, t.toStdU16String()); });
        });
    }
    connect(controls_.startButton, &QPushButton::clicked, session_, &Session::pressStart);
    connect(controls_.resetButton, &QPushButton::clicked, session_, &Session::pressReset);
    connect(controls_.attributeButton, &QPushButton::clicked, &gate_, &editor::CostTableGate::openPasswordDialog);
    // A saved table puts its titles on the labels at once; the meter goes on
    // with the costs it has until the next press of Start.
    connect(&gate_, &editor::CostTableGate::saved, this, &MeterWindow::showTitles);
    connect(&gate_, &editor::CostTableGate::fileProblem, this, &MeterWindow::showFileProblem);
    // What start-up found wrong goes into one notice: the settings read
    // before the window was made, then the files the session loads.
    loading_ = true;
    session_->load();
    loading_ = false;
    if (!startProblems_.isEmpty())
        showFileProblem(startProblems_.join(QStringLiteral("\n\n")));
    startProblems_.clear();
}

void MeterWindow::showTitles(const meter::CostTable& table)
{
    for (meter::Grade grade : meter::Grade::descending())
        controls_.grades[grade].title->setText(QString::fromStdU16String(table.title(grade)));
}

void MeterWindow::showFileProblem(const QString& message)
{
    if (loading_)
        startProblems_.prepend(message); // before the settings' (a notice replaces the one before it)
    else
        showNotice(this, QStringLiteral("ミルトア"), message);
}

void MeterWindow::fireTimer() { session_->fireTimer(); }

void MeterWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shownOnce_ && controls_.firstFocus) {
        shownOnce_ = true;
        controls_.firstFocus->setFocus(Qt::OtherFocusReason);
    }
}

void MeterWindow::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program at once, with all its windows;
    // nothing is asked. The meeting under way goes into the record.
    event->accept();
    if (ended_)
        return;
    ended_ = true;
    session_->end();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this)
            window->hide();
    emit ended();
    QCoreApplication::quit();
}

void MeterWindow::showStartCaption(std::u16string_view caption) { controls_.startButton->setText(toQString(caption)); }

void MeterWindow::enableStart(bool enabled) { controls_.startButton->setEnabled(enabled); }

void MeterWindow::enableReset(bool enabled) { controls_.resetButton->setEnabled(enabled); }

void MeterWindow::showCountText(meter::Grade grade, std::u16string_view t)
{
    QLineEdit* box = controls_.grades[grade].count;
    const QSignalBlocker silent(box);
    box->setText(toQString(t));
}

} // namespace shell
