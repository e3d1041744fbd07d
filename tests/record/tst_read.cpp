// Reading the meeting record: line ends, the byte order mark and the header,
// every way a value can be wrong, and lines left cut off by a writer that
// stopped half-way, each reported with its line number and skipped.

#include "support.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

enum Column { kEdition, kStarted, kEnded, kElapsedSeconds, kElapsedText, kCost, kTarget, kPastTarget, kGrade9 };
// Grade n's columns: its title, largest count and attendee-minutes.
int titleColumn(int grade) { return kGrade9 + 3 * (9 - grade); }
int largestColumn(int grade) { return titleColumn(grade) + 1; }
int minutesColumn(int grade) { return titleColumn(grade) + 2; }

// The fields of a good record; the cost tells the records apart.
QList<QByteArray> goodFields(qint64 cost)
{
    QList<QByteArray> fields = {"full",
                                "2026-01-05T10:00:00+09:00",
                                "2026-01-05T10:30:00+09:00",
                                "1800",
                                "00時間30分00秒",
                                QByteArray::number(cost),
                                "30",
                                "いいえ"};
    for (int grade = 9; grade >= 1; --grade)
        fields << "T" + QByteArray::number(grade) << "1"
               << "30";
    return fields;
}

QByteArray line(qint64 cost, int column = -1, const QByteArray& value = {}, const QByteArray& end = "\r\n")
{
    QList<QByteArray> fields = goodFields(cost);
    if (column >= 0)
        fields[column] = value;
    return fields.join(',') + end;
}

QByteArray joined(const QList<QByteArray>& fields) { return fields.join(',') + "\r\n"; }

const QByteArray kHeader = record::recordHeaderV1();
const QByteArray kBom = "\xEF\xBB\xBF";

// The header without its byte order mark, as it would stand mid-file.
QByteArray bareHeader(const QByteArray& end = "\r\n") { return kHeader.mid(3).chopped(2) + end; }

void addRow(const char* name, const QByteArray& bytes, const QList<qint64>& costs,
            const QList<qsizetype>& errorLines = {}, const QStringList& reasonParts = {})
{
    QTest::newRow(name) << bytes << costs << errorLines << reasonParts;
}

// One bad value in the second line of a file: reported at line 2, naming
// what is wrong.
void addBadValue(const char* name, int column, const QByteArray& value, const QString& reasonPart)
{
    addRow(name, kHeader + line(1, column, value) + line(2), {2}, {2}, {reasonPart});
}

} // namespace

class TestRead : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void valuesRead();
    void unreadableRecordsBetweenGoodOnes();
    void numbersOfEveryShape();
    void titlesThatDifferInOneByte();
};

