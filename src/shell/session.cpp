#include "shell/session.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <memory>

#include "record/from_meeting.h"
#include "record/in_progress.h"

namespace shell {

Session::Session(const meter::Edition& edition, SessionSetup setup, meter::MeterView& view, QObject* parent)
    : QObject(parent), edition_(edition), setup_(std::move(setup)), meter_(edition, view),
      screenAwake_(QStringLiteral("ミルトア"))
{
    if (setup_.steady) {
        steady_ = setup_.steady;
        if (!setup_.clock)
            setup_.clock = [] { return QDateTime::currentDateTime(); };
    } else if (setup_.clock) {
        steady_ = [clock = setup_.clock] { return clock().toMSecsSinceEpoch(); };
    } else {
        setup_.clock = [] { return QDateTime::currentDateTime(); };
        steady_ = [since = std::make_shared<QElapsedTimer>()] {
            if (!since->isValid())
                since->start();
            return since->elapsed();
        };
    }
    // The timer runs from the start, before any Start, and keeps firing
    // while the windows are minimised.
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer2"));
    timer_->setInterval(1000);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &Session::fireTimer);
    if (setup_.timerMode == TimerMode::Real)
        timer_->start();
}

Session::~Session() = default;

void Session::load()
{
    const costtable::Files& files = setup_.files;
    // First start: the shipped table and access code setting. Where one could
    // not be put in place, the notice says why rather than that it is missing.
    const base::Result<base::Install> tableInstalled = files.costTable.installDefault();
    const base::Result<base::Install> codeInstalled = files.accessCode.installDefault();
    const base::Result<meter::CostTable> table = files.costTable.read();
    QStringList problems;
    if (!tableInstalled.ok())
        problems << tableInstalled.problem().message;
    else if (!table.ok())
        problems << table.problem().message; // titles stay blank and costs 0
    if (!codeInstalled.ok())
        problems << codeInstalled.problem().message;
    if (table.ok()) {
        meter_.setCostTable(table.value());
        emit titlesRead(table.value());
        // Read all the same: the meeting goes on; the user hears of it.
        const base::Result<void> protectedFile = files.costTable.checkProtected();
        if (!protectedFile.ok())
            problems << protectedFile.problem().message;
    }
    // Meetings that an earlier run left without a clean end (a crash, a
    // power cut) go into the record now, marked 中断; the user hears of it once.
    if (setup_.record) {
        const record::Recovered recovered = record::recoverInterrupted(*setup_.record);
        if (recovered.interrupted > 0)
            problems << QStringLiteral("前回ミルトアが正しく終わらなかったため、その時に進行中だった会議 %1 件を"
                                       "「中断」として会議の記録に加えました。")
                            .arg(recovered.interrupted);
        if (const int late = recovered.meetings - recovered.interrupted; late > 0)
            problems << QStringLiteral("終わった時に会議の記録に書き込めなかった会議 %1 件を、会議の記録に加えました。")
                            .arg(late);
        problems << recovered.problems;
    }
    if (!problems.isEmpty())
        emit problem(problems.join(QStringLiteral("\n\n")));
}

void Session::pressStart()
{
    // A meeting starts with the first press after start-up or a Reset.
    if (!meter_.meeting().underway) {
        meetingId_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
        meetingStarted_ = setup_.clock();
        startedAtMs_ = stoppedAtMs_ = steady_();
        if (setup_.record)
            inProgress_ = record::MeetingInProgress::begin(*setup_.record, meetingId_);
        keptMinutes_ = 0;
    }
    // Every press reads the table again; on failure the costs last read stay.
    const base::Result<meter::CostTable> table = setup_.files.costTable.read();
    if (!table.ok())
        emit problem(table.problem().message + QStringLiteral("\n前回読み込んだ人件費のまま積算を続けます。"));
    const std::optional<meter::CostTable> read = table.valueIfOk();
    operate([&read](meter::Meter& m) { m.pressStart(read); });
}

