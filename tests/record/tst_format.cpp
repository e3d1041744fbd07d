// Writing the meeting record: the exact bytes of the header and of a line,
// RFC 4180 quoting, numbers and dates as written, and that every record
// written is read back the same.

#include "support.h"

#include <climits>

using namespace Qt::StringLiterals;
using record::MeetingRecord;

namespace {

// The header as a spreadsheet must see it: BOM, 35 names, CR LF.
const QByteArray kHeader =
    "\xEF\xBB\xBF"
    "エディション,開始日時,終了日時,経過秒数,経過時間,費用（円）,目標時間（分）,目標超過,"
    "Grade 9 役職名,Grade 9 最大人数,Grade 9 延べ人分,Grade 8 役職名,Grade 8 最大人数,Grade 8 延べ人分,"
    "Grade 7 役職名,Grade 7 最大人数,Grade 7 延べ人分,Grade 6 役職名,Grade 6 最大人数,Grade 6 延べ人分,"
    "Grade 5 役職名,Grade 5 最大人数,Grade 5 延べ人分,Grade 4 役職名,Grade 4 最大人数,Grade 4 延べ人分,"
    "Grade 3 役職名,Grade 3 最大人数,Grade 3 延べ人分,Grade 2 役職名,Grade 2 最大人数,Grade 2 延べ人分,"
    "Grade 1 役職名,Grade 1 最大人数,Grade 1 延べ人分\r\n";

// The line support::sampleMeeting() must format to, three fields per grade (title, largest count,
// attendee-minutes), grade 9 first. The elapsed 3930 seconds is 1 h 05 min 30 s, matching 10:00:00
// to 11:05:30. Counts keep only the digits they need: 1.5, 0.25, 120.25, and 65 rather than 65.0.
const QByteArray kSampleLine =
    "full,2026-01-05T10:00:00+09:00,2026-01-05T11:05:30+09:00,3930,01時間05分30秒,12345,60,はい,"
    "役員,1,65,本部長,0,0,部長,1.5,97.5,次長,0,0,課長,0,0,係長,0,0,主任,3,120.25,一般社員,0,0,新入社員,0.25,16\r\n";

// Works on a copy and returns it. Title i goes to grade 9 − i, so the first title is grade 9's.
// QStringList::value gives an empty string past the list's end, so a short list, or {}, leaves the
// remaining grades with empty titles.
MeetingRecord withTitles(MeetingRecord m, const QStringList& titles)
{
    for (int i = 0; i < record::kGrades; ++i)
        m.grades[meter::Grade(9 - i)].title = titles.value(i);
    return m;
}

// Values are read in pairs: values[2i] is the largest count and values[2i+1] the attendee-minutes
// of grade 9 − i. Values missing from a short list become 0.0 through QList::value.
MeetingRecord withCounts(MeetingRecord m, const QList<double>& values)
{
    for (int i = 0; i < record::kGrades; ++i) {
        m.grades[meter::Grade(9 - i)].largestCount = values.value(2 * i);
        m.grades[meter::Grade(9 - i)].attendeeMinutes = values.value(2 * i + 1);
    }
    return m;
}

} // namespace

class TestFormat : public QObject {
    Q_OBJECT

private slots:
    void headerV2();
    void lineV2();
    void neutralisedTexts_data();
    void neutralisedTexts();
    void tidyDecimals_data();
    void tidyDecimals();
    void roundTripV2_data();
    void roundTripV2();
    void bothVersionsInOneFile();
    void header();
    void columnNamesMatchTheHeader();
    void line_data();
    void line();
    void quoting_data();
    void quoting();
    void decimals_data();
    void decimals();
    void dateTimes_data();
    void dateTimes();
    void gradeOrder();
    void roundTrip_data();
    void roundTrip();
    void roundTripInOneFile();
};

// Compared byte for byte, so the BOM, the column order and the closing CR LF all count.
void TestFormat::header() { QCOMPARE(record::recordHeaderV1(), kHeader); }

