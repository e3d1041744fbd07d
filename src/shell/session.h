#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "base/settings.h"
#include "base/text.h"
#include "costtable/files.h"
#include "meter/meter.h"
#include "record/in_progress.h"
#include "record/record_file.h"
#include "shell/screen_awake.h"

class QTimer;

namespace shell {

// The timer fires by itself (the programs) or only when told (the scenario runner).
enum class TimerMode { Real, Manual };

// The wall clock the record's dates come from (the local time).
using Clock = std::function<QDateTime()>;

// What a session works with, settled by the start-up.
struct SessionSetup {
    costtable::Files files;
    std::optional<record::RecordFile> record; // nothing: no meeting is recorded
    Clock clock;                              // nothing: the system's clock
    TimerMode timerMode = TimerMode::Real;
    // The user's settings file, where the large display's place is kept
    // (empty: it is not kept), and what it said at start-up.
    QString settingsFile = {};
    base::Settings settings = {};
    // Milliseconds on a clock that never goes back, for how long a meeting
    // ran. Nothing: the system's steady clock, or the given wall clock's
    // milliseconds when a clock is given (the runner's moves with its ticks).
    std::function<qint64()> steady = {};
};

// Where the large display was shown: the screen's name and "window",
// "maximised" or "full-screen".
struct DisplayPlace {
    QString screen;
    QString mode;
    bool operator==(const DisplayPlace&) const = default;
};

// One meter and everything that goes with it, owned by no widget: the meter
// and its one-second timer (Timer2), the cost table read at start-up and at
// every press of Start, the meeting record, the screen kept awake while the
// meter runs, and the wall clock. It decides when a meeting starts and ends
// and what goes into the record. The windows forward the user's operations
// to it; the meter tells them what to show (the view) directly.
class Session : public QObject {
    Q_OBJECT
public:
    // parent: the main window, whose named parts include Timer2.
    Session(const meter::Edition& edition, SessionSetup setup, meter::MeterView& view, QObject* parent);
    ~Session() override;

    const meter::Meter& meter() const { return meter_; }
    const costtable::Files& files() const { return setup_.files; }
    const ScreenAwake& screenAwake() const { return screenAwake_; }
    bool timerRunning() const { return meter_.timerRunning(); }

    // Start-up: a first start's copies of the defaults, then the cost table.
    // What went wrong is told through problem().
    void load();

    // The user's operations.
    void pressStart();
    void pressReset();
    // Any other operation on the meter (counts, target, alert), then what follows from it.
    template <typename Operation>
    void operate(Operation&& operation)
    {
        operation(meter_);
        afterOperation();
    }
    // One expiry of the timer: the meter's tick.
    void fireTimer();
    // The program ends: the meeting under way goes into the record, the
    // timer stops and the screen may sleep again. Only the first call counts.
    void end();

    // Where the user last had the large display, kept in their settings
    // from one meeting to the next; a place that cannot be kept is only
    // forgotten.
    DisplayPlace largeDisplayPlace() const;
    void rememberLargeDisplayPlace(const DisplayPlace& place);

signals:
    // The cost table was read at start-up: its titles go on the labels.
    void titlesRead(const meter::CostTable& table);
    // Something the user must hear of, in Japanese.
    void problem(const QString& message);

private:
    void afterOperation();
    // The meeting under way ends: into the record, if it charged a minute.
    // At the program's end a failure is logged, as no window is left to say it.
    void recordMeeting(bool programEnds);
    // The meeting under way as it would be recorded now.
    std::optional<record::MeetingRecord> meetingNow() const;
    // At each charged minute: the meeting kept beside the record.
    void keepMeetingInProgress();

    // Timer2 runs exactly while the meter says its timer runs (the runner's
    // manual timer never runs: only the runner fires ticks).
    void followTimer();

    const meter::Edition& edition_;
    SessionSetup setup_;
    meter::Meter meter_;
    ScreenAwake screenAwake_;
    QTimer* timer_ = nullptr;
    // Milliseconds on a clock that never goes back (the system's steady
    // clock; the given wall clock's when one is given, as in the runner).
    std::function<qint64()> steady_;

    // The meeting under way: its id, when it started (the wall clock, and
    // the steady one), and when the meter last stopped charging.
    QString meetingId_;
    QDateTime meetingStarted_;
    qint64 startedAtMs_ = 0;
    qint64 stoppedAtMs_ = 0;
    bool wasRunning_ = false;
    std::unique_ptr<record::MeetingInProgress> inProgress_;
    qint64 keptMinutes_ = 0;
    bool ended_ = false;
};

// A text of the meter as a QString, for the editions' windows, which see
// the shell but not the base layer.
using base::toQString;

} // namespace shell
