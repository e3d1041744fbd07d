/*
 * Builds each version's column names and header, and turns a MeetingRecord into one CSV line of
 * either version. It also holds the helpers both sides share: quoting, guarding text against
 * formulas and undoing it, and writing numbers, dates, offsets and durations. The second version's
 * reading checks its fields against these same names, unneutralised and writeDurationText, so a
 * change to any writer must be matched there. Each line's fields run in header order, grade 9
 * first, and the line ends in CR LF.
 */
#include "record/meeting_record.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace record {
namespace {

QStringList makeColumnNames()
{
    // Eight fixed names, then three per grade from 9 down: 8 + 27 = 35, the first version's count.
    QStringList names = {
        QStringLiteral("エディション"),   QStringLiteral("開始日時"), QStringLiteral("終了日時"),
        QStringLiteral("経過秒数"),       QStringLiteral("経過時間"), QStringLiteral("費用（円）"),
        QStringLiteral("目標時間（分）"), QStringLiteral("目標超過"),
    };
    for (int grade = kGrades; grade >= 1; --grade) {
        names << QStringLiteral("Grade %1 役職名").arg(grade) << QStringLiteral("Grade %1 最大人数").arg(grade)
              << QStringLiteral("Grade %1 延べ人分").arg(grade);
    }
    return names;
}

// Appends the field, after a comma unless it is the line's first.
void appendField(QByteArray& line, const QByteArray& field, bool first = false)
{
    if (!first)
        line += ',';
    line += csvField(field);
}

void appendTwoDigits(QByteArray& out, int value)
{
    out += char('0' + value / 10);
    out += char('0' + value % 10);
}

// The byte order mark, the column names and CR LF.
QByteArray headerOf(const QStringList& names)
{
    // A UTF-8 byte order mark comes before the names, and CR LF ends the header as it ends each
    // record line.
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += names.join(u',').toUtf8();
    bytes += "\r\n";
    return bytes;
}

} // namespace

QByteArray csvField(const QByteArray& field)
{
    // A field is quoted only when it holds a comma, quote, CR or LF, and its quotes are then
    // doubled: a"b becomes "a""b".
    for (char c : field)
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return '"' + QByteArray(field).replace("\"", "\"\"") + '"';
    return field;
}

const QStringList& columnNamesV1()
{
    // Built once, on the first call; the same list is returned every time after that.
    static const QStringList names = makeColumnNames();
    return names;
}

QByteArray recordHeaderV1() { return headerOf(columnNamesV1()); }

QByteArray decimalText(double value)
{
    // -0.0 also compares equal to 0, so this assignment makes it +0.
    if (value == 0)
        value = 0; // -0 would come out as "-0"
    // Fixed notation without a precision gives the shortest digits that read
    // back as the same double, and never an exponent.
    char buffer[400];
    // 400 bytes fit the fixed digits of the largest double, about 309 of them. If the conversion
    // fails, the field is left empty.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc())
        return QByteArray();
    return QByteArray(buffer, end - buffer);
}

QByteArray dateTimeText(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QByteArray();
    // Written by hand rather than with Qt::ISODate, which gives "Z" for UTC
    // and leaves the offset out for some time specs: the second version's
    // local date and time, and its offset without "UTC".
    QByteArray text = localDateTimeText(dateTime);
    // localDateTimeText gives "yyyy-MM-dd HH:mm:ss", so index 10 is the space. mid(3) drops "UTC"
    // from "UTC+09:00", giving for example 2026-01-05T10:00:00+09:00.
    text[10] = 'T';
    return text + utcOffsetText(dateTime.offsetFromUtc()).mid(3);
}

const QStringList& columnNamesV2()
{
    static const QStringList names = [] {
        QStringList list = {
            QStringLiteral("会議ID"),         QStringLiteral("エディション"),  QStringLiteral("開始日時"),
            QStringLiteral("終了日時"),       QStringLiteral("UTCオフセット"), QStringLiteral("経過秒数"),
            QStringLiteral("経過時間"),       QStringLiteral("費用（円）"),    QStringLiteral("予定コスト（円）"),
            QStringLiteral("目標時間（分）"), QStringLiteral("目標超過"),      QStringLiteral("上限で停止"),
            QStringLiteral("中断"),
        };
        // Thirteen fixed names plus four per grade: 13 + 36 = 49.
        for (int grade = kGrades; grade >= 1; --grade)
            list << QStringLiteral("等級%1 役職名").arg(grade)
                 << QStringLiteral("等級%1 1分当たりの人件費（円）").arg(grade)
                 << QStringLiteral("等級%1 最大人数").arg(grade) << QStringLiteral("等級%1 延べ人分").arg(grade);
        return list;
    }();
    return names;
}

QByteArray recordHeaderV2() { return headerOf(columnNamesV2()); }

QByteArray neutralised(const QByteArray& text)
{
    // The apostrophe is itself in the set, so any text already starting with one is prefixed again
    // and round-trips. 'x becomes ''x, and unneutralised gives back 'x.
    if (!text.isEmpty() && QByteArrayView("=+-@\t\r'").contains(text.front()))
        return '\'' + text;
    return text;
}

QByteArray unneutralised(QByteArrayView field)
{
    // Strips the apostrophe only when the next byte is one that neutralised would have guarded.
    // 'abc is kept as it is.
    if (field.size() >= 2 && field.front() == '\'' && QByteArrayView("=+-@\t\r'").contains(field[1]))
        return field.sliced(1).toByteArray();
    return field.toByteArray();
}