void TestFormat::columnNamesMatchTheHeader()
{
    const QStringList names = record::columnNamesV1();
    // The list must hold exactly as many names as the V1 column count.
    QCOMPARE(names.size(), record::kColumnsV1);
    // Drops the 3-byte BOM with mid(3) and the CR LF with chopped(2). Joined with bare commas, the
    // names must equal the rest of the header, so none of them may need quoting.
    QCOMPARE(names.join(u',').toUtf8(), kHeader.mid(3).chopped(2));
}

void TestFormat::line_data()
{
    QTest::addColumn<MeetingRecord>("meeting");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("past its target") << support::sampleMeeting() << kSampleLine;

    MeetingRecord notPast = support::sampleMeeting();
    notPast.targetMinutes = 75;
    notPast.pastTarget = false;
    // Only the target and flag columns change: 60 becomes 75 and the flag takes its other word.
    // The rest of the sample line is unchanged.
    QTest::newRow("within its target") << notPast << QByteArray(kSampleLine).replace(",60,はい,", ",75,いいえ,");

    // Without a target the flag means nothing and is left empty.
    MeetingRecord noTarget = support::sampleMeeting();
    noTarget.targetMinutes.reset();
    // The target and the flag become two empty fields, so three commas stand where ",60,<flag>,"
    // stood.
    QTest::newRow("no target") << noTarget << QByteArray(kSampleLine).replace(",60,はい,", ",,,");

    // The end time 09:45:07 is 30 min 7 s after the start, yet 1800 and its text are written. The
    // writer copies the stored elapsed values and does not work them out from the two dates.
    QTest::newRow("mini, all zero")
        << support::plainMeeting()
        << QByteArray("mini,2026-03-02T09:15:00+09:00,2026-03-02T09:45:07+09:00,1800,00時間30分00秒,0,,,"
                      "T9,0,0,T8,0,0,T7,0,0,T6,0,0,T5,0,0,T4,0,0,T3,0,0,T2,0,0,T1,0,0\r\n");

    MeetingRecord longOne = support::plainMeeting();
    // The last argument is an offset in minutes, as the expected text shows: −(5·60+30) = −330
    // minutes is written −05:30, and 0 is written +00:00.
    longOne.started = support::at(2026, 3, 1, 23, 30, 0, -(5 * 60 + 30));
    longOne.ended = support::at(2026, 3, 6, 3, 30, 0, 0);
    // 360000 s is 100 h, so the hours part of the elapsed text grows to three digits.
    longOne.elapsedSeconds = 360000;
    longOne.elapsedText = u"100時間00分00秒"_s;
    longOne.costYen = 999999;
    // A target of 0 is written as "0", not left empty, so a zero target stays distinct from no
    // target.
    longOne.targetMinutes = 0;
    longOne.pastTarget = true;
    QTest::newRow("negative and zero offsets, 100 hours")
        << longOne
        << QByteArray("mini,2026-03-01T23:30:00-05:30,2026-03-06T03:30:00+00:00,360000,100時間00分00秒,999999,0,はい,"
                      "T9,0,0,T8,0,0,T7,0,0,T6,0,0,T5,0,0,T4,0,0,T3,0,0,T2,0,0,T1,0,0\r\n");
}

void TestFormat::line()
{
    QFETCH(MeetingRecord, meeting);
    QFETCH(QByteArray, bytes);
    QCOMPARE(record::formatRecordV1(meeting), bytes);
}

void TestFormat::quoting_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("field");

    QTest::newRow("plain") << u"部長"_s << QByteArray("部長");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("comma") << u"部長,代理"_s << QByteArray("\"部長,代理\"");
    QTest::newRow("double quote") << u"say \"hi\""_s << QByteArray("\"say \"\"hi\"\"\"");
    // A lone quote becomes four: the opening quote, the quote doubled, and the closing quote.
    QTest::newRow("only a double quote") << u"\""_s << QByteArray("\"\"\"\"");
    QTest::newRow("CR LF") << u"二行の\r\n役職"_s << QByteArray("\"二行の\r\n役職\"");
    QTest::newRow("LF") << u"a\nb"_s << QByteArray("\"a\nb\"");
    // A bare CR forces quoting just as LF and CR LF do.
    QTest::newRow("CR") << u"a\rb"_s << QByteArray("\"a\rb\"");
    // Blanks, apostrophes and full-width signs need no quotes.
    QTest::newRow("blanks kept bare") << u"  lead and trail "_s << QByteArray("  lead and trail ");
    QTest::newRow("apostrophe, semicolon, tab") << u"it's;\tok"_s << QByteArray("it's;\tok");
    QTest::newRow("full-width comma and quote") << u"部長，”代理”"_s << QByteArray("部長，”代理”");
}

