// Reading the meeting record: RFC 4180 fields, the checks on every column,
// and the way a cut-off line is kept from spoiling the lines after it.

#include "record/meeting_record.h"

#include "base/text.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>

namespace record {
namespace {

using Bytes = std::string_view;

constexpr Bytes kBom = "\xEF\xBB\xBF";

// ---------------------------------------------------------------- fields

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Length of the line end at p: 2 for CR LF, 1 for LF or a lone CR, 0 for none.
std::size_t lineEndLength(Bytes data, std::size_t p)
{
    if (p >= data.size())
        return 0;
    if (data[p] == '\n')
        return 1;
    if (data[p] == '\r')
        return p + 1 < data.size() && data[p + 1] == '\n' ? 2 : 1;
    return 0;
}

struct Field {
    Bytes raw;                  // for a quoted field, what stands between the quotes
    bool doubledQuotes = false; // raw holds "" for each " of the value
};

using Fields = std::array<Field, kColumns>;

enum class Shape { Whole, UnclosedQuote, TextAfterQuote, QuoteInBareField };

struct Scan {
    Shape shape = Shape::Whole;
    int fieldCount = 0;          // all fields seen; only the first kColumns are kept
    qsizetype innerLineEnds = 0; // line ends inside quoted fields
    bool lineEnded = false;      // false when the record ran into the end of the data
    std::size_t next = 0;        // where the next line begins
};

// Splits the record beginning at pos into fields. With acrossLines, a quoted
// field runs over line ends as RFC 4180 says; without, the record is one
// physical line and a line end inside quotes leaves the quote unclosed.
Scan scanRecord(Bytes data, std::size_t pos, bool acrossLines, Fields& fields)
{
    const std::size_t n = data.size();
    Scan scan;
    std::size_t p = pos;

    // A malformed record: the line it begins on is done with.
    auto broken = [&](Shape shape) {
        scan.shape = shape;
        while (p < n && !isLineEnd(data[p]))
            ++p;
        const std::size_t length = lineEndLength(data, p);
        scan.lineEnded = length > 0;
        scan.next = p + length;
        return scan;
    };

    for (;;) {
        Field field;
        if (p < n && data[p] == '"') {
            const std::size_t start = ++p;
            bool closed = false;
            while (p < n) {
                const char c = data[p];
                if (c == '"') {
                    if (p + 1 < n && data[p + 1] == '"') {
                        field.doubledQuotes = true;
                        p += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                if (isLineEnd(c)) {
                    if (!acrossLines)
                        break;
                    ++scan.innerLineEnds;
                    p += lineEndLength(data, p);
                    continue;
                }
                ++p;
            }
            if (!closed)
                return broken(Shape::UnclosedQuote);
            field.raw = data.substr(start, p - start);
            ++p;
            if (p < n && data[p] != ',' && !isLineEnd(data[p]))
                return broken(Shape::TextAfterQuote);
        } else {
            const std::size_t start = p;
            bool quote = false;
            while (p < n && data[p] != ',' && !isLineEnd(data[p])) {
                quote = quote || data[p] == '"';
                ++p;
            }
            if (quote)
                return broken(Shape::QuoteInBareField);
            field.raw = data.substr(start, p - start);
        }
        if (scan.fieldCount < kColumns)
            fields[std::size_t(scan.fieldCount)] = field;
        ++scan.fieldCount;

        if (p < n && data[p] == ',') {
            ++p;
            // Once a record that spans lines has too many fields it cannot
            // be whole: no need to read on through the lines after it.
            if (scan.innerLineEnds > 0 && scan.fieldCount >= kColumns) {
                ++scan.fieldCount; // the one this comma begins
                return broken(Shape::Whole);
            }
            continue;
        }
        const std::size_t length = lineEndLength(data, p);
        scan.lineEnded = length > 0;
        scan.next = p + length;
        return scan;
    }
}

// ---------------------------------------------------------------- values

bool isUtf8(Bytes s) { return base::isUtf8(s); }

bool isAscii(Bytes s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

QString fromBytes(Bytes s)
{
    return isAscii(s) ? QString::fromLatin1(s.data(), qsizetype(s.size()))
                      : QString::fromUtf8(s.data(), qsizetype(s.size()));
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A whole number of plain ASCII digits, at most limit.
bool parseWhole(Bytes s, qint64 limit, qint64* value)
{
    if (s.empty())
        return false;
    qint64 result = 0;
    for (char c : s) {
        if (!isDigit(c))
            return false;
        if (result > (limit - (c - '0')) / 10)
            return false;
        result = result * 10 + (c - '0');
    }
    *value = result;
    return true;
}

// Digits, optionally a point and more digits: what decimalText writes.
bool parseDecimal(Bytes s, double* value)
{
    std::size_t p = 0;
    while (p < s.size() && isDigit(s[p]))
        ++p;
    if (p == 0)
        return false;
    if (p < s.size()) {
        if (s[p] != '.')
            return false;
        const std::size_t fraction = ++p;
        while (p < s.size() && isDigit(s[p]))
            ++p;
        if (p == fraction || p != s.size())
            return false;
    }
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), *value, std::chars_format::fixed);
    return error == std::errc() && end == s.data() + s.size() && std::isfinite(*value);
}

bool digitsAt(Bytes s, std::size_t at, std::size_t count, int* value)
{
    int result = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!isDigit(s[i]))
            return false;
        result = result * 10 + (s[i] - '0');
    }
    *value = result;
    return true;
}

// 2026-01-05T10:00:00+09:00 (or ...Z); an invalid QDateTime when it is not.
QDateTime parseDateTime(Bytes s)
{
    if (s.size() != 25 && s.size() != 20)
        return {};
    int year, month, day, hour, minute, second;
    if (!digitsAt(s, 0, 4, &year) || s[4] != '-' || !digitsAt(s, 5, 2, &month) || s[7] != '-'
        || !digitsAt(s, 8, 2, &day) || s[10] != 'T' || !digitsAt(s, 11, 2, &hour) || s[13] != ':'
        || !digitsAt(s, 14, 2, &minute) || s[16] != ':' || !digitsAt(s, 17, 2, &second))
        return {};
    if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second))
        return {};
    int offsetSeconds = 0;
    if (s.size() == 20) {
        if (s[19] != 'Z')
            return {};
    } else {
        int offsetHours, offsetMinutes;
        if ((s[19] != '+' && s[19] != '-') || !digitsAt(s, 20, 2, &offsetHours) || s[22] != ':'
            || !digitsAt(s, 23, 2, &offsetMinutes) || offsetHours > 23 || offsetMinutes > 59)
            return {};
        offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60 * (s[19] == '-' ? -1 : 1);
    }
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::OffsetFromUTC, offsetSeconds);
}