QByteArray tidyDecimalText(double value)
{
    if (!std::isfinite(value))
        return decimalText(value);
    // Rounded to 15 significant digits (what a double holds for certain),
    // then written in the shortest form that reads back as that.
    char rounded[64];
    // 0.1 + 0.2 (0.30000000000000004) rounds to 15 digits as 0.3 and is written "0.3". If to_chars
    // fails, the value is written unrounded.
    const auto [end, error] = std::to_chars(rounded, rounded + sizeof rounded, value, std::chars_format::general, 15);
    double tidy = value;
    if (error == std::errc())
        std::from_chars(rounded, end, tidy);
    return decimalText(tidy);
}

QByteArray localDateTimeText(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QByteArray();
    const QTime time = dateTime.time();
    QByteArray text = dateTime.date().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    text += ' ';
    appendTwoDigits(text, time.hour());
    text += ':';
    appendTwoDigits(text, time.minute());
    text += ':';
    appendTwoDigits(text, time.second());
    return text;
}

QByteArray utcOffsetText(int offsetSeconds)
{
    // Seconds beyond whole minutes are dropped, truncating toward zero. -34200 gives -570 minutes
    // and so UTC-09:30.
    const int minutes = offsetSeconds / 60;
    QByteArray text("UTC");
    text += minutes < 0 ? '-' : '+';
    appendTwoDigits(text, std::abs(minutes) / 60);
    text += ':';
    appendTwoDigits(text, std::abs(minutes) % 60);
    return text;
}

QByteArray durationText(qint64 seconds)
{
    char text[32];
    return QByteArray(text, qsizetype(writeDurationText(seconds, text)));
}

std::size_t writeDurationText(qint64 seconds, char* out)
{
    // A negative duration is written 0:00:00. Hours have no upper bound and take up to 20
    // characters, so out needs room for 26. 3725 gives 1:02:05.
    seconds = std::max<qint64>(seconds, 0);
    char* at = std::to_chars(out, out + 20, seconds / 3600).ptr;
    for (const int part : {int(seconds / 60 % 60), int(seconds % 60)}) {
        *at++ = ':';
        *at++ = char('0' + part / 10);
        *at++ = char('0' + part % 10);
    }
    return std::size_t(at - out);
}

QByteArray formatRecordV2(const MeetingRecord& record)
{
    const auto yesNo = [](bool yes) { return yes ? QByteArrayLiteral("はい") : QByteArrayLiteral("いいえ"); };
    // Both at the start's offset: the end is the start plus the duration.
    const int offset = record.started.offsetFromUtc();
    const QDateTime started = record.started.toOffsetFromUtc(offset);
    const QDateTime ended = record.ended.toOffsetFromUtc(offset);
    QByteArray line;
    line.reserve(384);
    appendField(line, neutralised(record.id.toUtf8()), true);
    appendField(line, neutralised(record.edition.toUtf8()));
    appendField(line, localDateTimeText(started));
    appendField(line, localDateTimeText(ended));
    appendField(line, started.isValid() ? utcOffsetText(offset) : QByteArray());
    appendField(line, QByteArray::number(record.elapsedSeconds));
    appendField(line, durationText(record.elapsedSeconds));
    appendField(line, QByteArray::number(record.costYen));
    appendField(line, record.plannedCostYen ? QByteArray::number(*record.plannedCostYen) : QByteArray());
    if (record.targetMinutes) {
        appendField(line, QByteArray::number(*record.targetMinutes));
        appendField(line, yesNo(record.pastTarget));
    } else {
        // No target gives two empty fields for the target and past-target.
        line += ",,";
    }
    appendField(line, yesNo(record.capped));
    appendField(line, yesNo(record.interrupted));
    for (meter::Grade grade : meter::Grade::descending()) { // the file's order: grade 9 first
        const GradeEntry& entry = record.grades[grade];
        appendField(line, neutralised(entry.title.toUtf8()));
        // The second version rounds to 15 digits; the first version below writes each double in
        // its shortest exact form.
        appendField(line, tidyDecimalText(entry.costPerMinute));
        appendField(line, tidyDecimalText(entry.largestCount));
        appendField(line, tidyDecimalText(entry.attendeeMinutes));
    }
    line += "\r\n";
    return line;
}

QByteArray formatRecordV1(const MeetingRecord& record)
{
    QByteArray line;
    line.reserve(256);
    // The first version's texts are quoted but not neutralised, and each date carries its own
    // offset.
    appendField(line, record.edition.toUtf8(), true);
    appendField(line, dateTimeText(record.started));
    appendField(line, dateTimeText(record.ended));
    appendField(line, QByteArray::number(record.elapsedSeconds));
    appendField(line, record.elapsedText.toUtf8());
    appendField(line, QByteArray::number(record.costYen));
    if (record.targetMinutes) {
        appendField(line, QByteArray::number(*record.targetMinutes));
        appendField(line, record.pastTarget ? QByteArrayLiteral("はい") : QByteArrayLiteral("いいえ"));
    } else {
        line += ",,";
    }
    for (meter::Grade grade : meter::Grade::descending()) { // the file's order: grade 9 first
        const GradeEntry& entry = record.grades[grade];
        appendField(line, entry.title.toUtf8());
        appendField(line, decimalText(entry.largestCount));
        appendField(line, decimalText(entry.attendeeMinutes));
    }
    line += "\r\n";
    return line;
}

} // namespace record