void TestFormat::quoting()
{
    QFETCH(QString, title);
    QFETCH(QByteArray, field);
    MeetingRecord m = support::plainMeeting();
    // The title goes in grade 5's slot. In the file that slot lies between grade 6's fields
    // "T6,0,0," and grade 4's title, which is where the markers below look for it.
    m.grade(meter::Grade(5)).title = title;
    const QByteArray before = "T6,0,0,";
    const QByteArray after = ",0,0,T4,";
    const QByteArray line = record::formatRecordV1(m);
    // If the marker is missing, indexOf gives −1 and start becomes before.size() − 1. The check on
    // the next line catches exactly that.
    const qsizetype start = line.indexOf(before) + before.size();
    QVERIFY(start >= before.size());
    // The search for `after` begins at start, so the field is cut from the end of grade 6's fields
    // up to grade 5's own counts. An empty title gives an empty field.
    QCOMPARE(line.mid(start, line.indexOf(after, start) - start), field);
}

// The expected texts are the shortest ones that read back as the same double. They are never in
// exponent form and carry no grouping separators. Negative zero loses its sign.
void TestFormat::decimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("zero") << 0.0 << QByteArray("0");
    QTest::newRow("negative zero") << -0.0 << QByteArray("0");
    QTest::newRow("whole") << 3.0 << QByteArray("3");
    QTest::newRow("no trailing .0") << 120.0 << QByteArray("120");
    QTest::newRow("half") << 1.5 << QByteArray("1.5");
    QTest::newRow("quarter") << 0.25 << QByteArray("0.25");
    QTest::newRow("90.5") << 90.5 << QByteArray("90.5");
    QTest::newRow("0.1 shortest") << 0.1 << QByteArray("0.1");
    // 1/3 needs 16 significant digits to read back as the same double.
    QTest::newRow("a third") << 1.0 / 3 << QByteArray("0.3333333333333333");
    QTest::newRow("small, no exponent") << 1e-7 << QByteArray("0.0000001");
    // 1e21 is written out in full, twenty-two digits, where an exponent form would otherwise be
    // usual.
    QTest::newRow("large, no exponent") << 1e21 << QByteArray("1000000000000000000000");
    QTest::newRow("no separators") << 1234567.125 << QByteArray("1234567.125");
}

void TestFormat::decimals()
{
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QCOMPARE(record::decimalText(value), text);
}

void TestFormat::dateTimes_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QByteArray>("text");

    // support::at without an offset argument yields +09:00, as the expected text shows.
    QTest::newRow("Japan") << support::at(2026, 1, 5, 10, 0, 0) << QByteArray("2026-01-05T10:00:00+09:00");
    // A UTC time takes the numeric form +00:00, like every other offset.
    QTest::newRow("UTC is +00:00, not Z")
        << QDateTime(QDate(2026, 1, 5), QTime(1, 2, 3), Qt::UTC) << QByteArray("2026-01-05T01:02:03+00:00");
    // −(9·60+30) = −570 minutes is written −09:30.
    QTest::newRow("half-hour west") << support::at(2026, 12, 31, 23, 59, 59, -(9 * 60 + 30))
                                    << QByteArray("2026-12-31T23:59:59-09:30");
    // The 999 ms are cut off, not rounded up to 10:00:01.
    QTest::newRow("milliseconds dropped")
        << QDateTime(QDate(2026, 1, 5), QTime(10, 0, 0, 999), Qt::OffsetFromUTC, 9 * 3600)
        << QByteArray("2026-01-05T10:00:00+09:00");
    // A zone gives the offset of the instant: New York in winter and summer.
    const QTimeZone newYork("America/New_York");
    // These rows are added only when the system's zone data knows America/New_York; otherwise the
    // test runs without them.
    if (newYork.isValid()) {
        // Winter in New York is standard time, five hours behind UTC; on 5 July daylight saving
        // time puts it four hours behind.
        QTest::newRow("zone, winter") << QDateTime(QDate(2026, 1, 5), QTime(8, 0), newYork)
                                      << QByteArray("2026-01-05T08:00:00-05:00");
        QTest::newRow("zone, summer") << QDateTime(QDate(2026, 7, 5), QTime(8, 0), newYork)
                                      << QByteArray("2026-07-05T08:00:00-04:00");
    }
    // An invalid date-time gives an empty field rather than some placeholder text.
    QTest::newRow("invalid is empty") << QDateTime() << QByteArray();
}

