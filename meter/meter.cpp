/*
 * Runs the meeting-cost meter through a MeterView: tick() counts elapsed time in ticks, charges
 * the summed per-minute rate of all grades once every 60 ticks, caps the total, pauses when nobody
 * is counted, and carries out a reset that pressReset only requested. The press, count and target
 * methods change counters that the next tick acts on, and every visible change goes out through
 * view_. The Edition picks the status texts and the optional steps: target, planned cost, display
 * button. Each count box keeps its text in boxTexts_ and its parsed HeldCount in counts_;
 * writeCountBox and runCountTextChange keep the two in step.
 */
#include "meter/meter.h"

#include "meter/texts.h"

namespace meter {

Meter::Meter(const Edition& edition, MeterView& view)
    : edition_(edition), view_(view)
{
    boxTexts_.fill(u"0");
}

// The order of the tests matters. An odd startcnt with the timer running means Running, and any
// other positive startcnt means Paused. AutoPaused and Capped both have startcnt 0 and a stopped
// timer; only the caption tells them apart, because the nobody-left pause sets Resume while the
// cap leaves Running. Start-up, with the timer running and startcnt 0, is Idle.
RunState Meter::state() const
{
    if (startcnt_ % 2 == 1 && timerRunning_)
        return RunState::Running;
    if (startcnt_ > 0)
        return RunState::Paused;
    if (!timerRunning_ && caption_ == Caption::Resume)
        return RunState::AutoPaused;
    if (!timerRunning_ && caption_ == Caption::Running)
        return RunState::Capped;
    return RunState::Idle;
}

double Meter::attendeeTotal() const
{
    double total = 0;
    for (const auto& count : counts_)
        total += count.value();
    return total;
}

double Meter::rate() const
{
    double sum = 0;
    for (double sub : subs_)
        sum += sub;
    return sum;
}

std::u16string Meter::targetTimeText() const { return meter::targetTimeText(mjikan_, mfun_); }

void Meter::runTimer(bool running)
{
    timerRunning_ = running;
    view_.runTimer(running);
}

void Meter::setCaption(Caption caption)
{
    caption_ = caption;
    switch (caption) {
    case Caption::Running: view_.showStartCaption(edition_.startCaptionRunning); break;
    case Caption::Resume: view_.showStartCaption(edition_.startCaptionResume); break;
    case Caption::AfterReset: view_.showStartCaption(edition_.startCaptionAfterReset); break;
    case Caption::StartUp: break; // the window's own start-up caption
    }
}

void Meter::tick()
{
    ++seccnt_;

    // The subtotals are recomputed from the current counts on every tick, so a count change
    // reaches the rate within one second. For example, 3 attendees of a grade costing 100 give a
    // sub of 300.
    for (const Grade& g : grades)
        subs_[g.number - 1] = counts_[g.number - 1].value() * table_.cost(g.number);

    // The timer fires from the window's creation, so until Start is pressed the clock is forced
    // back to zero on every tick.
    if (startcnt_ == 0) {
        seccnt_ = 0;
        mincnt_ = 0;
        hourcnt_ = 0;
    }

    // seccnt runs from 1 to 60, and on the 60th tick the whole rate is charged at once, so the
    // cost grows per full minute. For example, a rate of 300 adds 300 at 1:00 and again at 2:00.
    if (seccnt_ > 59) {
        totalcost_ += rate();
        view_.showCost(edition_.costText(totalcost_));
        seccnt_ = 0;
        ++mincnt_;
    }

    if (mincnt_ > 59) {
        mincnt_ = 0;
        ++hourcnt_;
    }

    // Written as "not within the cap" so that a total that is no number at all
    // (infinite counts against costs of both signs) stops at the cap as well.
    if (!(totalcost_ <= costCap)) {
        totalcost_ = costCap;
        view_.showCost(edition_.costText(totalcost_));
        runTimer(false);
        startcnt_ = 0;
        view_.enableStart(false);
        view_.showStatus(edition_.capped);
    }

    if (seccnt_ > 0)
        view_.showStatus(edition_.accumulating);

    // Hours take no part: at a whole hour the pause waits one tick.
    if (attendeeTotal() <= 0 && mincnt_ + seccnt_ > 0) {
        runTimer(false);
        startcnt_ = 0;
        setCaption(Caption::Resume);
        view_.showStatus(edition_.nobodyLeft);
    }

    // The reset takes effect at the end of the next tick, after the cap and pause checks, so the
    // time that this tick shows is already 0:00:00.
    if (resetcnt_ > 0) {
        totalcost_ = 0;
        view_.showCost(edition_.costText(0));
        seccnt_ = mincnt_ = 0;
        hourcnt_ = 0;
        resetcnt_ = 0;
    }

    view_.showTime(elapsedText(hourcnt_, mincnt_, seccnt_));

    if (edition_.hasTarget)
        plannedCostAndAlert();
}

void Meter::plannedCostAndAlert()
{
    // Planned cost is the current total plus the remaining target minutes times the current rate.
    // For example, a total of 1200, a target of 60, 45 minutes elapsed and a rate of 300 give 1200
    // + 15 × 300 = 5700. Once elapsed reaches the target, ycos_ and its display stay as they were.
    const auto elapsed = elapsedMinutes();
    const auto target = targetMinutes();

    if (elapsed < target) {
        ycos_ = totalcost_ + static_cast<double>(target - elapsed) * rate();
        view_.showPlannedCost(yenText(ycos_));
    }
    if (target == 0)
        view_.showPlannedCost(yenText(0));
    // With no target the planned cost reads "0円", whatever was planned before.
    if (target != 0 && !(ycos_ <= costCap))
        view_.showPlannedCost(yenText(costCap));

    // These match only on ticks whose elapsed minute equals the mark exactly, so the colour is set
    // again on every tick of that minute. A target under 3 minutes never gets the pre-target
    // colour.
    if (alertOn_ && target != 0 && elapsed == target - 3)
        view_.showAlertColour(AlertColour::PreTarget);
    if (alertOn_ && target != 0 && elapsed == target)
        view_.showAlertColour(AlertColour::Target);
}

void Meter::pressStart()
{
    // 1 starts, 2 pauses, 3 resumes, and so on. The automatic pause and the cap set startcnt to 0,
    // so the next press counts as a fresh start.
    ++startcnt_;
    if (startcnt_ % 2 == 1) {
        runTimer(true);
        setCaption(Caption::Running);
    } else {
        runTimer(false);
        setCaption(Caption::Resume);
        view_.showStatus(edition_.paused);
    }

    view_.enableReset(true);
    if (edition_.hasDisplayButton)
        view_.enableDisplayButton(true);

    // Costs edited since the last press are charged from now on.
    if (auto table = view_.readCostTable())
        table_ = *table;

    // In the mini edition this opens the price window through showDisplay.
    if (edition_.startShowsDisplay)
        view_.showDisplay();
}

void Meter::pressReset()
{
    // Only a request: the next tick clears the total and the clock, and because startcnt is 0 that
    // tick also holds the clock at zero.
    ++resetcnt_;
    if (edition_.hasDisplayButton)
        view_.enableDisplayButton(false);
    startcnt_ = 0;
    setCaption(Caption::AfterReset);
    if (edition_.resetWritesStatus)
        view_.showStatus(edition_.afterReset);

    if (edition_.hasTarget) {
        mfun_ = 0;
        mjikan_ = 0;
        ycos_ = 0;
        view_.showTarget(u"0", u"0");
        view_.showPlannedCost(yenText(0));
        view_.showTargetTimeLabel(false);
    }

    view_.showTime(elapsedText(0, 0, 0));
    view_.showCost(edition_.costText(0));

    counts_.fill(HeldCount::number(0));
    // Each write can run runCountTextChange, which sets Start from the counts, so Start is turned
    // off only after the whole loop.
    for (const Grade& g : grades)
        writeCountBox(g.number, u"0");

    subs_.fill(0);

    view_.enableReset(false);
    view_.enableStart(false);

    // The radio button, alertOn_ and the colours are all put back, but only when the alert was on.
    if (edition_.hasTarget && alertOn_) {
        view_.selectAlertOff();
        alertOn_ = false;
        alertOff();
    }
}

void Meter::countUp(int grade)
{
    const Grade& g = meter::grade(grade);
    HeldCount& count = counts_[grade - 1];
    if (g.startEnabledFirst)
        view_.enableStart(true);
    // The box write parses the new text back into counts_, so the held count ends up as whatever
    // the box accepted.
    count = HeldCount::number(count.value() + 1);
    writeCountBox(grade, count.boxText());
    if (!g.startEnabledFirst)
        view_.enableStart(true);
}

void Meter::countDown(int grade)
{
    const Grade& g = meter::grade(grade);
    if (g.rewritesBoxBeforeCountDown)
        writeCountBox(grade, counts_[grade - 1].boxText());

    HeldCount& count = counts_[grade - 1];
    const double value = count.value();
    // Counts never go below 0. At 0 the box already reads "0", so the write is skipped and runs
    // nothing.
    count = HeldCount::number(value > 0 ? value - 1 : 0);
    writeCountBox(grade, count.boxText());

    if (attendeeTotal() <= 0)
        view_.enableStart(false);
}

void Meter::countTextChanged(int grade, std::u16string_view text)
{
    boxTexts_[grade - 1] = text;
    runCountTextChange(grade);
}

void Meter::writeCountBox(int grade, const std::u16string& text)
{
    // Writing the text a box already holds is no change and runs nothing.
    if (boxTexts_[grade - 1] == text)
        return;
    boxTexts_[grade - 1] = text;
    view_.showCountText(grade, text);
    runCountTextChange(grade);
}

void Meter::runCountTextChange(int grade)
{
    // The held count always comes from the text. When the text is rejected, the nested write of
    // "0" parses "0" and leaves it in both arrays, and then this outer call sets Start once more
    // from that result.
    counts_[grade - 1] = HeldCount::text(boxTexts_[grade - 1]);
    if (!countTextAccepted(boxTexts_[grade - 1]))
        writeCountBox(grade, u"0"); // runs this change again, nested, to its end
    view_.enableStart(attendeeTotal() > 0);
}

void Meter::targetUp()
{
    // The target moves in 15-minute steps. For example, 0:45 + 15 becomes 1:00, and 1:00 − 15 in
    // targetDown becomes 0:45.
    mfun_ += 15;
    if (mfun_ > 45) {
        mfun_ = 0;
        ++mjikan_;
    }
    view_.showTarget(wholeNumberText(mjikan_), wholeNumberText(mfun_));
    if (targetMinutes() > 0) {
        view_.showTargetTime(targetTimeText());
        view_.showTargetTimeLabel(true);
    }
}

void Meter::targetDown()
{
    // At 0:00 the target stays at zero, so it never goes negative.
    if (targetMinutes() == 0) {
        mjikan_ = 0;
        mfun_ = 0;
    } else {
        mfun_ -= 15;
        if (mfun_ < 0) {
            mfun_ = 45;
            --mjikan_;
        }
    }
    view_.showTarget(wholeNumberText(mjikan_), wholeNumberText(mfun_));
    if (targetMinutes() == 0)
        view_.showTargetTimeLabel(false);
    else
        view_.showTargetTime(targetTimeText());
}

void Meter::selectAlert(bool on)
{
    alertOn_ = on;
    // Turning the alert on changes no colour; the next matching tick does that.
    if (!on)
        alertOff();
}

void Meter::alertOff() { view_.showAlertColour(AlertColour::Default); }

} // namespace meter
