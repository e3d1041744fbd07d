#include "report/meeting_check.h"

#include "base/text.h"
#include "meter/meter.h"
#include "meter/texts.h"

#include <QDate>
#include <QStringView>

#include <cmath>

namespace report {
namespace {

static_assert(kMostCostYen == qint64(meter::Meter::costCap));

// The longest a meeting can have run: the meter counts a second a tick, so
// no longer than from the first to the last moment a date in the record can
// name (0001-01-01T00:00:00+23:59 to 9999-12-31T23:59:59-23:59).
qint64 longestSeconds()
{
    static const qint64 seconds = (QDate(9999, 12, 31).toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1) * 86400
                                  + 2 * (23 * 3600 + 59 * 60);
    return seconds;
}

// Whether text is what the meter shows for the seconds (0 or more):
// "01時間05分30秒".
bool isElapsedText(QStringView text, qint64 seconds)
{
    char16_t expected[meter::elapsedTextRoom];
    const std::size_t length = meter::writeElapsedText(seconds / 3600, int(seconds / 60 % 60), int(seconds % 60),
                                                       expected);
    return text == QStringView(expected, qsizetype(length));
}

QString shown(double value) { return base::shortenedForMessage(QString::fromLatin1(record::decimalText(value))); }

} // namespace

QString meterCannotWrite(const record::MeetingRecord& meeting)
{
    if (meeting.costYen > kMostCostYen)
        return QStringLiteral("費用（円）「%1」がメーターの上限の 999,999 円を超えています").arg(meeting.costYen);
    if (meeting.elapsedSeconds > longestSeconds())
        return QStringLiteral("経過秒数「%1」が記録の日付で表せる長さ（0001 年から 9999 年まで）を超えています")
            .arg(meeting.elapsedSeconds);
    // (The second version's H:MM:SS is checked against the seconds as it is read.)
    if (meeting.version == 1 && !isElapsedText(meeting.elapsedText, meeting.elapsedSeconds))
        return QStringLiteral("経過時間「%1」が経過秒数 %2 と合いません")
            .arg(meeting.elapsedText.left(40))
            .arg(meeting.elapsedSeconds);
    // The target goes up and down in 15-minute steps, and is recorded only
    // when it is set.
    if (meeting.targetMinutes && (*meeting.targetMinutes <= 0 || *meeting.targetMinutes % 15 != 0))
        return QStringLiteral("目標時間（分）「%1」が 15 分刻みの 15 分以上ではありません").arg(*meeting.targetMinutes);
    // Every charged minute adds each grade's count at that minute, which is
    // at most the largest count seen; a minute is charged as the elapsed
    // time passes it. The sum of many additions may come out a few units in
    // the last place above the product.
    const qint64 minutes = meeting.elapsedSeconds / 60;
    for (meter::Grade grade : meter::Grade::descending()) {
        const record::GradeEntry& entry = meeting.grade(grade);
        const double most = entry.largestCount * double(minutes);
        if (entry.attendeeMinutes > most + most * double(minutes + 1) * 0x1p-52) {
            return QStringLiteral("Grade %1 延べ人分「%2」が Grade %1 最大人数 %3 × 経過 %4 分を超えています")
                .arg(QString::number(grade.number()), shown(entry.attendeeMinutes), shown(entry.largestCount),
                     QString::number(minutes));
        }
    }
    return QString();
}

} // namespace report