// ---------------------------------------------------------------- reasons

// A value as shown inside 「」 in a reason: shortened so that a long one does
// not swamp the message.
QString shown(Bytes s)
{
    return base::shortenedForMessage(QString::fromUtf8(s.data(), qsizetype(s.size())));
}

QString shapeReason(Shape shape)
{
    switch (shape) {
    case Shape::UnclosedQuote:
        return QStringLiteral("引用符（\"）が閉じないまま行が終わっています（途中で切れた行です）");
    case Shape::TextAfterQuote:
        return QStringLiteral("引用符（\"）で囲んだ項目の後ろに、コンマの前に別の文字があります");
    case Shape::QuoteInBareField:
        return QStringLiteral("引用符（\"）で囲んでいない項目に引用符があります");
    case Shape::Whole:
        break;
    }
    return QString();
}

QString countReason(int count)
{
    return count < kColumns
        ? QStringLiteral("項目が %1 個必要ですが、%2 個しかありません").arg(kColumns).arg(count)
        : QStringLiteral("項目が %1 個必要ですが、%2 個あります").arg(kColumns).arg(count);
}

// ---------------------------------------------------------------- records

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

class Reader {
public:
    Reader()
    {
        const QStringList& names = columnNames();
        for (int i = 0; i < kColumns; ++i)
            headerFields_[std::size_t(i)] = names[i].toUtf8().toStdString();
    }

    // Fills record from a line's 35 fields; returns the reason when a value
    // is wrong.
    QString read(const Fields& fields, MeetingRecord& record);

    bool isHeader(const Fields& fields)
    {
        for (int i = 0; i < kColumns; ++i)
            if (value(fields, i) != headerFields_[std::size_t(i)])
                return false;
        return true;
    }

    bool startsLikeHeader(const Fields& fields) { return value(fields, kEdition) == headerFields_[kEdition]; }

private:
    // A field's value: the raw bytes, or with "" made " again.
    Bytes value(const Fields& fields, int column)
    {
        const Field& field = fields[std::size_t(column)];
        if (!field.doubledQuotes)
            return field.raw;
        std::string& scratch = scratch_[std::size_t(column)];
        scratch.clear();
        for (std::size_t i = 0; i < field.raw.size(); ++i) {
            scratch += field.raw[i];
            if (field.raw[i] == '"')
                ++i;
        }
        return scratch;
    }

    QString name(int column) const { return columnNames()[column]; }

    QString text(Bytes bytes, int column, QString* reason)
    {
        if (!isUtf8(bytes)) {
            *reason = QStringLiteral("%1 に UTF-8 として読めないバイトがあります").arg(name(column));
            return QString();
        }
        return fromBytes(bytes);
    }

