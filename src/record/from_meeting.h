#pragma once

#include <QDateTime>

#include <optional>

#include "meter/edition.h"
#include "meter/meter.h"
#include "record/meeting_record.h"

namespace record {

// The record of the meeting the meter has run since start-up or the last
// Reset, as it stands: nothing while no meeting is under way or before it
// has charged a minute. The cost is the whole yen the cost label shows; the
// meeting ran past its target when a target was set and the elapsed time
// went beyond it. started and ended are the wall clock's.
std::optional<MeetingRecord> fromMeeting(const meter::Meter& meter, const meter::Edition& edition,
                                         const QDateTime& started, const QDateTime& ended);

} // namespace record