void TestRead::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<qint64>>("costs");         // of the records read, in order
    QTest::addColumn<QList<qsizetype>>("errorLines"); // of the lines reported, in order
    QTest::addColumn<QStringList>("reasonParts");     // a part of each reason

    // ---- the file's frame
    addRow("empty file", "", {});
    addRow("byte order mark only", kBom, {});
    addRow("header only", kHeader, {});
    addRow("header and records", kHeader + line(1) + line(2) + line(3), {1, 2, 3});
    addRow("no byte order mark", bareHeader() + line(1), {1});
    addRow("no header", kBom + line(1) + line(2), {1, 2});
    addRow("no header, no byte order mark", line(1), {1});
    addRow("LF line ends", kBom + bareHeader("\n") + line(1, -1, {}, "\n") + line(2, -1, {}, "\n"), {1, 2});
    addRow("mixed line ends", kHeader + line(1, -1, {}, "\n") + line(2), {1, 2});
    addRow("lone CR line ends", kBom + bareHeader("\r") + line(1, -1, {}, "\r") + line(2, 2, "x", "\r") + line(3),
           {1, 3}, {3}, {u"終了日時"_s});
    addRow("last line without a line end", kHeader + line(1) + line(2, -1, {}, ""), {1, 2});
    addRow("empty lines ignored, and counted", kHeader + "\r\n" + line(1) + "\r\n\n" + line(2, kCost, "x") + "\r\n\r\n",
           {1}, {6}, {u"費用（円）"_s});
    addRow("header again in the middle", kHeader + line(1) + bareHeader() + line(2), {1, 2});
    QByteArray otherHeader = kHeader;
    otherHeader.replace("Grade 1 延べ人分", "Grade 1 人分");
    addRow("a header with another name", otherHeader + line(1), {1}, {1}, {u"見出し"_s});

    // ---- field counts and quotes
    addRow("34 fields", kHeader + joined(goodFields(1).mid(0, 34)) + line(2), {2}, {2}, {u"34"_s});
    addRow("36 fields", kHeader + joined(goodFields(1) << "extra") + line(2), {2}, {2}, {u"36"_s});
    addRow("one field", kHeader + "full\r\n" + line(2), {2}, {2}, {u"1 個"_s});
    addRow("a blank line is a field", kHeader + " \r\n" + line(2), {2}, {2}, {u"1 個"_s});
    addRow("text after a closing quote", kHeader + line(1, titleColumn(4), "\"a\"b") + line(2), {2}, {2},
           {u"引用符"_s});
    addRow("quote inside a bare field", kHeader + line(1, titleColumn(4), "a\"b\"") + line(2), {2}, {2}, {u"引用符"_s});

    // ---- values
    addBadValue("edition in capitals", kEdition, "FULL", u"エディション「FULL」"_s);
    addBadValue("edition empty", kEdition, "", u"エディション"_s);
    addBadValue("no such day", kStarted, "2026-02-30T10:00:00+09:00", u"開始日時「2026-02-30T10:00:00+09:00」"_s);
    addBadValue("29 February of a common year", kStarted, "2026-02-29T10:00:00+09:00", u"開始日時"_s);
    addBadValue("29 February of 1900", kStarted, "1900-02-29T10:00:00+09:00", u"開始日時"_s);
    addBadValue("31 April", kEnded, "2026-04-31T10:00:00+09:00", u"終了日時"_s);
    addBadValue("month 13", kEnded, "2026-13-01T10:00:00+09:00", u"終了日時"_s);
    addBadValue("month 0", kEnded, "2026-00-01T10:00:00+09:00", u"終了日時"_s);
    addBadValue("day 0", kEnded, "2026-01-00T10:00:00+09:00", u"終了日時"_s);
    addBadValue("year 0", kStarted, "0000-01-05T10:00:00+09:00", u"開始日時"_s);
    addBadValue("minute 60", kStarted, "2026-01-05T10:60:00+09:00", u"開始日時"_s);
    addBadValue("second 60", kStarted, "2026-01-05T10:00:60+09:00", u"開始日時"_s);
    addBadValue("blank instead of T", kStarted, "2026-01-05 10:00:00+09:00", u"開始日時"_s);
    addBadValue("hour 24", kStarted, "2026-01-05T24:00:00+09:00", u"開始日時"_s);
    addBadValue("no offset", kStarted, "2026-01-05T10:00:00", u"開始日時"_s);
    addBadValue("one-digit offset", kStarted, "2026-01-05T10:00:00+9:00", u"開始日時"_s);
    addBadValue("offset minutes 60", kEnded, "2026-01-05T10:00:00+09:60", u"終了日時"_s);
    addBadValue("milliseconds", kEnded, "2026-01-05T10:00:00.000+09:00", u"終了日時"_s);
    addBadValue("date only", kEnded, "2026-01-05", u"終了日時"_s);
    addBadValue("negative seconds", kElapsedSeconds, "-5", u"経過秒数「-5」"_s);
    addBadValue("fractional seconds", kElapsedSeconds, "1.5", u"経過秒数"_s);
    addBadValue("empty seconds", kElapsedSeconds, "", u"経過秒数"_s);
    addBadValue("blank before seconds", kElapsedSeconds, " 1800", u"経過秒数"_s);
    addBadValue("exponent", kElapsedSeconds, "1e3", u"経過秒数"_s);
    addBadValue("seconds past 64 bits", kElapsedSeconds, "9223372036854775808", u"経過秒数"_s);
    addBadValue("cost with a separator", kCost, "\"1,000\"", u"費用（円）「1,000」"_s);
    addBadValue("cost with a yen sign", kCost, "1000円", u"費用（円）"_s);
    addBadValue("full-width cost", kCost, "１０００", u"費用（円）"_s);
    addBadValue("fractional target", kTarget, "15.5", u"目標時間（分）"_s);
    addBadValue("target past 32 bits", kTarget, "2147483648", u"目標時間（分）"_s);
    addBadValue("flag without a target", kTarget, "", u"目標超過「いいえ」"_s);
    addBadValue("target without a flag", kPastTarget, "", u"目標超過"_s);
    addBadValue("flag in English", kPastTarget, "yes", u"目標超過「yes」"_s);
    addBadValue("count with an exponent", largestColumn(9), "1e3", u"Grade 9 最大人数「1e3」"_s);
    addBadValue("negative count", largestColumn(5), "-1", u"Grade 5 最大人数"_s);
    addBadValue("count without a leading digit", largestColumn(5), ".5", u"Grade 5 最大人数"_s);
    addBadValue("count ending in a point", minutesColumn(1), "1.", u"Grade 1 延べ人分"_s);
    addBadValue("two points", minutesColumn(1), "1.5.2", u"Grade 1 延べ人分"_s);
    addBadValue("infinity", minutesColumn(2), "inf", u"Grade 2 延べ人分"_s);
    addBadValue("not a number", minutesColumn(2), "nan", u"Grade 2 延べ人分"_s);
    addBadValue("empty count", minutesColumn(3), "", u"Grade 3 延べ人分"_s);
    addBadValue("count past double", minutesColumn(3), "1" + QByteArray(400, '0'), u"Grade 3 延べ人分"_s);
    addBadValue("stray byte in a title", titleColumn(6), "a\xFF", u"Grade 6 役職名"_s);
    addBadValue("overlong UTF-8", titleColumn(6), "\xC0\xAF", u"UTF-8"_s);
    addBadValue("UTF-8 surrogate", titleColumn(6), "\xED\xA0\x80", u"UTF-8"_s);
    addBadValue("cut UTF-8 sequence", titleColumn(6), "\xE5\xBD", u"UTF-8"_s);
    addBadValue("code page 932 title", titleColumn(6), "\x95\x94\x92\xB7", u"UTF-8"_s);
    addRow("good values at their limits",
           kHeader + line(9223372036854775807, kElapsedSeconds, "9223372036854775807")
               + line(2, kStarted, "2026-01-05T10:00:00Z") + line(3, kTarget, "2147483647")
               + line(4, largestColumn(9), "0.0000001") + line(5, minutesColumn(1), "007.50")
               + line(6, kStarted, "2000-02-29T10:00:00+09:00") + line(7, kStarted, "2024-02-29T10:00:00+09:00")
               + line(8, kStarted, "0001-01-01T00:00:00+09:00")
                     .replace("2026-01-05T10:30:00+09:00", "9999-12-31T23:59:59+09:00"),
           {9223372036854775807, 2, 3, 4, 5, 6, 7, 8});

    // ---- quoted fields over several lines
    addRow("a title over two lines", kHeader + line(1, titleColumn(9), "\"a\r\nb\"") + line(2, kCost, "x"), {1}, {4},
           {u"費用（円）"_s});
    addRow("a title over three lines with quotes",
           kHeader + line(1, titleColumn(1), "\"\"\"a\"\"\r\n\nb\r\"") + line(2), {1, 2});
    // A record over lines with a wrong value cannot be told from a line cut
    // inside quotes and the line after it: each line is reported, and the
    // next record is read.
    addRow("a bad record over two lines",
           kHeader + line(7, titleColumn(9), "\"a\r\nb\"").replace(",1,", ",x,") + line(2), {2}, {2, 3},
           {u"引用符"_s, u"引用符"_s});

    // ---- lines cut off by a writer that stopped
    const QByteArray cutInQuotes = "full,2026-01-05T10:00:00+09:00,2026-01-05T10:30:00+09:00,1800,00時間30分00秒,"
                                   "1,30,いいえ,\"部";
    addRow("cut inside quotes, then the next writer's line",
           kHeader + cutInQuotes + "\r\n" + line(2) + line(3) + line(4), {2, 3, 4}, {2}, {u"途中で切れた"_s});
    addRow("cut inside quotes, lines with quotes after",
           kHeader + cutInQuotes + "\r\n" + line(2, titleColumn(9), "\"a,b\"") + line(3, titleColumn(5), "\",x\"")
               + line(4, titleColumn(1), "\"\"\"\""),
           {2, 3, 4}, {2}, {u"引用符"_s});
    addRow("cut inside quotes, a record begun on the same line",
           kHeader + cutInQuotes + line(2, titleColumn(9), "\"a,b\"") + line(3), {3}, {2}, {u"引用符"_s});
    addRow("cut before quotes, a record begun on the same line", kHeader + "full,2026-01-05T1" + line(2) + line(3), {3},
           {2}, {u"36 個あります"_s});
    // The open quote closes cleanly on the next line, which then runs on
    // past 35 fields: still two bad lines, not one record over both.
    addRow("cut inside quotes, closed on the next line",
           kHeader + "mini,\"x\r\n" + "y\"," + QByteArray("a,").repeated(40) + "a\r\n" + line(3), {3}, {2, 3},
           {u"引用符"_s, u"引用符"_s});
    addRow("cut with the quote alone", kHeader + "mini,\"\r\n" + line(2) + line(3), {2, 3}, {2}, {u"引用符"_s});
    addRow("cut at the end of the file", kHeader + line(1) + cutInQuotes, {1}, {3}, {u"引用符"_s});
    addRow("cut after the last field's start", kHeader + line(1) + line(2).left(120), {1}, {3},
           {u"項目が 18 個あります"_s});
    // Every other line cut: each reported on its own line.
    QByteArray alternate = kHeader;
    QList<qint64> kept;
    QList<qsizetype> cutLines;
    for (int i = 0; i < 10; ++i) {
        alternate += cutInQuotes.left(40 + 9 * i) + "\r\n" + line(i);
        kept << i;
        cutLines << 2 + 2 * i;
    }
    addRow("every other line cut", alternate, kept, cutLines, QStringList(10, QString()));
}

