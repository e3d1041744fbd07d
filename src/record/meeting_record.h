#pragma once

// The meeting record: one line per meeting in
// $XDG_DATA_HOME/miltoa/meetings.csv, appended by both programs and read by
// miltoa-report.
//
// The file is a CSV that a Japanese spreadsheet opens on a double-click:
// UTF-8 with a byte order mark (EF BB BF) at the very start, CR LF line ends,
// fields quoted as RFC 4180 says (a field holding a comma, a double quote, CR
// or LF is put in double quotes and its double quotes are doubled; other
// fields stay bare). The first line names the 35 columns in Japanese:
//
//   エディション, 開始日時, 終了日時, 経過秒数, 経過時間, 費用（円）,
//   目標時間（分）, 目標超過, then for grade 9 down to grade 1:
//   Grade N 役職名, Grade N 最大人数, Grade N 延べ人分
//
// Dates are local time with the UTC offset, to the second
// (2026-01-05T10:00:00+09:00). Whole numbers are plain ASCII digits;
// decimal numbers are written in their shortest plain form (3, 1.5, 0.25:
// no exponent, no separators, no trailing ".0").

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

#include "meter/grade.h"

namespace record {

inline constexpr int kGrades = meter::gradeCount;
// The first version of the file, above, is read still; the programs write
// the second (below). The names of each version end in V1 or V2.
inline constexpr int kColumnsV1 = 8 + 3 * kGrades; // 35

// One grade's part of a meeting.
struct GradeEntry {
    QString title;              // the job title at the time, any text (may be empty)
    double largestCount = 0;    // the largest attendee count seen (counts may be fractional)
    double attendeeMinutes = 0; // the counts charged at each completed minute, summed
    double costPerMinute = 0;   // the cost per minute at the end (second version)

    bool operator==(const GradeEntry&) const = default;
};

struct MeetingRecord {
    QString edition;                  // "full" or "mini"
    QDateTime started;                // when the meeting was first started: local time with its offset
    QDateTime ended;                  // when it ended, the same way
    qint64 elapsedSeconds = 0;        // as the meter counted them
    QString elapsedText;              // as shown: "01時間05分30秒" (the first version; empty from the second)
    qint64 costYen = 0;               // as shown, whole yen
    std::optional<int> targetMinutes; // the target when one was set
    bool pastTarget = false;          // ran past the target; written (and read back) only with a target

    meter::PerGrade<GradeEntry> grades;

    // Written by the second version of the file only (read as empty, none
    // and false from the first).
    int version = 2;                      // the version of the file it was read from
    QString id;                           // a random UUID, lower case, without braces
    std::optional<qint64> plannedCostYen; // the planned cost when a target was set
    bool capped = false;                  // the cap stopped the meeting
    bool interrupted = false;             // the program ended without a clean end (中断)

    GradeEntry& grade(meter::Grade g) { return grades[g]; }
    const GradeEntry& grade(meter::Grade g) const { return grades[g]; }

    // Compares instants (QDateTime's own ==), not how they are written.
    bool operator==(const MeetingRecord&) const = default;
};

// The 35 column names, in file order.
const QStringList& columnNamesV1();

// What a new record file starts with: the byte order mark, the header line
// and CR LF.
QByteArray recordHeaderV1();

// One record as a line of the file, ending in CR LF. started and ended must
// be valid dates; an invalid one is written as an empty field, which the
// reader refuses.
QByteArray formatRecordV1(const MeetingRecord& record);

// A CSV field as RFC 4180 writes it: in double quotes, its double quotes
// doubled, when it holds a comma, a double quote, CR or LF; else as it is.
QByteArray csvField(const QByteArray& field);

// A decimal number in its plain shortest form ("3", "1.5", "0.25"), as the
// record writes counts and attendee-minutes. -0 is written as "0".
QByteArray decimalText(double value);

// A date and time as the record writes it: 2026-01-05T10:00:00+09:00.
QByteArray dateTimeText(const QDateTime& dateTime);

// The second version of the file. The first line names its 49 columns:
//
//   会議ID, エディション, 開始日時, 終了日時, UTCオフセット, 経過秒数,
//   経過時間, 費用（円）, 予定コスト（円）, 目標時間（分）, 目標超過,
//   上限で停止, 中断, then for grade 9 down to grade 1:
//   等級N 役職名, 等級N 1分当たりの人件費（円）, 等級N 最大人数, 等級N 延べ人分
//
// so that a spreadsheet takes its values as they are meant: the start and
// the end are local dates and times (2026-12-13 10:00:00), the end being
// the start plus the time measured on a clock that never goes back, both
// at the start's UTC offset (UTC+09:00, a column of its own); the elapsed
// time is a duration (0:58:12) beside its seconds; numbers are plain, and
// decimal ones carry no binary noise (0.3, not 0.30000000000000004). A text
// field that begins with =, +, -, @, a tab, CR or ' is written with a ' in
// front, so that no spreadsheet takes it for a formula; the reader takes it
// off again. Yes/no columns hold はい or いいえ.
inline constexpr int kColumnsV2 = 13 + 4 * kGrades; // 49

const QStringList& columnNamesV2();
QByteArray recordHeaderV2();
QByteArray formatRecordV2(const MeetingRecord& record);

// A text field as the second version writes it, and as its reader takes it:
// the one guard against formulas, which the report's CSV uses too. A ' of
// the text's own at its start gets one more, so that unneutralised gives
// back every text as it was.
QByteArray neutralised(const QByteArray& text);
QByteArray unneutralised(QByteArrayView field);

// A decimal number with no binary noise: at most 15 significant digits, in
// its plain shortest form (0.1 × 3 is written 0.3).
QByteArray tidyDecimalText(double value);
// 2026-12-13 10:00:00, UTC+09:00, 1:05:30 (hours go past 24: 100:00:00).
QByteArray localDateTimeText(const QDateTime& dateTime);
QByteArray utcOffsetText(int offsetSeconds);
QByteArray durationText(qint64 seconds);
// durationText into out, which has room for 32 bytes, with no allocation;
// its length.
std::size_t writeDurationText(qint64 seconds, char* out);

// A line of the file that could not be read.
struct LineError {
    qsizetype line = 0; // 1-based physical line where the record begins; the header is line 1
    QString reason;     // short, in Japanese

    bool operator==(const LineError&) const = default;
};

} // namespace record