    std::array<std::string, kColumns> headerFields_;
    std::array<std::string, kColumns> scratch_;
    // The titles of the last record, grade 9 first: most records repeat
    // them, and sharing the string saves decoding and memory.
    std::array<std::string, kGrades> lastTitleBytes_;
    std::array<QString, kGrades> lastTitles_;
};

QString Reader::read(const Fields& fields, MeetingRecord& record)
{
    QString reason;

    const Bytes edition = value(fields, kEdition);
    static const QString full = QStringLiteral("full");
    static const QString mini = QStringLiteral("mini");
    if (edition == "full")
        record.edition = full;
    else if (edition == "mini")
        record.edition = mini;
    else
        return QStringLiteral("%1「%2」が full でも mini でもありません").arg(name(kEdition), shown(edition));

    for (int column : {kStarted, kEnded}) {
        const Bytes bytes = value(fields, column);
        QDateTime dateTime = parseDateTime(bytes);
        if (!dateTime.isValid())
            return QStringLiteral("%1「%2」が日時として読めません").arg(name(column), shown(bytes));
        (column == kStarted ? record.started : record.ended) = std::move(dateTime);
    }

    for (int column : {kElapsedSeconds, kCost}) {
        const Bytes bytes = value(fields, column);
        if (!parseWhole(bytes, LLONG_MAX, column == kCost ? &record.costYen : &record.elapsedSeconds))
            return QStringLiteral("%1「%2」が 0 以上の整数ではありません").arg(name(column), shown(bytes));
    }

    record.elapsedText = text(value(fields, kElapsedText), kElapsedText, &reason);
    if (!reason.isEmpty())
        return reason;

    const Bytes target = value(fields, kTargetMinutes);
    const Bytes past = value(fields, kPastTarget);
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

    for (std::size_t i = 0; i < std::size_t(kGrades); ++i) {
        const int titleColumn = kFirstGrade + 3 * int(i);
        const Bytes title = value(fields, titleColumn);
        if (title != lastTitleBytes_[i]) {
            QString decoded = text(title, titleColumn, &reason);
            if (!reason.isEmpty())
                return reason;
            lastTitleBytes_[i].assign(title);
            lastTitles_[i] = std::move(decoded);
        }
        GradeEntry& entry = record.grades[meter::Grade(kGrades - int(i))]; // grade 9 first
        entry.title = lastTitles_[i];
        for (int part : {1, 2}) {
            const Bytes bytes = value(fields, titleColumn + part);
            if (!parseDecimal(bytes, part == 1 ? &entry.largestCount : &entry.attendeeMinutes))
                return QStringLiteral("%1「%2」が 0 以上の数ではありません").arg(name(titleColumn + part), shown(bytes));
        }
    }
    return QString();
}

} // namespace

ParseResult parseRecords(QByteArrayView fileBytes)
{
    const Bytes data(fileBytes.data(), std::size_t(fileBytes.size()));
    ParseResult result;
    Reader reader;
    Fields fields;

    std::size_t pos = data.starts_with(kBom) ? kBom.size() : 0;
    qsizetype line = 1;
    while (pos < data.size()) {
        if (const std::size_t length = lineEndLength(data, pos)) {
            pos += length; // an empty line
            ++line;
            continue;
        }
        Scan scan = scanRecord(data, pos, true, fields);
        if (scan.innerLineEnds > 0) {
            // A quoted field that runs over a line end is taken only when
            // the record it makes up reads as a whole; otherwise its line was
            // cut off, and the next line begins a record of its own.
            if (scan.shape == Shape::Whole && scan.fieldCount == kColumns && !reader.startsLikeHeader(fields)) {
                MeetingRecord record;
                if (reader.read(fields, record).isEmpty()) {
                    result.records.append(std::move(record));
                    line += scan.innerLineEnds + (scan.lineEnded ? 1 : 0);
                    pos = scan.next;
                    continue;
                }
            }
            scan = scanRecord(data, pos, false, fields);
        }

        QString reason;
        if (scan.shape != Shape::Whole) {
            reason = shapeReason(scan.shape);
        } else if (scan.fieldCount != kColumns) {
            reason = countReason(scan.fieldCount);
        } else if (reader.startsLikeHeader(fields)) {
            if (!reader.isHeader(fields))
                reason = QStringLiteral("見出しの行ですが、列の名前が違います");
        } else {
            MeetingRecord record;
            reason = reader.read(fields, record);
            if (reason.isEmpty())
                result.records.append(std::move(record));
        }
        if (!reason.isEmpty())
            result.errors.append({line, reason});

        line += scan.innerLineEnds + (scan.lineEnded ? 1 : 0);
        pos = scan.next;
    }
    return result;
}

} // namespace record
