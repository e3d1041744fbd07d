/*
 * Runs the meter's state machine. The window's timer calls tick once a second, and the buttons
 * call the press, count and target methods. Each change is pushed to the MeterView. Counts, box
 * texts and subtotals are kept per grade. Any box write goes through writeCountBox and
 * runCountTextChange, which reset the held count and whether Start is enabled. tick recomputes the
 * subtotals from the counts and the cost table, and charges rate() at each full minute. Reset
 * takes effect in two steps: pressReset raises pendingResets_, and the next tick zeroes the cost
 * and the time.
 */
#include "meter/meter.h"

#include <algorithm>
#include <utility>

#include "meter/texts.h"

namespace meter {

// Boxes start as "0" while the counts start unset (value 0), so a later write of "0" into an
// untouched box is skipped as no change.
Meter::Meter(const Edition& edition, MeterView& view) : edition_(edition), view_(view) { boxTexts_.fill(u"0"); }

// Sums each grade's value(), so a held text of "1.5" counts as 1.5 attendees.
double Meter::attendeeTotal() const
{
    double total = 0;
    for (const auto& count : counts_)
        total += count.value();
    return total;
}

// Reads the subtotals the last tick computed; pressReset zeroes them.
double Meter::rate() const
{
    double sum = 0;
    for (double subtotal : subtotals_)
        sum += subtotal;
    return sum;
}

std::u16string Meter::targetTimeText() const { return meter::targetTimeText(targetHours_, targetMinutePart_); }

// The text is kept so that shownCost() can hand it to a window brought up later.
void Meter::showCost(std::u16string text)
{
    shownCost_ = std::move(text);
    view_.showCost(*shownCost_);
}

void Meter::showTime(std::u16string text)
{
    shownTime_ = std::move(text);
    view_.showTime(*shownTime_);
}

void Meter::setCaption(Caption caption)
{
    switch (caption) {
    case Caption::Running:
        view_.showStartCaption(edition_.startCaptionRunning);
        break;
    case Caption::Resume:
        view_.showStartCaption(edition_.startCaptionResume);
        break;
    case Caption::AfterReset:
        view_.showStartCaption(edition_.startCaptionAfterReset);
        break;
    }
}

void Meter::tick()
{
    // Incremented before the state check, so in Idle, AutoPaused or Capped the same tick puts it
    // back to zero.
    ++seconds_;

    for (Grade grade : Grade::ascending())
        subtotals_[grade] = counts_[grade].value() * table_.cost(grade);
    // A Reset that waits for this tick has ended the meeting already.
    const bool inMeeting = meeting_.underway && pendingResets_ == 0;
    if (inMeeting && state_ == RunState::Running)
        for (Grade grade : Grade::ascending())
            meeting_.largestCounts[grade] = std::max(meeting_.largestCounts[grade], counts_[grade].value());

    // Only a meeting under way, running or paused, counts time.
    if (state_ != RunState::Running && state_ != RunState::Paused) {
        seconds_ = 0;
        minutes_ = 0;
        hours_ = 0;
    }

    // Example: on the 60th running tick seconds_ is 60. With 3 attendees at 100 yen a minute,
    // rate() is 300, so 300 is added to the total and seconds_ returns to 0.
    if (seconds_ > 59) {
        if (inMeeting) {
            ++meeting_.chargedMinutes;
            for (Grade grade : Grade::ascending())
                meeting_.attendeeMinutes[grade] += counts_[grade].value();
        }
        // Charged even when a Reset is pending; the pending-reset step below then zeroes the
        // total.
        totalCost_ += rate();
        showCost(edition_.costText(totalCost_));
        seconds_ = 0;
        ++minutes_;
    }

    if (minutes_ > 59) {
        minutes_ = 0;
        ++hours_;
    }

    // Written as "not within the cap" so that a total that is no number at all
    // (infinite counts against costs of both signs) stops at the cap as well.
    if (!(totalCost_ <= costCap)) {
        // Reaching the cap stops the timer and disables Start until a count change enables it
        // again.
        totalCost_ = costCap;
        showCost(edition_.costText(totalCost_));
        timerRunning_ = false;
        state_ = RunState::Capped;
        view_.enableStart(false);
        view_.showStatus(edition_.capped);
    }

    // At a minute boundary seconds_ is 0, so the status shown before stays.
    if (seconds_ > 0)
        view_.showStatus(edition_.accumulating);

    // Hours take no part: at a whole hour the pause waits one tick.
    if (attendeeTotal() <= 0 && minutes_ + seconds_ > 0) {
        timerRunning_ = false;
        state_ = RunState::AutoPaused;
        setCaption(Caption::Resume);
        view_.showStatus(edition_.nobodyLeft);
    }

    // A Reset pressed since the last tick clears the cost and time here, after the charging above.
    if (pendingResets_ > 0) {
        totalCost_ = 0;
        showCost(edition_.costText(0));
        seconds_ = minutes_ = 0;
        hours_ = 0;
        pendingResets_ = 0;
    }

    showTime(elapsedText(hours_, minutes_, seconds_));

    if (edition_.hasTarget)
        plannedCostAndAlert();
}

void Meter::plannedCostAndAlert()
{
    const auto elapsed = elapsedMinutes();
    const auto target = targetMinutes();

    // Example: elapsed 10, target 30, total 5000 and rate 300 give 5000 + 20 × 300 = 11000. Once
    // elapsed reaches the target, the last planned cost stays.
    if (elapsed < target) {
        plannedCost_ = totalCost_ + static_cast<double>(target - elapsed) * rate();
        view_.showPlannedCost(yenText(plannedCost_));
    }
    if (target == 0)
        view_.showPlannedCost(yenText(0));
    // With no target the planned cost reads "0円", whatever was planned before.
    if (target != 0 && !(plannedCost_ <= costCap))
        view_.showPlannedCost(yenText(costCap));

    // A nonzero target is a multiple of 15 minutes. With a 30-minute target, the colour changes at
    // minute 27 and again at minute 30, and it stays until another colour is set.
    if (alertOn_ && target != 0 && elapsed == target - 3)
        view_.showAlertColour(AlertColour::PreTarget);
    if (alertOn_ && target != 0 && elapsed == target)
        view_.showAlertColour(AlertColour::Target);
}

void Meter::pressStart(const std::optional<CostTable>& table)
{
    // A fresh tally begins only when no meeting is under way, so a pause and a resume keep the
    // same tally.
    if (!meeting_.underway) {
        meeting_ = {};
        meeting_.underway = true;
    }
    // Idle, Paused, AutoPaused and Capped all start or resume; only Running pauses.
    if (state_ != RunState::Running) {
        state_ = RunState::Running;
        timerRunning_ = true;
        setCaption(Caption::Running);
    } else {
        state_ = RunState::Paused;
        timerRunning_ = false;
        setCaption(Caption::Resume);
        view_.showStatus(edition_.paused);
    }

    view_.enableReset(true);
    view_.enableDisplayButton(true);

    // Costs edited since the last press are charged from now on.
    if (table)
        table_ = *table;

    view_.showDisplay();
}

void Meter::pressReset()
{
    meeting_ = {}; // the meeting ends; the next Start begins another
    // Counted rather than applied here: tick zeroes the time and cost, and while it is pending
    // tick no longer treats the meeting as in progress.
    ++pendingResets_;
    view_.enableDisplayButton(false);
    state_ = RunState::Idle;
    setCaption(Caption::AfterReset);
    if (edition_.resetWritesStatus)
        view_.showStatus(edition_.afterReset);

    if (edition_.hasTarget) {
        targetMinutePart_ = 0;
        targetHours_ = 0;
        plannedCost_ = 0;
        view_.showTarget(u"0", u"0");
        view_.showPlannedCost(yenText(0));
        view_.showTargetTimeLabel(false);
    }

    showTime(elapsedText(0, 0, 0));
    showCost(edition_.costText(0));

    // The counts are set first. Boxes already holding "0" are skipped; the others run their text
    // change, which turns the count back into the text "0".
    counts_.fill(HeldCount::number(0));
    for (Grade grade : Grade::ascending())
        writeCountBox(grade, u"0");

    subtotals_.fill(0);

    view_.enableReset(false);
    view_.enableStart(false);

    // selectAlertOff changes the view without it being reported as the user's click, and alertOff
    // restores the default colours.
    if (edition_.hasTarget && alertOn_) {
        view_.selectAlertOff();
        alertOn_ = false;
        alertOff();
    }
}

void Meter::countUp(Grade grade)
{
    const GradeTraits& traits = gradeTraits[grade];
    HeldCount& count = counts_[grade];
    if (traits.startEnabledFirst)
        view_.enableStart(true);
    // Example: a held text "1.5" counts up to 2.5, written as "2.5". From "9999" the box gets
    // "10000", which the ordinal rule accepts.
    count = HeldCount::number(count.value() + 1);
    writeCountBox(grade, count.boxText());
    if (!traits.startEnabledFirst)
        view_.enableStart(true);
}

void Meter::countDown(Grade grade)
{
    // For grade 9 an unset count writes "". runCountTextChange rejects "" and writes "0" before
    // the decrement.
    if (gradeTraits[grade].rewritesBoxBeforeCountDown)
        writeCountBox(grade, counts_[grade].boxText());

    HeldCount& count = counts_[grade];
    const double value = count.value();
    // Floors at zero: a count of 0.5 goes down to 0, not to -0.5.
    count = HeldCount::number(value > 0 ? value - 1 : 0);
    writeCountBox(grade, count.boxText());

    // Only disables Start; the box write above has already set it from the total.
    if (attendeeTotal() <= 0)
        view_.enableStart(false);
}

void Meter::countTextChanged(Grade grade, std::u16string_view text)
{
    // The text is stored before the change runs, so the check reads what the user typed.
    boxTexts_[grade] = text;
    runCountTextChange(grade);
}

void Meter::writeCountBox(Grade grade, const std::u16string& text)
{
    // Writing the text a box already holds is no change and runs nothing.
    if (boxTexts_[grade] == text)
        return;
    boxTexts_[grade] = text;
    view_.showCountText(grade, text);
    runCountTextChange(grade);
}

// Example: a typed "99999" is held as text and then rejected. writeCountBox stores and shows "0",
// and the nested run holds the text "0" and sets Start. This outer run then sets Start again from
// the same total.
void Meter::runCountTextChange(Grade grade)
{
    counts_[grade] = HeldCount::text(boxTexts_[grade]);
    if (!countTextAccepted(boxTexts_[grade]))
        writeCountBox(grade, u"0"); // runs this change again, nested, to its end
    view_.enableStart(attendeeTotal() > 0);
}

void Meter::targetUp()
{
    targetMinutePart_ += 15;
    // Example: 0:45 plus 15 gives a minute part of 60, which rolls over to 1:00.
    if (targetMinutePart_ > 45) {
        targetMinutePart_ = 0;
        ++targetHours_;
    }
    view_.showTarget(wholeNumberText(targetHours_), wholeNumberText(targetMinutePart_));
    if (targetMinutes() > 0) {
        view_.showTargetTime(targetTimeText());
        view_.showTargetTimeLabel(true);
    }
}

void Meter::targetDown()
{
    if (targetMinutes() == 0) {
        targetHours_ = 0;
        targetMinutePart_ = 0;
    } else {
        // Example: 1:00 minus 15 gives -15, which rolls back to 0:45. At 0:00 the target stays at
        // zero.
        targetMinutePart_ -= 15;
        if (targetMinutePart_ < 0) {
            targetMinutePart_ = 45;
            --targetHours_;
        }
    }
    view_.showTarget(wholeNumberText(targetHours_), wholeNumberText(targetMinutePart_));
    if (targetMinutes() == 0)
        view_.showTargetTimeLabel(false);
    else
        view_.showTargetTime(targetTimeText());
}

void Meter::selectAlert(bool on)
{
    alertOn_ = on;
    if (!on)
        alertOff();
}

void Meter::alertOff() { view_.showAlertColour(AlertColour::Default); }

} // namespace meter