void Session::pressReset()
{
    recordMeeting(false); // with what the meter showed before the press
    operate([](meter::Meter& m) { m.pressReset(); });
}

void Session::fireTimer()
{
    operate([](meter::Meter& m) { m.tick(); });
}

void Session::end()
{
    if (ended_)
        return;
    ended_ = true;
    recordMeeting(true);
    timer_->stop();
    screenAwake_.keepAwake(false);
}

void Session::afterOperation()
{
    followTimer();
    // The end of a meeting is when the meter last stopped charging: a pause,
    // the cap, nobody left (or the record's moment while it runs).
    const bool running = meter_.state() == meter::RunState::Running;
    if (wasRunning_ && !running)
        stoppedAtMs_ = steady_();
    wasRunning_ = running;
    keepMeetingInProgress();
    // The screen stays awake exactly while the meter runs: Start and Resume
    // ask for it; pause, Reset, the cap and nobody left let it go.
    screenAwake_.keepAwake(meter_.state() == meter::RunState::Running);
}

std::optional<record::MeetingRecord> Session::meetingNow() const
{
    const qint64 endMs = meter_.state() == meter::RunState::Running ? steady_() : stoppedAtMs_;
    const QDateTime ended = meetingStarted_.addMSecs(std::max<qint64>(endMs - startedAtMs_, 0));
    return record::fromMeeting(meter_, edition_, {meetingId_, meetingStarted_, ended});
}

void Session::keepMeetingInProgress()
{
    const qint64 charged = meter_.meeting().chargedMinutes;
    if (!inProgress_ || charged == keptMinutes_)
        return;
    keptMinutes_ = charged;
    if (const std::optional<record::MeetingRecord> entry = meetingNow()) {
        const base::Result<void> kept = inProgress_->keep(*entry);
        if (!kept.ok()) // the meeting is still recorded at its end
            qWarning("miltoa: %s", qUtf8Printable(kept.problem().message));
    }
}

void Session::recordMeeting(bool programEnds)
{
    if (!setup_.record)
        return;
    const std::optional<record::MeetingRecord> entry = meetingNow();
    keptMinutes_ = 0;
    // Into the record, and only then out of its file beside the record;
    // without one (its lock could not be had), straight into the record.
    base::Result<void> recorded;
    if (inProgress_)
        recorded = inProgress_->end(entry);
    else if (entry)
        recorded = setup_.record->append(*entry);
    inProgress_.reset();
    if (recorded.ok())
        return;
    // The meter goes on; the earlier records are as they were.
    if (programEnds)
        qWarning("%s", qPrintable(recorded.problem().message));
    else
        emit problem(recorded.problem().message);
}

void Session::followTimer()
{
    if (setup_.timerMode == TimerMode::Manual)
        return; // the meter keeps the state; only the runner fires ticks
    // A timer that runs already keeps its rhythm.
    const bool running = meter_.timerRunning();
    if (running && !timer_->isActive())
        timer_->start();
    else if (!running)
        timer_->stop();
}

DisplayPlace Session::largeDisplayPlace() const
{
    return {setup_.settings.largeDisplayScreen, setup_.settings.largeDisplayMode};
}

void Session::rememberLargeDisplayPlace(const DisplayPlace& place)
{
    if (setup_.settingsFile.isEmpty() || place == largeDisplayPlace())
        return;
    setup_.settings.largeDisplayScreen = place.screen;
    setup_.settings.largeDisplayMode = place.mode;
    const base::Result<void> kept = base::writeUserSettings(
        setup_.settingsFile,
        {{"largeDisplayScreen", place.screen.toUtf8()}, {"largeDisplayMode", place.mode.toUtf8()}});
    if (!kept.ok())
        qWarning("miltoa: the large display's place is not kept: %s", qUtf8Printable(kept.problem().message));
}

} // namespace shell
