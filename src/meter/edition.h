#pragma once

#include <string>
#include <string_view>

namespace meter {

// The status lines of the cost display. The full edition has two lines; the
// mini edition's price window has one and leaves line2 alone.
struct StatusText {
    std::u16string_view line1;
    std::u16string_view line2;
    friend bool operator==(const StatusText&, const StatusText&) = default;
};

// What the two editions write differently. Both run the same meter.
struct Edition {
    std::u16string_view name;

    std::u16string_view startCaptionRunning; // the start button while the meter runs
    std::u16string_view startCaptionResume;  // after a pause, and after nobody is left
    std::u16string_view startCaptionAfterReset;

    StatusText accumulating;
    StatusText capped;
    StatusText nobodyLeft;
    StatusText paused;
    // The full edition's Reset asks for counts again; the mini Reset writes no status.
    bool resetWritesStatus;
    StatusText afterReset;

    bool costHasYenSign; // "1,234円" or "1,234" beside a fixed "円" label
    bool hasTarget;      // target time, planned cost and alert

    std::u16string costText(double yen) const;
};

extern const Edition fullEdition;
extern const Edition miniEdition;

} // namespace meter
