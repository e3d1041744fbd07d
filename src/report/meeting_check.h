#pragma once

// What the meter can write into the record, and so what a line of the
// record can hold: a line whose values no meeting on the meter could have
// given (a cost past the meter's cap, an elapsed time whose two columns do
// not agree, a target off the 15-minute steps, more attendee-minutes than
// the largest count could have been charged for) was made or changed by
// other hands, and is skipped like a line that cannot be read, rather than
// counted.

#include "record/meeting_record.h"

#include <QString>

namespace report {

// The most a meeting can cost: the meter stops at 999,999円. There is no
// least: a cost table may hold negative costs, and the counts have no cap.
inline constexpr qint64 kMostCostYen = 999999;

// Why the meter cannot have written the meeting, in Japanese, naming the
// column; empty when it can.
QString meterCannotWrite(const record::MeetingRecord& meeting);

} // namespace report