void TestRead::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<qint64>, costs);
    QFETCH(QList<qsizetype>, errorLines);
    QFETCH(QStringList, reasonParts);

    const support::Reading result = support::readRecords(bytes);
    QList<qint64> costsRead;
    for (const record::MeetingRecord& m : result.records)
        costsRead << m.costYen;
    QList<qsizetype> linesReported;
    for (const record::LineError& error : result.errors)
        linesReported << error.line;
    QCOMPARE(costsRead, costs);
    QCOMPARE(linesReported, errorLines);
    for (qsizetype i = 0; i < result.errors.size(); ++i)
        QVERIFY2(result.errors[i].reason.contains(reasonParts[i]), qPrintable(result.errors[i].reason));
}

void TestRead::valuesRead()
{
    const QByteArray bytes =
        kHeader
        + "mini,2026-12-31T23:30:00-05:00,2027-01-01T00:45:10+00:00,4510,01時間15分10秒,98765,,,"
          "\"部長,\"\"代理\"\"\r\n(兼務)\",2.5,187.5,,0,0,T7,0,0,T6,0,0,T5,0,0,T4,0,0,T3,0,0,T2,0,0,新入社員,0.25,0.75\r\n";
    const support::Reading result = support::readRecords(bytes);
    QCOMPARE(result.errors.size(), 0);
    QCOMPARE(result.records.size(), 1);
    const record::MeetingRecord& m = result.records[0];
    QCOMPARE(m.edition, u"mini"_s);
    QCOMPARE(m.started.date(), QDate(2026, 12, 31)); // the date as written
    QCOMPARE(m.started.time(), QTime(23, 30));
    QCOMPARE(m.started.offsetFromUtc(), -5 * 3600);
    QCOMPARE(m.ended.toUTC(), QDateTime(QDate(2027, 1, 1), QTime(0, 45, 10), Qt::UTC));
    QCOMPARE(m.elapsedSeconds, 4510);
    QCOMPARE(m.elapsedText, u"01時間15分10秒"_s);
    QCOMPARE(m.costYen, 98765);
    QCOMPARE(m.targetMinutes, std::nullopt);
    QCOMPARE(m.pastTarget, false);
    QCOMPARE(m.grade(meter::Grade(9)).title, u"部長,\"代理\"\r\n(兼務)"_s);
    QCOMPARE(m.grade(meter::Grade(9)).largestCount, 2.5);
    QCOMPARE(m.grade(meter::Grade(9)).attendeeMinutes, 187.5);
    QCOMPARE(m.grade(meter::Grade(8)).title, QString());
    QCOMPARE(m.grade(meter::Grade(7)).title, u"T7"_s);
    QCOMPARE(m.grade(meter::Grade(1)).title, u"新入社員"_s);
    QCOMPARE(m.grade(meter::Grade(1)).largestCount, 0.25);
    QCOMPARE(m.grade(meter::Grade(1)).attendeeMinutes, 0.75);
}

