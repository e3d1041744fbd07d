#include "shell/session.h"

#include <QStringList>
#include <QTimer>

#include "record/from_meeting.h"

namespace shell {

Session::Session(const meter::Edition& edition, SessionSetup setup, meter::MeterView& view, QObject* parent)
    : QObject(parent), edition_(edition), setup_(std::move(setup)), view_(view), meter_(edition, *this),
      screenAwake_(QStringLiteral("ミルトア"))
{
    if (!setup_.clock)
        setup_.clock = [] { return QDateTime::currentDateTime(); };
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
    if (!problems.isEmpty())
        emit problem(problems.join(QStringLiteral("\n\n")));
}

void Session::pressStart()
{
    // A meeting starts with the first press after start-up or a Reset.
    if (!meter_.meeting().underway)
        meetingStarted_ = setup_.clock();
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

void Session::fireTimer() { operate([](meter::Meter& m) { m.tick(); }); }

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
    // The screen stays awake exactly while the meter runs: Start and Resume
    // ask for it; pause, Reset, the cap and nobody left let it go.
    screenAwake_.keepAwake(meter_.state() == meter::RunState::Running);
}

void Session::recordMeeting(bool programEnds)
{
    if (!setup_.record)
        return;
    const std::optional<record::MeetingRecord> entry =
        record::fromMeeting(meter_, edition_, meetingStarted_, setup_.clock());
    if (!entry)
        return;
    const base::Result<void> appended = setup_.record->append(*entry);
    if (appended.ok())
        return;
    // The meter goes on; the earlier records are as they were.
    if (programEnds)
        qWarning("%s", qPrintable(appended.problem().message));
    else
        emit problem(appended.problem().message);
}

void Session::runTimer(bool running)
{
    if (setup_.timerMode == TimerMode::Manual)
        return; // the meter keeps the state; only the runner fires ticks
    // Switching on a timer that runs keeps its rhythm.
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
        setup_.settingsFile, {{"largeDisplayScreen", place.screen.toUtf8()}, {"largeDisplayMode", place.mode.toUtf8()}});
    if (!kept.ok())
        qWarning("miltoa: the large display's place is not kept: %s", qUtf8Printable(kept.problem().message));
}

} // namespace shell
