/*
 * Turns a Summary and meeting records into printable texts: grouped numbers, hours and minutes, a
 * column-aligned terminal table, and UTF-8 CSV with a byte order mark and CR LF line ends.
 * textTable first builds every row's cells, then measures each column's widest cell with
 * displayWidth, then pads each cell to that width and joins the cells with two spaces. The total
 * row sits under a dashed rule and planText follows it. The meeting list uses the fixed widths in
 * meetingWidths instead of measured ones. meetingCells feeds both the meeting list's text lines
 * and its CSV lines, so the two agree on their columns.
 */
#include "report/tables.h"

#include "base/text.h"
#include "meter/texts.h"

#include <QStringList>

#include <limits>

namespace report {
namespace {

// Pads with spaces up to width terminal columns, counted by displayWidth so that a kanji takes
// two; right puts the padding in front. A text as wide as width or wider comes back unpadded,
// because qMax stops a negative count: "会議数" (width 6) padded to 8 gets two spaces.
QString padded(const QString& text, int width, bool right)
{
    const QString padding(qMax(0, width - displayWidth(text)), u' ');
    return right ? padding + text : text + padding;
}

} // namespace

QString groupedNumber(qint64 value) { return base::toQString(meter::groupedNumberText(value)); }

QString groupedYen(qint64 yen) { return groupedNumber(yen) + QStringLiteral("円"); }

QString hoursMinutesText(qint64 seconds, qint64 divisor)
{
    // Rounded once, from the exact quotient.
    qint64 minutes = 0;
    // When 60 * divisor would overflow, the seconds are divided by divisor first, truncating, and
    // only that quotient is rounded to minutes; a divisor of zero or below leaves 0 minutes, shown
    // as "0時間00分".
    if (divisor > std::numeric_limits<qint64>::max() / 60)
        minutes = roundedQuotient(seconds / divisor, 60); // no such count of meetings, but no overflow either
    else if (divisor > 0)
        minutes = roundedQuotient(seconds, 60 * divisor);
    // Example: 725 minutes gives 12 hours and 5 left over, shown as "12時間05分" with the minutes
    // padded to two digits.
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
    case Grouping::FiscalYear:
        return QStringLiteral("会議の費用（年度ごと）");
    }
    // Reached only for a Grouping value outside the four cases; the title is then empty.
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

// Walks the UTF-16 units and joins a valid surrogate pair into one code point, so a character
// beyond the BMP is counted once. An unpaired surrogate and anything outside the listed ranges
// count as one column.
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
                          || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)
                          || (c >= 0xA000 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
                          || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
                          || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6)
                          || (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x20000 && c <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}

QString textTable(const Summary& summary)
{
    const QStringList names = {QStringLiteral("期間"),     QStringLiteral("会議数"),     QStringLiteral("費用の合計"),
                               QStringLiteral("平均費用"), QStringLiteral("時間の合計"), QStringLiteral("平均時間"),
                               QStringLiteral("目標超過")};
    // The average time divides by at least 1, so a row with no meetings takes the divisor > 0
    // branch instead of the zero case.
    auto cells = [](const Totals& totals) {
        return QStringList{totals.period,
                           groupedNumber(totals.meetings),
                           groupedYen(totals.costYen),
                           groupedYen(totals.averageCostYen()),
                           hoursMinutesText(totals.seconds),
                           hoursMinutesText(totals.seconds, qMax<qint64>(totals.meetings, 1)),
                           groupedNumber(totals.pastTarget)};
    };

    // The header is a row here so that the column names take part in the widths; rows.last() is
    // always the total.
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
    // The dashed rule spans the columns plus two for each gap: seven columns add 12.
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
    // Skips the header and the total, which are written on their own so that the rule falls
    // between the periods and the total.
    for (qsizetype i = 1; i < rows.size() - 1; ++i)
        text += line(rows[i]);
    text += QString(tableWidth, u'-') + u'\n';
    text += line(rows.last());
    // planText is empty when no meeting holds a planned cost, so the table then ends at the total.
    text += planText(summary.total);
    return text;
}

