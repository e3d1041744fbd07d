#pragma once

#include <QDateTime>

#include <optional>

#include "meter/edition.h"
#include "meter/meter.h"
#include "record/meeting_record.h"

namespace record {

// What the meter does not know of a meeting: its id, and when it started
// and ended (the wall clock's start; the end is the start plus the time the
// meter ran to its last stop, on a clock that never goes back).
struct MeetingTimes {
    QString id;
    QDateTime started;
    QDateTime ended;
};

// The record of the meeting the meter has run since start-up or the last
// Reset, as it stands: nothing while no meeting is under way or before it
// has charged a minute. The cost is the whole yen the cost label shows, the
// planned cost the whole yen of its label when a target was set; the
// meeting ran past its target when a target was set and the elapsed time
// went beyond it; it was capped when the meter stands stopped at the cap.
std::optional<MeetingRecord> fromMeeting(const meter::Meter& meter, const meter::Edition& edition,
                                         const MeetingTimes& times);

} // namespace record