void TestFormat::dateTimes()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(QByteArray, text);
    QCOMPARE(record::dateTimeText(dateTime), text);
}

void TestFormat::gradeOrder()
{
    // A default record, so every other field keeps its default.
    MeetingRecord m;
    m.grade(meter::Grade(9)).title = u"nine"_s;
    m.grade(meter::Grade(1)).title = u"one"_s;
    // The file holds grade 9 first: its title is the ninth column.
    const QList<QByteArray> fields = record::formatRecordV1(m).split(',');
    // Eight fields come before the first grade, so index 8 is grade 9's title. Each grade takes
    // three fields, so grade 1's title sits eight grades later, at 8 + 3·8 = 32.
    QCOMPARE(fields.value(8), QByteArray("nine"));
    QCOMPARE(fields.value(8 + 3 * 8), QByteArray("one"));
}

namespace {

// Records that must come back from the file exactly as they went in.
QList<std::pair<const char*, MeetingRecord>> roundTripCases()
{
    QList<std::pair<const char*, MeetingRecord>> cases;
    const MeetingRecord sample = support::sampleMeeting();
    cases.append({"sample", sample});
    cases.append({"mini, no target", support::plainMeeting()});
    // Titles with commas at the start, at the end, doubled and alone, each of which must be quoted
    // and read back whole.
    cases.append({"commas", withTitles(sample, {u","_s, u"a,b"_s, u",,"_s, u"x,"_s, u",y"_s, u"部長,代理"_s, u"1,000"_s,
                                                u" , "_s, u"c"_s})});
    // The last title mixes quotes with a CR LF, so doubling and line-break quoting must work
    // together.
    cases.append({"double quotes", withTitles(sample, {u"\""_s, u"\"\""_s, u"say \"hi\""_s, u"\"lead"_s, u"trail\""_s,
                                                       u"a\",\"b"_s, u"「課長」"_s, u"x"_s, u"\"\r\n\""_s})});
    // Breaks at a field's start or end and blank lines inside a field must come back as part of
    // the title, not end the record.
    cases.append({"line breaks", withTitles(sample, {u"a\r\nb"_s, u"a\nb"_s, u"a\rb"_s, u"\r\n"_s, u"\n\n"_s,
                                                     u"end\r\n"_s, u"\r\nstart"_s, u"a\r\n\r\nb"_s, u"x"_s})});
    // Characters outside the Basic Multilingual Plane (the emoji, 𠮷) take two UTF-16 units each.
    // There are also half-width kana, a full-width space and a no-break space.
    cases.append(
        {"Japanese and beyond", withTitles(sample, {u"役員"_s, u"髙﨑①㈱"_s, u"ｱｲｳ"_s, u"〜−～－"_s, u"😀 emoji"_s,
                                                    u"𠮷野"_s, u"Ａ　Ｂ"_s, u"é"_s, u"\u00A0nbsp"_s})});
    cases.append({"empty titles", withTitles(sample, {})});
    // Only four titles are given, so grades 5 to 1 are empty. Leading and trailing blanks and a
    // tab must not be trimmed on reading.
    cases.append({"blanks around titles", withTitles(sample, {u" a"_s, u"b "_s, u"\t"_s, u"  "_s})});
    // Eighteen values: a pair for each of the nine grades. 2.675 and 1/3 have no exact binary
    // form, and 1e-300 and 1e21 test both ends of the range; each must read back as the very same
    // double.
    cases.append({"fractional counts", withCounts(sample, {0.5, 0.25, 1.0 / 3, 2.0 / 3, 0.1, 0.2, 1e-7, 123456789.125,
                                                           1e21, 9999.5, 3, 120, 2.675, 1e-300, 0, 0.75, 1.5, 90.5})});
    MeetingRecord odd = sample;
    // A comma, a quote and a CR LF in a text field other than a title also have to be quoted and
    // read back.
    odd.elapsedText = u"1,2 \"3\"\r\n"_s;
    odd.edition = u"mini"_s;
    cases.append({"elapsed text that needs quotes", odd});
    MeetingRecord limits = sample;
    // The largest 64-bit and int values must survive writing and reading without overflow.
    limits.elapsedSeconds = LLONG_MAX;
    limits.costYen = LLONG_MAX;
    limits.targetMinutes = INT_MAX;
    limits.pastTarget = false;
    cases.append({"largest numbers", limits});
    MeetingRecord offsets = sample;
    // −12·60 and 14·60 minutes give −12:00 and +14:00, the two ends of the offsets used in
    // practice.
    offsets.started = support::at(2026, 1, 1, 0, 0, 0, -12 * 60);
    offsets.ended = support::at(2026, 1, 2, 23, 59, 59, 14 * 60);
    cases.append({"far offsets", offsets});
    MeetingRecord zero = sample;
    // A zero target with the flag false, kept apart from the mini case where no target is set.
    zero.targetMinutes = 0;
    zero.pastTarget = false;
    cases.append({"zero target", zero});
    return cases;
}

} // namespace

