#pragma once

#include <string_view>

#include "meter/edition.h"
#include "meter/grade.h"

namespace meter {

// The back colours of the alert: the cost panel and the large display.
enum class AlertColour {
    Default,   // panel white, large display in the button face colour
    PreTarget, // #FFFFC0, three minutes before the target
    Target,    // #FFC0C0, from the target on
};

// What the meter shows, implemented by each edition's windows. The meter
// decides every text; the windows only put it where it belongs. Writes into a
// secondary window (large display, price window) create it hidden when it
// does not exist. What an edition does not have, its windows leave alone.
// Running the one-second timer is not the view's: the meter keeps whether it
// runs (Meter::timerRunning), and what fires the ticks follows that.
class MeterView {
public:
    virtual ~MeterView() = default;

    // Running cost: the main window's cost label and the large display's
    // (full edition), the price window's amount (mini edition).
    virtual void showCost(std::u16string_view text) = 0;
    // Elapsed time: the main window's and the large display's (full), the price window's (mini).
    virtual void showTime(std::u16string_view text) = 0;
    virtual void showStatus(const StatusText& status) = 0;
    virtual void showStartCaption(std::u16string_view caption) = 0;
    virtual void enableStart(bool enabled) = 0;
    virtual void enableReset(bool enabled) = 0;
    // Puts a text into a grade's count box. The meter runs the box's text change
    // itself, so the window must not report this write back as an edit.
    virtual void showCountText(Grade grade, std::u16string_view text) = 0;

    // The large display's button (full edition).
    virtual void enableDisplayButton(bool) {}
    // Target time, planned cost and alert (full edition).
    virtual void showTarget(std::u16string_view /*hours*/, std::u16string_view /*minutes*/) {}
    virtual void showTargetTime(std::u16string_view) {}
    virtual void showTargetTimeLabel(bool /*visible*/) {}
    virtual void showPlannedCost(std::u16string_view) {}
    virtual void showAlertColour(AlertColour) {}
    // Selects "off" from code, without it counting as the user's click.
    virtual void selectAlertOff() {}

    // A press of Start (mini edition: brings up the price window).
    virtual void showDisplay() {}
};

} // namespace meter