void TestRead::unreadableRecordsBetweenGoodOnes()
{
    // Line numbers count the lines of the file, also those inside a quoted
    // title, after skipped and after empty lines.
    QByteArray bytes = kHeader;                             // 1
    bytes += line(1, titleColumn(2), "\"two\r\nlines\"");   // 2-3
    bytes += line(2, kElapsedSeconds, "-1");                // 4 reported
    bytes += "\r\n";                                        // 5
    bytes += line(3, titleColumn(3), "\"three\n\nlines\""); // 6-8
    bytes += "full,\"cut\r\n";                              // 9 reported
    bytes += line(4, kCost, "-4");                          // 10: a cost below zero is read as written
    bytes += line(5, kEdition, "half");                     // 11 reported
    const support::Reading result = support::readRecords(bytes);
    QCOMPARE(result.records.size(), 3);
    QCOMPARE(result.records[2].costYen, -4);
    QCOMPARE(result.errors.size(), 3);
    QCOMPARE(result.errors[0].line, 4);
    QCOMPARE(result.errors[1].line, 9);
    QCOMPARE(result.errors[2].line, 11);
}

// The grades' numbers of the second version, of every length up to past the
// eight bytes read at once, with the point at every place and a stray byte
// (one next to the digits in value or in its low four bits, a sign, a
// blank, a zero byte) at every place: each read exactly as std::from_chars
// reads it, or refused, as the plain decimal's pattern says. Numbers met
// before are among them, as are the same digits with a zero byte before.
void TestRead::numbersOfEveryShape()
{
    record::MeetingRecord meeting = support::sampleMeetingV2();
    QList<QByteArray> fields = record::formatRecordV2(meeting).chopped(2).split(',');
    QCOMPARE(fields.size(), record::kColumnsV2);
    constexpr int kGrade9 = 13; // its title; then its cost per minute, largest count and attendee-minutes

    QList<QByteArray> numbers;
    QByteArray digits = "9081726354091827";
    for (int length = 1; length <= 11; ++length) {
        const QByteArray whole = digits.left(length);
        numbers << whole << "0" + whole.left(length - 1);
        for (int point = 0; point <= length; ++point)
            numbers << whole.left(point) + "." + whole.mid(point);
        for (int at = 0; at < length; ++at)
            for (const char stray : {'/', ':', '.', '-', '+', ' ', 'e', '\xB5', '\x49', '\0'})
                numbers << QByteArray(whole).replace(at, 1, QByteArray(1, stray));
    }
    numbers << ""
            << "."
            << ".."
            << "0.0000001"
            << "12345.67"
            << "1234567.8"
            << "99999999"
            << "0.25"
            << "007.50";

    // A minus sign only before a cost per minute.
    const QRegularExpression plain(u"^[0-9]+(\\.[0-9]+)?$"_s);
    const QRegularExpression withMinus(u"^-?[0-9]+(\\.[0-9]+)?$"_s);
    for (const QByteArray& number : std::as_const(numbers)) {
        for (const QByteArray& written : {number, "-" + number}) {
            for (int part = 1; part <= 3; ++part) {
                const bool good = (part == 1 ? withMinus : plain).match(QString::fromLatin1(written)).hasMatch();
                for (const int grade : {9, 5, 1}) {
                    QList<QByteArray> line = fields;
                    line[kGrade9 + 4 * (9 - grade) + part] = written;
                    const support::Reading result = support::readRecords(record::recordHeaderV2() + line.join(',')
                                                                         + "\r\n");
                    const QByteArray label = written.toPercentEncoding() + " in column "
                                             + QByteArray::number(kGrade9 + 4 * (9 - grade) + part);
                    QVERIFY2(result.records.size() == (good ? 1 : 0), label.constData());
                    if (!good)
                        continue;
                    double expected = 0;
                    std::from_chars(written.constBegin(), written.constEnd(), expected, std::chars_format::fixed);
                    const record::GradeEntry& entry = result.records[0].grade(meter::Grade(grade));
                    const double read = part == 1   ? entry.costPerMinute
                                        : part == 2 ? entry.largestCount
                                                    : entry.attendeeMinutes;
                    QVERIFY2(read == expected && std::signbit(read) == std::signbit(expected), label.constData());
                }
            }
        }
    }
}

