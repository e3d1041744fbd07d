#pragma once

// What miltoa-report prints: the texts of its numbers, the table of the
// periods as text or CSV, and the list of the meetings.

#include "record/meeting_record.h"
#include "report/calendar.h"
#include "report/summary.h"

#include <QByteArray>
#include <QString>

namespace report {

// "1,234,567": a whole number with thousands separators.
QString groupedNumber(qint64 value);
// "1,234円": whole yen with thousands separators, exact to 64 bits (where
// meter::yenText rounds a double).
QString groupedYen(qint64 yen);
// seconds / divisor as hours and minutes, to the nearest minute (halves up):
// "12時間05分", "0時間45分", "1,024時間00分" (the meter's elapsedText shows
// seconds too, the record's durationText is 12:05:30).
QString hoursMinutesText(qint64 seconds, qint64 divisor = 1);

// "会議の費用（月ごと）" and its kin.
QString reportTitle(Grouping grouping);
// "2026-01-01 から 2026-03-31 まで", "2026-01-01 から", ""; for the title line.
QString rangeText(const Summary& summary);

// The table for a terminal: a title line, the column names, a line per
// period and the total, aligned for a fixed-width font in which kanji take
// two columns. Each line ends in LF.
QString textTable(const Summary& summary);

// One meeting as --meetings lists it: its date and start as the record
// writes them, its elapsed time, cost, planned cost (or "-"), whether it
// ran past its target (はい, いいえ, or "-" without one) and its attendees
// (the largest counts of the grades added up). The text line is aligned
// under meetingsHeader; the CSV's come after meetingsCsvHeader (BOM, CR LF).
QString meetingsHeader();
QString meetingLine(const record::MeetingRecord& meeting);
QByteArray meetingsCsvHeader();
QByteArray meetingCsvLine(const record::MeetingRecord& meeting);

// Planned against actual: for the meetings whose record holds a planned
// cost, how many, the two sums and the difference, and the time all the
// meetings with a target ran past it; two lines after an empty one, or
// nothing when no meeting holds a planned cost (records of the first
// version hold none). The text table ends with it.
QString planText(const Totals& total);

// The same table as CSV for a spreadsheet: UTF-8 with a byte order mark
// (without it, Excel in Japanese reads the file as code page 932), CR LF
// line ends, plain numbers (yen and seconds), and every text field through
// csvText.
QByteArray csvTable(const Summary& summary);

// A text field of the report's CSV: neutralised as the record's text fields
// are (record::neutralised: one that begins with =, +, -, @, a tab, a CR or
// ' gets a ' in front), so that a spreadsheet never takes it for a formula;
// then quoted as RFC 4180 says where needed. The report's own texts (period
// names, dates, times, durations, はい and いいえ) never begin with ', so the
// ' the record adds for its reader to take off again never shows here.
QByteArray csvText(const QString& text);

// The width of a text in a terminal's columns: East Asian wide and
// full-width characters take two.
int displayWidth(const QString& text);

} // namespace report