void TestFormat::roundTrip_data()
{
    QTest::addColumn<MeetingRecord>("meeting");
    for (const auto& [name, meeting] : roundTripCases())
        QTest::newRow(name) << meeting;
}

void TestFormat::roundTrip()
{
    QFETCH(MeetingRecord, meeting);
    const QByteArray line = record::formatRecordV1(meeting);
    // The reader gets the V1 header first, as a file of that version starts.
    const support::Reading result = support::readRecords(record::recordHeaderV1() + line);
    // QList::value(0) gives a default error when the list is empty, so the message can be built
    // whether or not there are errors.
    QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.value(0).reason));
    QCOMPARE(result.records.size(), 1);
    const MeetingRecord& back = result.records[0];
    MeetingRecord expected = meeting;
    // Lines under the V1 header are read as version 1, whatever version the written record
    // carried.
    expected.version = 1; // read from a line of the first version
    QCOMPARE(back, expected);
    // The same instants written the same way: the offsets came back too.
    QCOMPARE(back.started.offsetFromUtc(), meeting.started.offsetFromUtc());
    QCOMPARE(back.ended.offsetFromUtc(), meeting.ended.offsetFromUtc());
    // Writing the record that was read back must give the same bytes again.
    QCOMPARE(record::formatRecordV1(back), line);
}

void TestFormat::roundTripInOneFile()
{
    // All of them, one after another in one file, come back in order.
    QList<MeetingRecord> meetings;
    // One header, then every case's line one after another, as appends would leave them.
    QByteArray file = record::recordHeaderV1();
    for (const auto& [name, meeting] : roundTripCases()) {
        meetings << meeting;
        // Each expected record carries version 1, as a V1 line is read.
        meetings.last().version = 1;
        file += record::formatRecordV1(meeting);
    }
    const support::Reading result = support::readRecords(file);
    QCOMPARE(result.errors.size(), 0);
    // Comparing the whole list also checks that no record was split or merged and that the order
    // is kept.
    QCOMPARE(result.records, meetings);
}

