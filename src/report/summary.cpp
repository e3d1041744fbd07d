#include "report/summary.h"

#include "meter/texts.h"

#include <QStringList>

#include <map>

namespace report {
namespace {

// A number to sort the periods by, in date order.
qint64 periodKey(QDate date, Grouping grouping)
{
    switch (grouping) {
    case Grouping::Month:
        return qint64(date.year()) * 100 + date.month();
    case Grouping::Week: {
        int weekYear = 0;
        const int week = date.weekNumber(&weekYear);
        return qint64(weekYear) * 100 + week;
    }
    case Grouping::Day:
        return date.toJulianDay();
    }
    return 0;
}

// Rounds numerator / denominator to the nearest whole number, halves up
// (both positive).
qint64 roundedQuotient(qint64 numerator, qint64 denominator)
{
    return (2 * numerator + denominator) / (2 * denominator);
}

QString padded(const QString& text, int width, bool right)
{
    const QString padding(qMax(0, width - displayWidth(text)), u' ');
    return right ? padding + text : text + padding;
}

QByteArray csvField(const QString& text) { return record::csvField(text.toUtf8()); }

} // namespace

void Totals::add(const record::MeetingRecord& meeting)
{
    ++meetings;
    costYen += meeting.costYen;
    seconds += meeting.elapsedSeconds;
    if (meeting.targetMinutes && meeting.pastTarget)
        ++pastTarget;
}

qint64 Totals::averageCostYen() const
{
    return meetings > 0 ? roundedQuotient(costYen, meetings) : 0;
}

qint64 Totals::averageSeconds() const
{
    return meetings > 0 ? roundedQuotient(seconds, meetings) : 0;
}

QString periodName(QDate date, Grouping grouping)
{
    switch (grouping) {
    case Grouping::Month:
        return date.toString(QStringLiteral("yyyy-MM"));
    case Grouping::Week: {
        int weekYear = 0;
        const int week = date.weekNumber(&weekYear);
        return QStringLiteral("%1-W%2").arg(weekYear, 4, 10, QLatin1Char('0')).arg(week, 2, 10, QLatin1Char('0'));
    }
    case Grouping::Day:
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return QString();
}

Summary summarize(const QList<record::MeetingRecord>& meetings, Grouping grouping, std::optional<QDate> from,
                  std::optional<QDate> to)
{
    Summary summary;
    summary.grouping = grouping;
    summary.from = from;
    summary.to = to;
    summary.total.period = QStringLiteral("合計");

    std::map<qint64, Totals> byPeriod;
    for (const record::MeetingRecord& meeting : meetings) {
        // The date as written: started carries the offset it was written with.
        const QDate date = meeting.started.date();
        if ((from && date < *from) || (to && date > *to))
            continue;
        Totals& totals = byPeriod[periodKey(date, grouping)];
        if (totals.meetings == 0)
            totals.period = periodName(date, grouping);
        totals.add(meeting);
        summary.total.add(meeting);
    }
    summary.periods.reserve(qsizetype(byPeriod.size()));
    for (auto& [key, totals] : byPeriod)
        summary.periods.append(std::move(totals));
    return summary;
}

QString groupedNumber(qint64 value) { return QString::fromStdU16String(meter::groupedNumberText(value)); }

QString yenText(qint64 yen)
{
    return groupedNumber(yen) + QStringLiteral("円");
}

QString durationText(qint64 seconds, qint64 divisor)
{
    const qint64 minutes = divisor > 0 ? roundedQuotient(seconds, 60 * divisor) : 0;
    return groupedNumber(minutes / 60) + QStringLiteral("時間")
        + QStringLiteral("%1分").arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString reportTitle(Grouping grouping)
{
    switch (grouping) {
    case Grouping::Month:
        return QStringLiteral("会議の費用（月ごと）");
    case Grouping::Week:
        return QStringLiteral("会議の費用（週ごと）");
    case Grouping::Day:
        return QStringLiteral("会議の費用（日ごと）");
    }
    return QString();
}

QString rangeText(const Summary& summary)
{
    QStringList parts;
    if (summary.from)
        parts << summary.from->toString(Qt::ISODate) + QStringLiteral(" から");
    if (summary.to)
        parts << summary.to->toString(Qt::ISODate) + QStringLiteral(" まで");
    return parts.join(u' ');
}

int displayWidth(const QString& text)
{
    int width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // East Asian Wide and Fullwidth blocks.
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF)
            || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
            || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
            || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F)
            || (c >= 0x20000 && c <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}

QString textTable(const Summary& summary)
{
    const QStringList names = {QStringLiteral("期間"),       QStringLiteral("会議数"),   QStringLiteral("費用の合計"),
                               QStringLiteral("平均費用"),   QStringLiteral("時間の合計"), QStringLiteral("平均時間"),
                               QStringLiteral("目標超過")};
    auto cells = [](const Totals& totals) {
        return QStringList{totals.period,
                           groupedNumber(totals.meetings),
                           yenText(totals.costYen),
                           yenText(totals.averageCostYen()),
                           durationText(totals.seconds),
                           durationText(totals.seconds, qMax<qint64>(totals.meetings, 1)),
                           groupedNumber(totals.pastTarget)};
    };

    QList<QStringList> rows{names};
    for (const Totals& totals : summary.periods)
        rows << cells(totals);
    rows << cells(summary.total);

    QList<int> widths(names.size(), 0);
    for (const QStringList& row : rows)
        for (qsizetype column = 0; column < row.size(); ++column)
            widths[column] = qMax(widths[column], displayWidth(row[column]));
    int tableWidth = 0;
    for (int width : widths)
        tableWidth += width;
    tableWidth += 2 * int(widths.size() - 1);

    auto line = [&](const QStringList& row) {
        QStringList parts;
        for (qsizetype column = 0; column < row.size(); ++column)
            parts << padded(row[column], widths[column], column > 0);
        return parts.join(QStringLiteral("  ")) + u'\n';
    };

    const QString range = rangeText(summary);
    QString text = reportTitle(summary.grouping) + (range.isEmpty() ? QString() : u' ' + range) + u'\n';
    text += line(names);
    for (qsizetype i = 1; i < rows.size() - 1; ++i)
        text += line(rows[i]);
    text += QString(tableWidth, u'-') + u'\n';
    text += line(rows.last());
    return text;
}

QByteArray csvTable(const Summary& summary)
{
    QByteArray csv = QStringLiteral("期間,会議数,費用の合計（円）,平均費用（円）,時間の合計（秒）,平均時間（秒）,目標超過")
                         .toUtf8()
        + "\r\n";
    auto row = [&](const Totals& totals) {
        csv += csvField(totals.period) + ',' + QByteArray::number(totals.meetings) + ','
            + QByteArray::number(totals.costYen) + ',' + QByteArray::number(totals.averageCostYen()) + ','
            + QByteArray::number(totals.seconds) + ',' + QByteArray::number(totals.averageSeconds()) + ','
            + QByteArray::number(totals.pastTarget) + "\r\n";
    };
    for (const Totals& totals : summary.periods)
        row(totals);
    row(summary.total);
    return csv;
}

} // namespace report
