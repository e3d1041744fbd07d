/*
 * Turns the meter's current meeting, with the id and times the caller supplies, into one
 * MeetingRecord, filling the target fields only when a target is set.
 */
#include "record/from_meeting.h"

#include <cmath>

#include "base/text.h"
#include "meter/texts.h"

namespace record {

std::optional<MeetingRecord> fromMeeting(const meter::Meter& meter, const meter::Edition& edition,
                                         const MeetingTimes& times)
{
    const meter::MeetingTally& meeting = meter.meeting();
    if (!meeting.underway || meeting.chargedMinutes < 1)
        return std::nullopt;
    MeetingRecord entry;
    entry.edition = base::toQString(edition.name);
    entry.id = times.id;
    entry.started = times.started;
    entry.ended = times.ended;
    entry.elapsedSeconds = meter.elapsedSeconds();
    entry.elapsedText = base::toQString(meter::elapsedText(meter.hours(), meter.minutes(), meter.seconds()));
    entry.costYen = std::llround(meter.totalCost());
    if (meter.targetMinutes() > 0) {
        entry.targetMinutes = int(meter.targetMinutes());
        // Strictly greater: with a 90-minute target, 5400 seconds elapsed is not past it, while
        // 5401 is.
        entry.pastTarget = meter.elapsedSeconds() > meter.targetMinutes() * 60;
        entry.plannedCostYen = std::llround(meter.plannedCost());
    }
    entry.capped = meter.state() == meter::RunState::Capped;
    // Every grade gets its title and cost from the cost table, along with the meeting's largest
    // count and attendee minutes for that grade.
    for (meter::Grade grade : meter::Grade::ascending())
        entry.grades[grade] = {QString::fromStdU16String(meter.costTable().title(grade)), meeting.largestCounts[grade],
                               meeting.attendeeMinutes[grade], double(meter.costTable().cost(grade))};
    return entry;
}

} // namespace record
