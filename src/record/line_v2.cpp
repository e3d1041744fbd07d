// The second version's record: 49 fields, a meeting's id, local dates and
// times beside their UTC offset, each grade's cost per minute, texts
// guarded against formulas.

#include "record/line_reader.h"

#include <climits>

namespace record {
namespace {

enum Column {
    kId,
    kEdition,
    kStarted,
    kEnded,
    kOffset,
    kElapsedSeconds,
    kElapsedText,
    kCost,
    kPlannedCost,
    kTargetMinutes,
    kPastTarget,
    kCapped,
    kInterrupted,
    kFirstGrade,
};

} // namespace

// Fills record from the 49 fields: the id, the edition, start and end against one offset, the
// duration checked against the seconds, the costs, the flags and then each grade. Returns an empty
// string on success, or else the first reason.
QString Reader::readV2(const Fields& fields, MeetingRecord& record)
{
    const auto nameOf = [](int column) { return columnNamesV2()[column]; };
    // Reads a はい/いいえ column into *yes. It returns an empty string when that works, and a reason
    // otherwise.
    const auto yesNo = [&](int column, bool* yes) {
        const Bytes bytes = value(fields, column);
        if (bytes == "はい")
            *yes = true;
        else if (bytes == "いいえ")
            *yes = false;
        else
            return QStringLiteral("%1「%2」が「はい」でも「いいえ」でもありません").arg(nameOf(column), shown(bytes));
        return QString();
    };
    record.version = 2;

    // The id must pass isUuid before any of its bytes are copied, one QChar per byte.
    const Bytes id = value(fields, kId);
    if (!isUuid(id))
        return QStringLiteral("%1「%2」が UUID ではありません").arg(nameOf(kId), shown(id));
    // Written over the id read before: no new allocation for each line
    // (but where someone keeps a copy of that one).
    record.id.resize(qsizetype(id.size()));
    QChar* idChars = record.id.data();
    for (std::size_t i = 0; i < id.size(); ++i)
        idChars[i] = QLatin1Char(id[i]);

    // Neither edition's name is written neutralised.
    const Bytes edition = value(fields, kEdition);
    // Edition is compared as written. The message shows the unneutralised bytes, so a field
    // written with a leading apostrophe is quoted as the user's text.
    if (!readEdition(edition, record.edition)) {
        const QByteArray written = unneutralised(edition);
        return QStringLiteral("%1「%2」が full でも mini でもありません")
            .arg(nameOf(kEdition), shown(Bytes(written.data(), std::size_t(written.size()))));
    }

    // Both times are read against the same offset column. The record's instants are set only after
    // both have parsed and the end is not before the start, compared in milliseconds.
    const Bytes offset = value(fields, kOffset);
    Instant instants[2];
    for (int column : {kStarted, kEnded}) {
        const Bytes bytes = value(fields, column);
        if (!parseLocalDateTime(bytes, offset, &instants[column == kEnded]))
            return QStringLiteral("%1「%2」（%3「%4」）が日時として読めません")
                .arg(nameOf(column), shown(bytes), nameOf(kOffset), shown(offset));
    }
    if (instants[1].msecs < instants[0].msecs)
        return QStringLiteral("%1が%2より前です").arg(nameOf(kEnded), nameOf(kStarted));
    setInstant(record.started, instants[0]);
    setInstant(record.ended, instants[1]);

    const Bytes seconds = value(fields, kElapsedSeconds);
    if (!parseWhole(seconds, LLONG_MAX, &record.elapsedSeconds))
        return QStringLiteral("%1「%2」が 0 以上の整数ではありません").arg(nameOf(kElapsedSeconds), shown(seconds));
    // H:MM:SS of the seconds, written out here without allocating.
    const Bytes duration = value(fields, kElapsedText);
    char expected[32];
    if (duration != Bytes(expected, writeDurationText(record.elapsedSeconds, expected)))
        return QStringLiteral("%1「%2」が%3と合いません")
            .arg(nameOf(kElapsedText), shown(duration), nameOf(kElapsedSeconds));
    record.elapsedText.clear(); // the first version's words for it

    // The cost is required, but the planned cost may be empty, and then it is reset.
    for (int column : {kCost, kPlannedCost}) {
        const Bytes bytes = value(fields, column);
        qint64 yen = 0;
        if (column == kPlannedCost && bytes.empty()) {
            record.plannedCostYen.reset();
            continue;
        }
        if (!parseSignedWhole(bytes, &yen))
            return QStringLiteral("%1「%2」が整数ではありません").arg(nameOf(column), shown(bytes));
        if (column == kCost)
            record.costYen = yen;
        else
            record.plannedCostYen = yen;
    }

    const Bytes target = value(fields, kTargetMinutes);
    const Bytes past = value(fields, kPastTarget);
    // A planned cost needs a target. With no target, a past-target or a planned cost is refused;
    // the reason names the past-target when it is present, and the planned cost otherwise.
    if (target.empty()) {
        record.targetMinutes.reset();
        record.pastTarget = false;
        if (!past.empty() || record.plannedCostYen)
            return QStringLiteral("%1がないのに%2があります")
                .arg(nameOf(kTargetMinutes), nameOf(past.empty() ? kPlannedCost : kPastTarget));
    } else {
        qint64 minutes = 0;
        if (!parseWhole(target, INT_MAX, &minutes))
            return QStringLiteral("%1「%2」が 0 以上の整数ではありません").arg(nameOf(kTargetMinutes), shown(target));
        record.targetMinutes = int(minutes);
        if (const QString reason = yesNo(kPastTarget, &record.pastTarget); !reason.isEmpty())
            return reason;
    }
    if (const QString reason = yesNo(kCapped, &record.capped); !reason.isEmpty())
        return reason;
    if (const QString reason = yesNo(kInterrupted, &record.interrupted); !reason.isEmpty())
        return reason;

    // i = 0 is grade 9 in columns 13–16; i = 8 is grade 1 in columns 45–48. That gives 13 + 4 × 9
    // = 49 fields.
    for (int i = 0; i < kGrades; ++i) {
        const int titleColumn = kFirstGrade + 4 * i;
        GradeEntry& entry = record.grades[meter::Grade(kGrades - i)]; // grade 9 first
        if (!readTitle(knownTitlesV2_[std::size_t(i)], fields, titleColumn, true, entry.title))
            return QStringLiteral("%1 に UTF-8 として読めないバイトがあります").arg(nameOf(titleColumn));
        // Only the cost per minute may be negative. Cost and largest count are remembered;
        // attendee-minutes are not.
        const bool cost = decimalAt(fields, titleColumn + 1, true, true, &entry.costPerMinute);
        const bool largest = decimalAt(fields, titleColumn + 2, false, true, &entry.largestCount);
        const bool minutes = decimalAt(fields, titleColumn + 3, false, false, &entry.attendeeMinutes);
        if (!(cost & largest & minutes)) [[unlikely]] {
            // Picks the first column that failed. "0 以上の" is added only when the cost passed,
            // because only the count and minutes must be non-negative.
            const int column = titleColumn + (!cost ? 1 : !largest ? 2 : 3);
            return QStringLiteral("%1「%2」が%3数ではありません")
                .arg(nameOf(column), shown(value(fields, column)), cost ? QStringLiteral("0 以上の") : QString());
        }
    }
    return QString();
}

} // namespace record