// Job titles that change from record to record in one byte only, at
// every place of titles of up to 17 bytes: each record keeps its own.
void TestRead::titlesThatDifferInOneByte()
{
    record::MeetingRecord meeting = support::sampleMeetingV2();
    QByteArray bytes = record::recordHeaderV2();
    QStringList written;
    QStringList writtenLast; // grade 1's, which differ in their first character
    for (int length = 1; length <= 17; ++length) {
        for (int at = 0; at < length; ++at) {
            for (const char differs : {'a', 'b', 'a'}) {
                QString title = u"0123456789ABCDEFG"_s.left(length);
                title[at] = QLatin1Char(differs);
                written << title;
                meeting.grade(meter::Grade(9)).title = title;
                meeting.grade(meter::Grade(1)).title = at % 2 ? u"課長代理"_s : u"部長代理"_s;
                writtenLast << meeting.grade(meter::Grade(1)).title;
                bytes += record::formatRecordV2(meeting);
            }
        }
    }
    const support::Reading result = support::readRecords(bytes);
    QCOMPARE(result.errors.size(), 0);
    QCOMPARE(result.records.size(), written.size());
    for (qsizetype i = 0; i < written.size(); ++i) {
        QCOMPARE(result.records[i].grade(meter::Grade(9)).title, written[i]);
        QCOMPARE(result.records[i].grade(meter::Grade(1)).title, writtenLast[i]);
    }
}

QTEST_GUILESS_MAIN(TestRead)
#include "tst_read.moc"
