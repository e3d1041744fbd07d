#pragma once

// What miltoa-report counts: the meetings of each period (month, ISO week or
// day of their start), their cost and time in total and on average, and how
// many ran past their target; and the table it prints, as text or CSV.

#include "record/meeting_record.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace report {

enum class Grouping { Month, Week, Day };

struct Totals {
    QString period;         // "2026-01", "2026-W02", "2026-01-05"; "合計" for the total
    qint64 meetings = 0;
    qint64 costYen = 0;
    qint64 seconds = 0;     // elapsed seconds as the meter counted them
    qint64 pastTarget = 0;  // meetings that ran past their target

    void add(const record::MeetingRecord& meeting);
    // Averages rounded to the nearest whole yen / second, halves up; 0 for no meetings.
    qint64 averageCostYen() const;
    qint64 averageSeconds() const;

    bool operator==(const Totals&) const = default;
};

struct Summary {
    Grouping grouping = Grouping::Month;
    std::optional<QDate> from; // the filter on the start date, both ends included
    std::optional<QDate> to;
    QList<Totals> periods;     // in date order, only periods with meetings
    Totals total;
};

// The period of a meeting that started on date: the date part as the record
// writes it, so no time-zone conversion happens.
QString periodName(QDate date, Grouping grouping);

// The meetings counted by period, in date order.
Summary summarize(const QList<record::MeetingRecord>& meetings, Grouping grouping,
                  std::optional<QDate> from = std::nullopt, std::optional<QDate> to = std::nullopt);

// "1,234,567": a whole number with thousands separators.
QString groupedNumber(qint64 value);
// "1,234円".
QString yenText(qint64 yen);
// seconds / divisor as hours and minutes, to the nearest minute (halves up):
// "12時間05分", "0時間45分", "1,024時間00分".
QString durationText(qint64 seconds, qint64 divisor = 1);

// "会議の費用（月ごと）" and its kin.
QString reportTitle(Grouping grouping);
// "2026-01-01 から 2026-03-31 まで", "2026-01-01 から", ""; for the title line.
QString rangeText(const Summary& summary);

// The table for a terminal: a title line, the column names, a line per
// period and the total, aligned for a fixed-width font in which kanji take
// two columns. Each line ends in LF.
QString textTable(const Summary& summary);

// The same table as CSV (UTF-8 without a byte order mark, CR LF line ends)
// with plain numbers: yen and seconds.
QByteArray csvTable(const Summary& summary);

// The width of a text in a terminal's columns: East Asian wide and
// full-width characters take two.
int displayWidth(const QString& text);

} // namespace report
