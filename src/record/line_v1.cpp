// The first version's record: 35 fields, the dates with their offsets
// (2026-01-05T10:00:00+09:00), the elapsed time in words.

#include "record/line_reader.h"

#include <climits>

namespace record {
namespace {

// Grade columns start after these eight. Each grade has three: title, largest count and
// attendee-minutes.
enum Column {
    kEdition,
    kStarted,
    kEnded,
    kElapsedSeconds,
    kElapsedText,
    kCost,
    kTargetMinutes,
    kPastTarget,
    kFirstGrade,
};

QString name(int column) { return columnNamesV1()[column]; }

} // namespace

// Every field of record is set or reset here, because the same record is read into line after
// line. Returns an empty string on success, or else the first reason found.
QString Reader::readV1(const Fields& fields, MeetingRecord& record)
{
    // What the first version does not write.
    record.version = 1;
    record.id.clear();
    record.plannedCostYen.reset();
    record.capped = false;
    record.interrupted = false;
    for (GradeEntry& entry : record.grades)
        entry.costPerMinute = 0;

    const Bytes edition = value(fields, kEdition);
    if (!readEdition(edition, record.edition))
        return QStringLiteral("%1「%2」が full でも mini でもありません").arg(name(kEdition), shown(edition));

    // Each date carries its own offset. Unlike the second version, an end before the start is not
    // refused here.
    for (int column : {kStarted, kEnded}) {
        const Bytes bytes = value(fields, column);
        Instant instant;
        if (!parseInstant(bytes, &instant))
            return QStringLiteral("%1「%2」が日時として読めません").arg(name(column), shown(bytes));
        setInstant(column == kStarted ? record.started : record.ended, instant);
    }

    const Bytes seconds = value(fields, kElapsedSeconds);
    // The seconds take any whole number up to the largest qint64, while the cost is read with
    // parseSignedWhole and so may carry a minus sign.
    if (!parseWhole(seconds, LLONG_MAX, &record.elapsedSeconds))
        return QStringLiteral("%1「%2」が 0 以上の整数ではありません").arg(name(kElapsedSeconds), shown(seconds));
    const Bytes cost = value(fields, kCost);
    if (!parseSignedWhole(cost, &record.costYen))
        return QStringLiteral("%1「%2」が整数ではありません").arg(name(kCost), shown(cost));

    if (!decodeInto(value(fields, kElapsedText), record.elapsedText))
        return QStringLiteral("%1 に UTF-8 として読めないバイトがあります").arg(name(kElapsedText));

    const Bytes target = value(fields, kTargetMinutes);
    const Bytes past = value(fields, kPastTarget);
    // Target and past-target go together. An empty target needs an empty past-target, and a target
    // needs はい or いいえ: for example "30" with an empty past-target is refused.
    if (target.empty()) {
        record.targetMinutes.reset();
        record.pastTarget = false;
        if (!past.empty())
            return QStringLiteral("%1がないのに%2「%3」があります")
                .arg(name(kTargetMinutes), name(kPastTarget), shown(past));
    } else {
        qint64 minutes = 0;
        if (!parseWhole(target, INT_MAX, &minutes))
            return QStringLiteral("%1「%2」が 0 以上の整数ではありません").arg(name(kTargetMinutes), shown(target));
        record.targetMinutes = int(minutes);
        if (past == "はい")
            record.pastTarget = true;
        else if (past == "いいえ")
            record.pastTarget = false;
        else
            return QStringLiteral("%1「%2」が「はい」でも「いいえ」でもありません").arg(name(kPastTarget), shown(past));
    }

    // i = 0 is grade 9 in columns 8–10; i = 8 is grade 1 in columns 32–34. That gives 8 + 3 × 9 =
    // 35 fields.
    for (std::size_t i = 0; i < std::size_t(kGrades); ++i) {
        const int titleColumn = kFirstGrade + 3 * int(i);
        GradeEntry& entry = record.grades[meter::Grade(kGrades - int(i))]; // grade 9 first
        if (!readTitle(knownTitlesV1_[i], fields, titleColumn, false, entry.title))
            return QStringLiteral("%1 に UTF-8 として読めないバイトがあります").arg(name(titleColumn));
        // Largest counts repeat, so they are remembered; attendee-minutes seldom do. Both are read
        // before either is checked, and & keeps both calls without a branch.
        const bool largest = decimalAt(fields, titleColumn + 1, false, true, &entry.largestCount);
        const bool minutes = decimalAt(fields, titleColumn + 2, false, false, &entry.attendeeMinutes);
        if (!(largest & minutes)) [[unlikely]] {
            // The reason names the first column that failed: the largest count if it did, else the
            // minutes.
            const int column = titleColumn + (largest ? 2 : 1);
            return QStringLiteral("%1「%2」が 0 以上の数ではありません")
                .arg(name(column), shown(value(fields, column)));
        }
    }
    return QString();
}

} // namespace record