void TestFormat::headerV2()
{
    const QByteArray header = record::recordHeaderV2();
    // Only the start and the end are spelled out. The middle grades follow the same four-field
    // pattern: title, cost per minute, largest count, attendee-minutes.
    QVERIFY(
        header.startsWith("\xEF\xBB\xBF会議ID,エディション,開始日時,終了日時,UTCオフセット,経過秒数,経過時間,"
                          "費用（円）,予定コスト（円）,目標時間（分）,目標超過,上限で停止,中断,"
                          "等級9 役職名,等級9 1分当たりの人件費（円）,等級9 最大人数,等級9 延べ人分,等級8 役職名,"));
    QVERIFY(header.endsWith(",等級1 役職名,等級1 1分当たりの人件費（円）,等級1 最大人数,等級1 延べ人分\r\n"));
    QCOMPARE(record::columnNamesV2().size(), record::kColumnsV2);
    // None of the V2 names uses the English word "Grade" that V1 column names use.
    QVERIFY(!header.contains("Grade"));
}

void TestFormat::lineV2()
{
    MeetingRecord m = support::sampleMeetingV2();
    // Capped is set so that the first of the two flags after the past-target flag takes its
    // yes-word.
    m.capped = true;
    // V2 begins with an ID and writes dates without a "T" and without an offset. One "UTC+hh:mm"
    // column holds the offset, and the elapsed time is written h:mm:ss. A planned cost column and
    // two flags come before the grades, and each grade gains its cost per minute.
    QCOMPARE(record::formatRecordV2(m),
             QByteArray("0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a10,full,2026-01-05 10:00:00,2026-01-05 11:05:30,UTC+09:00,"
                        "3930,1:05:30,12345,11400,60,はい,はい,いいえ,"
                        "役員,200,1,65,本部長,150,0,0,部長,120,1.5,97.5,次長,105,0,0,課長,90,0,0,係長,75,0,0,"
                        "主任,65,3,120.25,一般社員,55,0,0,新入社員,45,0.25,16\r\n"));
    // The end at the start's offset, whatever offset it was given in.
    m.ended = m.ended.toOffsetFromUtc(0);
    // The end has been moved to UTC, yet it is still written as 11:05:30. The end is always
    // written at the start's offset, which the single offset column names.
    QVERIFY(record::formatRecordV2(m).contains(",2026-01-05 11:05:30,UTC+09:00,"));
}

void TestFormat::neutralisedTexts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("plain") << QByteArray("部長") << QByteArray("部長");
    // Text starting with =, +, −, @, a tab or a CR gets a leading apostrophe, so a spreadsheet
    // shows it as text.
    QTest::newRow("=") << QByteArray("=1+1") << QByteArray("'=1+1");
    QTest::newRow("+") << QByteArray("+cmd|' /C calc'!A0") << QByteArray("'+cmd|' /C calc'!A0");
    QTest::newRow("-") << QByteArray("-2") << QByteArray("'-2");
    QTest::newRow("@") << QByteArray("@SUM(1+1)") << QByteArray("'@SUM(1+1)");
    QTest::newRow("tab") << QByteArray("\tx") << QByteArray("'\tx");
    QTest::newRow("CR") << QByteArray("\rx") << QByteArray("'\rx");
    // Text that already starts with an apostrophe gets one more, so unneutralised always removes
    // exactly one and gets the text back.
    QTest::newRow("a quote of its own") << QByteArray("'=x") << QByteArray("''=x");
    QTest::newRow("a quote alone") << QByteArray("'") << QByteArray("''");
    // Only the first character counts: an = further in is left as it is.
    QTest::newRow("= inside") << QByteArray("a=b") << QByteArray("a=b");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestFormat::neutralisedTexts()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, written);
    QCOMPARE(record::neutralised(text), written);
    // Each row is also checked backwards: removing the mark must give the original text.
    QCOMPARE(record::unneutralised(written), text);
}

// Rounding to 15 significant digits hides the last-bit error of sums. 0.1+0.1+0.1 is
// 0.30000000000000004 as a double but is written 0.3. 1/3 gets 15 threes, one fewer than
// decimalText writes.
void TestFormat::tidyDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("a tenth three times") << 0.1 + 0.1 + 0.1 << QByteArray("0.3");
    QTest::newRow("0.7 + 0.1") << 0.7 + 0.1 << QByteArray("0.8");
    QTest::newRow("whole") << 120.0 << QByteArray("120");
    QTest::newRow("quarter") << 90.25 << QByteArray("90.25");
    QTest::newRow("a third") << 1.0 / 3 << QByteArray("0.333333333333333");
    QTest::newRow("large") << 123456789.125 << QByteArray("123456789.125");
    // −0.1 − 0.2 is −0.30000000000000004 as a double and is written −0.3, with its sign kept.
    QTest::newRow("below zero") << -0.1 - 0.2 << QByteArray("-0.3");
    QTest::newRow("zero") << 0.0 << QByteArray("0");
}

