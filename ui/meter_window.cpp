#include "ui/meter_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "costtable/access_code.h"
#include "costtable/cost_table_file.h"
#include "ui/notice.h"

namespace ui {

MeterWindow::MeterWindow(const meter::Edition& edition, TimerMode timerMode, costtable::CostTableGate::Places places,
                         Qt::WindowFlags flags)
    : QWidget(nullptr, flags), meter_(edition, *this), timerMode_(timerMode), gate_(places, this),
      screenAwake_(QStringLiteral("ミルトア"))
{
    // Timer2 runs from the window's creation, before any Start, and keeps
    // firing while the window is minimised.
    timer2_ = new QTimer(this);
    timer2_->setObjectName(QStringLiteral("Timer2"));
    timer2_->setInterval(1000);
    timer2_->setTimerType(Qt::PreciseTimer);
    connect(timer2_, &QTimer::timeout, this, &MeterWindow::fireTimer);
    if (timerMode_ == TimerMode::Real)
        timer2_->start();
}

MeterWindow::~MeterWindow() = default;

void MeterWindow::start(const std::array<GradeControls, meter::gradeCount>& grades, QPushButton* startButton,
                        QPushButton* resetButton, QPushButton* attributeButton, QWidget* firstFocus)
{
    grades_ = grades;
    start_ = startButton;
    reset_ = resetButton;
    firstFocus_ = firstFocus;
    for (int n = 1; n <= meter::gradeCount; ++n) {
        const GradeControls& g = grades_[n - 1];
        // What a screen reader says: the grade and the action, not the arrow.
        g.up->setAccessibleName(QStringLiteral("Grade %1 の出席者を 1 人増やす").arg(n));
        g.down->setAccessibleName(QStringLiteral("Grade %1 の出席者を 1 人減らす").arg(n));
        g.count->setAccessibleName(QStringLiteral("Grade %1 の出席者数").arg(n));
        connect(g.up, &QPushButton::clicked, this, [this, n] { operate([n](meter::Meter& m) { m.countUp(n); }); });
        connect(g.down, &QPushButton::clicked, this, [this, n] { operate([n](meter::Meter& m) { m.countDown(n); }); });
        // Only the user's edits arrive here: the meter's own writes are silent.
        connect(g.count, &QLineEdit::textChanged, this, [this, n](const QString& t) {
            operate([n, &t](meter::Meter& m) { m.countTextChanged(n, t.toStdU16String()); });
        });
    }
    connect(start_, &QPushButton::clicked, this, [this] { operate([](meter::Meter& m) { m.pressStart(); }); });
    connect(reset_, &QPushButton::clicked, this, [this] { operate([](meter::Meter& m) { m.pressReset(); }); });
    connect(attributeButton, &QPushButton::clicked, &gate_, &costtable::CostTableGate::openPasswordDialog);
    // A saved table puts its titles on the labels at once; the meter goes on
    // with the costs it has until the next press of Command3.
    connect(&gate_, &costtable::CostTableGate::saved, this, &MeterWindow::showTitles);
    load();
}

void MeterWindow::load()
{
    const QString path = costtable::costTablePath();
    // First start: the shipped table and access code setting.
    costtable::installDefaultCostTable(path);
    costtable::installDefaultAccessCode(costtable::accessCodePath());
    const auto result = costtable::readCostTable(path);
    if (!result.table) {
        // Titles stay blank and costs 0; the notice says why.
        showFileError(result.error.message);
        return;
    }
    meter_.setCostTable(*result.table);
    showTitles(*result.table);
}

void MeterWindow::showTitles(const meter::CostTable& table)
{
    for (int n = 9; n >= 1; --n) {
        const QString title = QString::fromStdU16String(table.title(n));
        grades_[n - 1].title->setText(title);
        grades_[n - 1].title->setToolTip(title);
    }
}

void MeterWindow::showFileError(const QString& message)
{
    showNotice(this, QStringLiteral("ミルトア"), message);
}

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
    if (!shownOnce_ && firstFocus_) {
        shownOnce_ = true;
        firstFocus_->setFocus(Qt::OtherFocusReason);
    }
}

void MeterWindow::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program at once, with all its windows;
    // nothing is asked and nothing is kept.
    event->accept();
    timer2_->stop();
    screenAwake_.keepAwake(false);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this)
            window->hide();
    emit ended();
    QCoreApplication::quit();
}

void MeterWindow::showStartCaption(std::u16string_view caption) { start_->setText(text(caption)); }

void MeterWindow::enableStart(bool enabled) { start_->setEnabled(enabled); }

void MeterWindow::enableReset(bool enabled) { reset_->setEnabled(enabled); }

void MeterWindow::runTimer(bool running)
{
    if (timerMode_ == TimerMode::Manual)
        return; // the meter keeps the state; only the runner fires ticks
    // Switching on a timer that runs keeps its rhythm.
    if (running && !timer2_->isActive())
        timer2_->start();
    else if (!running)
        timer2_->stop();
}

void MeterWindow::showCountText(int grade, std::u16string_view t)
{
    QLineEdit* box = grades_[grade - 1].count;
    const QSignalBlocker silent(box);
    box->setText(text(t));
}

std::optional<meter::CostTable> MeterWindow::readCostTable()
{
    auto result = costtable::readCostTable(costtable::costTablePath());
    if (!result.table)
        showFileError(result.error.message + QStringLiteral("\n前回読み込んだ人件費のまま積算を続けます。"));
    return result.table;
}

} // namespace ui
