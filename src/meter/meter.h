#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "meter/cost_table.h"
#include "meter/count.h"
#include "meter/edition.h"
#include "meter/grade.h"
#include "meter/meter_view.h"

namespace meter {

// Where the meter stands: what Start does next, and whether the tick holds
// the time at zero, follow from this alone.
enum class RunState {
    Idle,       // start-up, and after a Reset: the time held at zero; Start starts
    Running,    // after Start or Resume; Start pauses
    Paused,     // after a pause; Start resumes
    AutoPaused, // nobody left; Start resumes
    Capped,     // the cost reached the cap; Start runs on from it
};

// What a meeting has come to, for its record. A meeting runs from the first
// press of Start after start-up or a Reset to the next Reset (or the end of
// the program); the cap and the automatic pause stop the meter within it.
struct MeetingTally {
    bool underway = false;
    std::int64_t chargedMinutes = 0;  // minutes completed and charged
    PerGrade<double> largestCounts;   // the largest count seen at a tick while the meter ran
    PerGrade<double> attendeeMinutes; // the counts charged at each completed minute, summed
};

// The meeting-cost meter of one main window: its state, the one-second tick,
// run control, attendee counts and (full edition) the target time, planned
// cost and alert. It reads no clock: elapsed time is the number of ticks.
class Meter {
public:
    static constexpr double costCap = 999999;

    Meter(const Edition& edition, MeterView& view);

    // Start-up: the table read from the cost table file.
    void setCostTable(const CostTable& table) { table_ = table; }
    const CostTable& costTable() const { return table_; }

    // One second: the timer fired.
    void tick();
    // The start button: a running meter pauses; any other starts or
    // resumes. Every press reads the cost table file again: table is what
    // that read gave, nothing when it failed (the costs last read stay).
    void pressStart(const std::optional<CostTable>& table);
    // The reset button. The tick's own counters are zeroed by the next tick.
    void pressReset();

    void countUp(Grade grade);
    void countDown(Grade grade);
    // The user changed a count box's text (typing, deleting, pasting).
    void countTextChanged(Grade grade, std::u16string_view text);

    void targetUp();
    void targetDown();
    // The user clicked "on" or "off". "off" puts the alert colours back.
    void selectAlert(bool on);

    // State, for the windows that show it and for tests.
    int seconds() const { return seconds_; } // of the current minute
    int minutes() const { return minutes_; } // of the current hour
    std::int64_t hours() const { return hours_; }
    double totalCost() const { return totalCost_; }
    std::int64_t pendingResets() const { return pendingResets_; }
    double subtotal(Grade grade) const { return subtotals_[grade]; } // count × cost per minute
    const HeldCount& count(Grade grade) const { return counts_[grade]; }
    const std::u16string& countText(Grade grade) const { return boxTexts_[grade]; }
    // The running cost and the elapsed time as the meter last showed them:
    // what a window brought up now shows. Nothing before the first time the
    // meter shows one (the windows' own start-up texts stand until then).
    const std::optional<std::u16string>& shownCost() const { return shownCost_; }
    const std::optional<std::u16string>& shownTime() const { return shownTime_; }
    std::int64_t targetHours() const { return targetHours_; }
    int targetMinutePart() const { return targetMinutePart_; } // 0, 15, 30 or 45
    double plannedCost() const { return plannedCost_; }
    bool alertOn() const { return alertOn_; }
    // Whether the one-second timer runs: what fires the ticks follows this
    // after each operation.
    bool timerRunning() const { return timerRunning_; }

    const MeetingTally& meeting() const { return meeting_; }
    std::int64_t elapsedSeconds() const { return hours_ * 3600 + minutes_ * 60 + seconds_; }

    RunState state() const { return state_; }
    double attendeeTotal() const;
    double rate() const; // the meeting's cost per minute: the sum of the subtotals
    std::int64_t elapsedMinutes() const { return hours_ * 60 + minutes_; }
    std::int64_t targetMinutes() const { return targetHours_ * 60 + targetMinutePart_; }
    std::u16string targetTimeText() const;

private:
    enum class Caption { Running, Resume, AfterReset };

    void showCost(std::u16string text);
    void showTime(std::u16string text);
    void setCaption(Caption caption);
    void writeCountBox(Grade grade, const std::u16string& text);
    void runCountTextChange(Grade grade);
    void plannedCostAndAlert();
    void alertOff();

    const Edition& edition_;
    MeterView& view_;
    MeetingTally meeting_;
    CostTable table_;

    PerGrade<HeldCount> counts_;
    PerGrade<std::u16string> boxTexts_;
    PerGrade<double> subtotals_;
    std::optional<std::u16string> shownCost_;
    std::optional<std::u16string> shownTime_;
    int seconds_ = 0;
    int minutes_ = 0;
    std::int64_t hours_ = 0;
    double totalCost_ = 0;
    RunState state_ = RunState::Idle;
    std::int64_t pendingResets_ = 0;
    bool timerRunning_ = true; // the timer runs from the window's creation

    int targetMinutePart_ = 0;
    std::int64_t targetHours_ = 0;
    double plannedCost_ = 0;
    bool alertOn_ = false;
};

} // namespace meter