void TestFormat::tidyDecimals()
{
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QCOMPARE(record::tidyDecimalText(value), text);
}

void TestFormat::roundTripV2_data()
{
    QTest::addColumn<MeetingRecord>("meeting");
    const MeetingRecord sample = support::sampleMeetingV2();
    QTest::newRow("sample") << sample;
    MeetingRecord formulas = sample;
    // Formula-like titles, indexed directly with titles[i] below, so the list must hold one entry
    // for every grade.
    const QStringList titles = {u"=1+1"_s, u"+x"_s, u"-"_s, u"@SUM(1)"_s, u"\tx"_s, u"'=x"_s, u"'"_s, u"a,=b"_s, u""_s};
    for (int i = 0; i < record::kGrades; ++i)
        formulas.grades[meter::Grade(9 - i)].title = titles[i];
    QTest::newRow("titles a spreadsheet takes for formulas") << formulas;
    MeetingRecord odd = sample;
    odd.edition = u"mini"_s;
    odd.targetMinutes.reset();
    odd.plannedCostYen.reset();
    odd.pastTarget = false;
    odd.capped = true;
    odd.interrupted = true;
    // A negative cost and a negative cost per minute must keep their sign through writing and
    // reading.
    odd.costYen = -3600;
    odd.grades[meter::Grade(9)].costPerMinute = -60;
    odd.elapsedSeconds = 360000 + 59;
    // The end is kept consistent with the elapsed 360059 s (100 h 0 min 59 s), since V2 writes
    // both.
    odd.ended = odd.started.addSecs(360059);
    QTest::newRow("no target, capped, interrupted, below zero, 100 hours") << odd;
    MeetingRecord offsets = sample;
    // −4·60 minutes is −04:00. Adding an hour to 23:30 on 31 March moves the end into April.
    offsets.started = support::at(2026, 3, 31, 23, 30, 0, -4 * 60);
    offsets.ended = offsets.started.addSecs(3600);
    QTest::newRow("New York, across a month's end") << offsets;
}

void TestFormat::roundTripV2()
{
    QFETCH(MeetingRecord, meeting);
    const QByteArray line = record::formatRecordV2(meeting);
    const support::Reading result = support::readRecords(record::recordHeaderV2() + line);
    QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.value(0).reason));
    QCOMPARE(result.records.size(), 1);
    // V2 records are compared with no change to their version, unlike the V1 round trip.
    QCOMPARE(result.records[0], meeting);
    // Only the start's offset is checked, since V2 writes one offset for both dates.
    QCOMPARE(result.records[0].started.offsetFromUtc(), meeting.started.offsetFromUtc());
    QCOMPARE(record::formatRecordV2(result.records[0]), line);
}

void TestFormat::bothVersionsInOneFile()
{
    // A record the first version began and the second went on with.
    const MeetingRecord first = support::sampleMeeting();
    const MeetingRecord second = support::sampleMeetingV2();
    // The V2 header goes in mid-file without its BOM, and a V1 line follows it.
    const QByteArray file = record::recordHeaderV1() + record::formatRecordV1(first) + record::recordHeaderV2().mid(3)
                            + record::formatRecordV2(second) + record::formatRecordV1(first);
    const support::Reading result = support::readRecords(file);
    QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.value(0).reason));
    QCOMPARE(result.records.size(), 3);
    QCOMPARE(result.records[0].version, 1);
    QCOMPARE(result.records[1], second);
    // The last line is still read as version 1 although it follows the V2 header, so the reader
    // goes by the line's own shape, not only by the last header.
    QCOMPARE(result.records[2].version, 1);
    QCOMPARE(result.records[2].started, first.started);
}

QTEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
