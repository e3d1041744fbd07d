#pragma once

// Six meetings whose counts per month, ISO week and day are worked out by
// hand in the tests. They sit on the edges: ISO weeks that straddle a year,
// offsets in which the start would fall on another date, a past flag
// without a target (which does not count), halves in the averages.

#include "record/meeting_record.h"

#include <QList>

namespace known {

inline record::MeetingRecord meeting(int year, int month, int day, int hour, int minute, int offsetMinutes,
                                     qint64 cost, qint64 seconds, std::optional<int> target, bool past)
{
    record::MeetingRecord m;
    m.version = 1; // as the first version writes it: the elapsed time in words
    m.edition = QStringLiteral("full");
    m.started = QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::OffsetFromUTC, offsetMinutes * 60);
    m.ended = m.started.addSecs(seconds);
    m.elapsedSeconds = seconds;
    m.elapsedText = QStringLiteral("%1時間%2分%3秒")
                        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    m.costYen = cost;
    m.targetMinutes = target;
    m.pastTarget = past;
    for (int grade = 9; grade >= 1; --grade)
        m.grade(meter::Grade(grade)).title = QStringLiteral("T%1").arg(grade);
    return m;
}

//   start (as written)          cost   seconds target past  month    ISO week
// A 2025-12-29 09:00 +09:00     1000    600    15     no    2025-12  2026-W01
// B 2026-01-04 23:30 -05:00     2500   3601    60     yes   2026-01  2026-W01 (in Japan already 01-05, W02)
// C 2026-01-05 00:10 +09:00      333     59    -      (yes) 2026-01  2026-W02 (in UTC still 01-04, W01)
// D 2026-12-31 10:00 +00:00       10     30    15     no    2026-12  2026-W53
// E 2027-01-01 10:00 +09:00        5     90    15     yes   2027-01  2026-W53
// F 2027-01-04 10:00 +09:00        7     45    -      no    2027-01  2027-W01
inline QList<record::MeetingRecord> meetings()
{
    return {
        meeting(2025, 12, 29, 9, 0, 9 * 60, 1000, 600, 15, false),
        meeting(2026, 1, 4, 23, 30, -5 * 60, 2500, 3601, 60, true),
        meeting(2026, 1, 5, 0, 10, 9 * 60, 333, 59, std::nullopt, true),
        meeting(2026, 12, 31, 10, 0, 0, 10, 30, 15, false),
        meeting(2027, 1, 1, 10, 0, 9 * 60, 5, 90, 15, true),
        meeting(2027, 1, 4, 10, 0, 9 * 60, 7, 45, std::nullopt, false),
    };
}

// The record file holding them, as the programs write it.
inline QByteArray file()
{
    QByteArray bytes = record::recordHeader();
    for (const record::MeetingRecord& m : meetings())
        bytes += record::formatRecord(m);
    return bytes;
}

} // namespace known
