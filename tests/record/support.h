#pragma once

// What the record tests share: sample meetings, a way to print them, and
// the reading of a whole file.

#include "record/meeting_record.h"
#include "record/record_stream.h"

#include <QMetaType>
#include <QTest>
#include <QTimeZone>

namespace support {

inline QDateTime at(int year, int month, int day, int hour, int minute, int second, int offsetMinutes = 9 * 60)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::OffsetFromUTC, offsetMinutes * 60);
}

// The sample of the format's description: a full-edition meeting of an hour
// and five and a half minutes, past its one-hour target.
inline record::MeetingRecord sampleMeeting()
{
    record::MeetingRecord m;
    m.edition = QStringLiteral("full");
    m.started = at(2026, 1, 5, 10, 0, 0);
    m.ended = at(2026, 1, 5, 11, 5, 30);
    m.elapsedSeconds = 3930;
    m.elapsedText = QStringLiteral("01時間05分30秒");
    m.costYen = 12345;
    m.targetMinutes = 60;
    m.pastTarget = true;
    const char16_t* titles[] = {u"役員", u"本部長", u"部長",     u"次長",    u"課長",
                                u"係長", u"主任",   u"一般社員", u"新入社員"};
    for (int i = 0; i < record::kGrades; ++i)
        m.grades[meter::Grade(9 - int(i))].title = QString::fromUtf16(titles[i]);
    m.grade(meter::Grade(9)) = {QStringLiteral("役員"), 1, 65};
    m.grade(meter::Grade(7)) = {QStringLiteral("部長"), 1.5, 97.5};
    m.grade(meter::Grade(3)) = {QStringLiteral("主任"), 3, 120.25};
    m.grade(meter::Grade(1)) = {QStringLiteral("新入社員"), 0.25, 16};
    return m;
}

// The sample meeting as the second version of the file has it: with an id,
// a planned cost and each grade's cost per minute.
inline record::MeetingRecord sampleMeetingV2()
{
    record::MeetingRecord m = sampleMeeting();
    m.id = QStringLiteral("0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a10");
    m.plannedCostYen = 11400;
    const int costs[] = {200, 150, 120, 105, 90, 75, 65, 55, 45};
    for (int i = 0; i < record::kGrades; ++i)
        m.grades[meter::Grade(9 - i)].costPerMinute = costs[i];
    // As the reader gives it back: the elapsed time as H:MM:SS alone.
    m.elapsedText.clear();
    return m;
}

// A mini-edition meeting without a target, every count zero.
inline record::MeetingRecord plainMeeting()
{
    record::MeetingRecord m;
    m.edition = QStringLiteral("mini");
    m.started = at(2026, 3, 2, 9, 15, 0);
    m.ended = at(2026, 3, 2, 9, 45, 7);
    m.elapsedSeconds = 1800;
    m.elapsedText = QStringLiteral("00時間30分00秒");
    m.costYen = 0;
    for (int grade = 9; grade >= 1; --grade)
        m.grade(meter::Grade(grade)).title = QStringLiteral("T%1").arg(grade);
    return m;
}

// What the record's reader makes of a whole file: the records and the lines
// skipped, each in file order.
struct Reading {
    QList<record::MeetingRecord> records;
    QList<record::LineError> errors;
};

inline Reading readRecords(QByteArrayView fileBytes)
{
    Reading reading;
    record::RecordStream stream([&](const record::MeetingRecord& m, qsizetype) { reading.records.append(m); },
                                [&](const record::LineError& error) { reading.errors.append(error); });
    stream.feed(fileBytes);
    stream.finish();
    return reading;
}

// "full 2026-01-05T10:00:00+09:00 12345円 ..." for failure messages.
inline QString describe(const record::MeetingRecord& m)
{
    return QString::fromUtf8(record::formatRecordV1(m)).trimmed();
}

} // namespace support

Q_DECLARE_METATYPE(record::MeetingRecord)

namespace record {

inline char* toString(const MeetingRecord& m) { return QTest::toString(support::describe(m)); }

} // namespace record
