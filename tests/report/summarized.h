#pragma once

// The meetings given counted as the report counts what it reads: one tally,
// each meeting added in turn.

#include "record/meeting_record.h"
#include "report/tally.h"

#include <QDate>
#include <QList>

#include <optional>

inline report::Summary summarized(const QList<record::MeetingRecord>& meetings, report::Grouping grouping,
                                  std::optional<QDate> from = std::nullopt, std::optional<QDate> to = std::nullopt)
{
    report::Tally tally(grouping, from, to);
    for (const record::MeetingRecord& meeting : meetings)
        tally.add(meeting);
    return tally.summary();
}
