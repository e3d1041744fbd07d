#pragma once

// Six meetings whose counts per month, ISO week and day are worked out by
// hand in the tests. They sit on the edges: ISO weeks that straddle a year,
// offsets in which the start would fall on another date, a past flag
// without a target (which does not count), halves in the averages.

#include "record/meeting_record.h"

#include <QByteArrayList>
#include <QList>
#include <QString>

namespace known {

inline record::MeetingRecord meeting(int year, int month, int day, int hour, int minute, int offsetMinutes, qint64 cost,
                                     qint64 seconds, std::optional<int> target, bool past)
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

// A meeting as the record's second version holds it, with the id given:
// the same figures, each grade's cost per minute 100.5.
inline record::MeetingRecord secondVersion(record::MeetingRecord m, const QString& id)
{
    m.version = 2;
    m.elapsedText.clear();
    m.id = id;
    for (meter::Grade grade : meter::Grade::descending())
        m.grade(grade).costPerMinute = 100.5;
    return m;
}

// The id of meeting number n of a made-up record: a different one for
// every n below 2^48, spread over the last twelve digits.
inline QString numberedId(quint64 n)
{
    return QStringLiteral("0f8c1a52-5d0e-4b8e-9a57-%1")
        .arg((n * 0x9E3779B9ULL) & 0xFFFFFFFFFFFFULL, 12, 16, QLatin1Char('0'));
}

// A record of the second version of at least atLeast bytes, with the bytes
// given placed so that the file's middle falls on their tenth byte: before
// and after them, made-up meetings numbered from 0, each with an id of its
// own (numberedId) and a cost of 1,000円 and its number's rest by 977,
// on days of 2026.
struct LargeRecord {
    QByteArray bytes;
    qint64 madeUp = 0;        // the made-up meetings
    qint64 madeUpCostYen = 0; // their costs together
    qsizetype line = 0;       // the line the bytes given begin on
};

inline LargeRecord largeRecordV2(qint64 atLeast, const QByteArray& atTheMiddle)
{
    // Meeting n; pad: the job title of grade 1, so many x, to make up the size.
    const auto madeUp = [](qint64 n, int pad = 0) {
        record::MeetingRecord m = secondVersion(
            meeting(2026, int(1 + n % 12), int(1 + n % 28), 10, 0, 9 * 60, 1000 + n % 977, 1800, 30, false),
            numberedId(quint64(n)));
        if (pad > 0)
            m.grade(meter::Grade(1)).title = QString(pad, u'x');
        return record::formatRecordV2(m);
    };
    // Made once for every record asked for.
    static QByteArrayList lines;
    const auto line = [&](qint64 n) -> const QByteArray& {
        while (lines.size() <= n)
            lines << madeUp(lines.size());
        return lines[n];
    };
    LargeRecord large;
    large.bytes = record::recordHeaderV2();
    large.bytes.reserve(atLeast + atTheMiddle.size() + 4096);
    const auto add = [&](int pad = 0) {
        large.bytes += pad > 0 ? madeUp(large.madeUp, pad) : line(large.madeUp);
        large.madeUpCostYen += 1000 + large.madeUp % 977;
        ++large.madeUp;
    };
    while (large.bytes.size() < atLeast / 2)
        add();
    const qsizetype start = large.bytes.size();
    large.line = large.bytes.count('\n') + 1;
    large.bytes += atTheMiddle;
    const qsizetype total = 2 * (start + 10);
    while (total - large.bytes.size() > 2 * line(large.madeUp).size() + 10)
        add();
    // The last one's title ("T1" as made) as long as what is left wants.
    add(int(total - large.bytes.size() - line(large.madeUp).size() + 2));
    Q_ASSERT(large.bytes.size() == total);
    return large;
}

// Meeting A of the known six as the record's second version holds it, with
// the cost and the id given, on the day given.
inline record::MeetingRecord meetingV2(qint64 cost, const QString& id, QDate day = QDate(2027, 6, 15))
{
    record::MeetingRecord m = secondVersion(meetings().first(), id);
    m.costYen = cost;
    m.started.setDate(day);
    m.ended = m.started.addSecs(m.elapsedSeconds);
    return m;
}

// A record of the second version holding the meetings, and its lines alone.
inline QByteArray recordV2(const QList<record::MeetingRecord>& meetings)
{
    QByteArray bytes = record::recordHeaderV2();
    for (const record::MeetingRecord& m : meetings)
        bytes += record::formatRecordV2(m);
    return bytes;
}

inline QByteArray linesV2(const QList<record::MeetingRecord>& meetings)
{
    return recordV2(meetings).mid(record::recordHeaderV2().size());
}

// What the report says of a copy whose fields differ from the one counted.
inline QString conflict(const QString& counted, qsizetype countedLine, const QString& other, qsizetype otherLine,
                        const QString& id)
{
    return QStringLiteral("「%1」の %2 行目と「%3」の %4 行目は同じ会議ID（%5）の会議ですが、中身が違います。"
                          "先にある「%1」の %2 行目の方を数えました")
        .arg(counted, QString::number(countedLine), other, QString::number(otherLine), id);
}

// The record file holding them, as the programs write it.
inline QByteArray file()
{
    QByteArray bytes = record::recordHeaderV1();
    for (const record::MeetingRecord& m : meetings())
        bytes += record::formatRecordV1(m);
    return bytes;
}

} // namespace known