namespace {

struct MeetingCells {
    QString date, start, elapsed, cost, planned, past, attendees;
};

// plain is true for the CSV: bare numbers without separators or 円, and an empty cell where the
// text shows "-". Attendees add up each grade's largestCount as a double. はい or いいえ appears only
// when the meeting has a target.
MeetingCells meetingCells(const record::MeetingRecord& m, bool plain)
{
    double attendees = 0;
    for (const record::GradeEntry& entry : m.grades)
        attendees += entry.largestCount;
    return {m.started.toString(QStringLiteral("yyyy-MM-dd")),
            m.started.toString(QStringLiteral("HH:mm")),
            QString::fromLatin1(record::durationText(m.elapsedSeconds)),
            plain ? QString::number(m.costYen) : groupedYen(m.costYen),
            m.plannedCostYen ? (plain ? QString::number(*m.plannedCostYen) : groupedYen(*m.plannedCostYen))
                             : (plain ? QString() : QStringLiteral("-")),
            !m.targetMinutes ? (plain ? QString() : QStringLiteral("-"))
            : m.pastTarget   ? QStringLiteral("はい")
                             : QStringLiteral("いいえ"),
            QString::fromLatin1(record::tidyDecimalText(attendees))};
}

// Widths of the seven cells in meetingCells' order; a longer cell is not cut, and padded then
// pushes the later cells to the right.
const int meetingWidths[] = {10, 5, 10, 12, 12, 8, 6};

QString meetingRow(const QStringList& cells)
{
    QStringList parts;
    // Date and start are left-aligned, elapsed time onwards right-aligned.
    for (qsizetype i = 0; i < cells.size(); ++i)
        parts << padded(cells[i], meetingWidths[i], i >= 2);
    return parts.join(QStringLiteral("  ")) + u'\n';
}

} // namespace

QString meetingsHeader()
{
    return meetingRow({QStringLiteral("日付"), QStringLiteral("開始"), QStringLiteral("経過時間"),
                       QStringLiteral("費用"), QStringLiteral("予定コスト"), QStringLiteral("目標超過"),
                       QStringLiteral("出席者")});
}

QString meetingLine(const record::MeetingRecord& meeting)
{
    const MeetingCells c = meetingCells(meeting, false);
    return meetingRow({c.date, c.start, c.elapsed, c.cost, c.planned, c.past, c.attendees});
}

QByteArray meetingsCsvHeader()
{
    // The three bytes are the UTF-8 byte order mark and come before the header; csvTable writes
    // the same mark.
    return QByteArray("\xEF\xBB\xBF")
           + QStringLiteral("日付,開始,経過時間,費用（円）,予定コスト（円）,目標超過,出席者\r\n").toUtf8();
}

QByteArray meetingCsvLine(const record::MeetingRecord& meeting)
{
    const MeetingCells c = meetingCells(meeting, true);
    QByteArray line;
    for (const QString& cell : {c.date, c.start, c.elapsed, c.cost, c.planned, c.past, c.attendees})
        line += csvText(cell) + ',';
    // Every cell got a comma after it; the last one is taken off before the CR LF.
    line.chop(1);
    return line + "\r\n";
}

QString planText(const Totals& total)
{
    if (total.planned == 0)
        return QString();
    // The sign is written on its own and groupedYen gets the size: planned 10,000 and actual 8,500
    // give over = -1,500, shown as "-1,500円".
    const qint64 over = total.actualOfPlannedYen - total.plannedCostYen;
    return QStringLiteral("\n目標を決めた会議 %1 件: 予定コストの合計 %2、実際の費用の合計 %3（予定より %4%5）\n"
                          "目標を超えて続いた時間の合計: %6\n")
        .arg(groupedNumber(total.planned), groupedYen(total.plannedCostYen), groupedYen(total.actualOfPlannedYen),
             over < 0 ? QStringLiteral("-") : QStringLiteral("+"), groupedYen(over < 0 ? -over : over),
             hoursMinutesText(total.secondsPastTarget));
}

QByteArray csvText(const QString& text) { return record::csvField(record::neutralised(text.toUtf8())); }

QByteArray csvTable(const Summary& summary)
{
    QByteArray csv("\xEF\xBB\xBF");
    const QStringList names = {
        QStringLiteral("期間"),           QStringLiteral("会議数"),           QStringLiteral("費用の合計（円）"),
        QStringLiteral("平均費用（円）"), QStringLiteral("時間の合計（秒）"), QStringLiteral("平均時間（秒）"),
        QStringLiteral("目標超過")};
    for (const QString& name : names)
        csv += csvText(name) + (&name == &names.last() ? "\r\n" : ",");
    auto row = [&](const Totals& totals) {
        // Figures go out as plain integers, costs in yen and times in seconds, with the averages
        // taken from Totals.
        csv += csvText(totals.period) + ',' + QByteArray::number(totals.meetings) + ','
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
