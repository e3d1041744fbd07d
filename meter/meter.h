#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "meter/cost_table.h"
#include "meter/count.h"
#include "meter/edition.h"
#include "meter/grades.h"
#include "meter/meter_view.h"

namespace meter {

enum class RunState { Idle, Running, Paused, AutoPaused, Capped };

// The meeting-cost meter of one main window: its state, the one-second tick,
// run control, attendee counts and (full edition) the target time, planned
// cost and alert. It reads no clock: elapsed time is the number of ticks.
class Meter {
public:
    static constexpr double costCap = 999999;

    Meter(const Edition& edition, MeterView& view);

    const Edition& edition() const { return edition_; }

    // Start-up: the table read from the cost table file.
    void setCostTable(const CostTable& table) { table_ = table; }
    const CostTable& costTable() const { return table_; }

    // Timer2 fired.
    void tick();
    // Command3: start, pause or resume, told apart by startcnt's parity.
    void pressStart();
    // Command1. The tick's own counters are zeroed by the next tick.
    void pressReset();

    void countUp(int grade);
    void countDown(int grade);
    // The user changed a count box's text (typing, deleting, pasting).
    void countTextChanged(int grade, std::u16string_view text);

    void targetUp();
    void targetDown();
    // The user clicked "on" or "off". "off" puts the alert colours back.
    void selectAlert(bool on);

    // State, for the windows that show it and for tests.
    int seccnt() const { return seccnt_; }
    int mincnt() const { return mincnt_; }
    std::int64_t hourcnt() const { return hourcnt_; }
    double totalcost() const { return totalcost_; }
    std::int64_t startcnt() const { return startcnt_; }
    std::int64_t resetcnt() const { return resetcnt_; }
    double sub(int grade) const { return subs_[grade - 1]; }
    const HeldCount& count(int grade) const { return counts_[grade - 1]; }
    const std::u16string& countText(int grade) const { return boxTexts_[grade - 1]; }
    int mfun() const { return mfun_; }
    std::int64_t mjikan() const { return mjikan_; }
    double ycos() const { return ycos_; }
    bool alertOn() const { return alertOn_; }
    bool timerRunning() const { return timerRunning_; }

    RunState state() const;
    double attendeeTotal() const;
    double rate() const;                       // g1sub + ... + g9sub
    std::int64_t elapsedMinutes() const { return hourcnt_ * 60 + mincnt_; }
    std::int64_t targetMinutes() const { return mjikan_ * 60 + mfun_; }
    std::u16string targetTimeText() const;

private:
    enum class Caption { StartUp, Running, Resume, AfterReset };

    void runTimer(bool running);
    void setCaption(Caption caption);
    void writeCountBox(int grade, const std::u16string& text);
    void runCountTextChange(int grade);
    void plannedCostAndAlert();
    void alertOff();

    const Edition& edition_;
    MeterView& view_;
    CostTable table_;

    std::array<HeldCount, gradeCount> counts_{};
    std::array<std::u16string, gradeCount> boxTexts_;
    std::array<double, gradeCount> subs_{};
    int seccnt_ = 0;
    int mincnt_ = 0;
    std::int64_t hourcnt_ = 0;
    double totalcost_ = 0;
    std::int64_t startcnt_ = 0;
    std::int64_t resetcnt_ = 0;
    bool timerRunning_ = true; // Timer2 runs from the window's creation
    Caption caption_ = Caption::StartUp;

    int mfun_ = 0;
    std::int64_t mjikan_ = 0;
    double ycos_ = 0;
    bool alertOn_ = false;
};

} // namespace meter
