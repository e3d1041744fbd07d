// What the report prints: the texts of its numbers and durations, the
// width of a text in a terminal, and the tables as text and CSV, with the
// CSV's text fields that a spreadsheet would take for formulas.

#include "known_meetings.h"
#include "summarized.h"
#include "report/tables.h"

#include <QTest>

#include <climits>

using namespace Qt::StringLiterals;
using report::Grouping;

// Registering Grouping as a metatype lets it be a QTest column type, so that addColumn<Grouping>
// and QFETCH(Grouping, ...) compile.
Q_DECLARE_METATYPE(report::Grouping)

class TestTables : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs each test slot once for every row that its _data slot adds, with the row's
    // columns read back by QFETCH.
    void numberTexts_data();
    void numberTexts();
    void durations_data();
    void durations();
    void widths_data();
    void widths();
    void textTable();
    void textTableWithRange();
    void csvTable_data();
    void csvTable();
    void csvTexts_data();
    void csvTexts();
};

void TestTables::numberTexts_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("grouped");

    QTest::newRow("0") << qint64(0) << u"0"_s;
    QTest::newRow("999") << qint64(999) << u"999"_s;
    QTest::newRow("1000") << qint64(1000) << u"1,000"_s;
    QTest::newRow("999999") << qint64(999999) << u"999,999"_s;
    QTest::newRow("1234567") << qint64(1234567) << u"1,234,567"_s;
    // The sign stays in front of the digits and is not counted in the groups, so -1234 becomes
    // "-1,234" and not "-,1,234".
    QTest::newRow("negative") << qint64(-1234) << u"-1,234"_s;
    // The qint64 maximum has 19 digits, which makes seven groups. This checks grouping at the very
    // top of the range.
    QTest::newRow("largest") << qint64(LLONG_MAX) << u"9,223,372,036,854,775,807"_s;
}

void TestTables::numberTexts()
{
    QFETCH(qint64, value);
    QFETCH(QString, grouped);
    QCOMPARE(report::groupedNumber(value), grouped);
    // groupedYen is expected to be exactly the grouped text followed by 円, so every row checks
    // both functions.
    QCOMPARE(report::groupedYen(value), grouped + u"円"_s);
}

void TestTables::durations_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<qint64>("divisor");
    QTest::addColumn<QString>("text");

    // The time is rounded to the nearest minute, and minutes always take two digits. At 30 s, half
    // a minute, it rounds up.
    QTest::newRow("nothing") << qint64(0) << qint64(1) << u"0時間00分"_s;
    QTest::newRow("29 s rounds down") << qint64(29) << qint64(1) << u"0時間00分"_s;
    QTest::newRow("30 s rounds up") << qint64(30) << qint64(1) << u"0時間01分"_s;
    // 3599 s is 59.98 minutes. It rounds to 60 minutes, which carries into the hour and gives
    // 1時間00分, not 0時間60分.
    QTest::newRow("an hour less a second") << qint64(3599) << qint64(1) << u"1時間00分"_s;
    QTest::newRow("12 h 5 min") << qint64(12 * 3600 + 5 * 60) << qint64(1) << u"12時間05分"_s;
    // The hours are grouped like other numbers: 36,000,000 s is 10,000 hours.
    QTest::newRow("10,000 hours") << qint64(36000000) << qint64(1) << u"10,000時間00分"_s;
    // An average is rounded once, from the exact quotient: 4201 s / 2 is
    // 35.008 minutes, and 89.5 s rounds to one minute, not to 90 s first.
    QTest::newRow("average") << qint64(4201) << qint64(2) << u"0時間35分"_s;
    // Rounding 89.5 s to 90 s first would make 1.5 minutes, and that would round up to 01分's
    // neighbour, 02分.
    QTest::newRow("average rounded once") << qint64(179) << qint64(2) << u"0時間01分"_s;
}

void TestTables::durations()
{
    QFETCH(qint64, seconds);
    QFETCH(qint64, divisor);
    QFETCH(QString, text);
    // With a divisor of 1 the function gives the plain total. A larger divisor gives an average
    // over that many meetings.
    QCOMPARE(report::hoursMinutesText(seconds, divisor), text);
}

void TestTables::widths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");

    // An ASCII or half-width character takes one column. A kanji, kana, full-width character or 円
    // takes two: 費用の合計 is 5 × 2 = 10.
    QTest::newRow("ASCII") << u"2026-W02"_s << 8;
    QTest::newRow("kanji and kana") << u"費用の合計"_s << 10;
    QTest::newRow("yen") << u"1,234円"_s << 7;
    QTest::newRow("full-width digits and signs") << u"１２（円）"_s << 10;
    QTest::newRow("half-width katakana") << u"ｱｲｳ"_s << 3;
    // Both characters are stored as UTF-16 surrogate pairs, and together they take four columns.
    QTest::newRow("outside the BMP") << u"𠮷😀"_s << 4;
}

void TestTables::widths()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QCOMPARE(report::displayWidth(text), width);
}

void TestTables::textTable()
{
    const report::Summary summary = summarized(known::meetings(), Grouping::Month);
    // Columns line up in a terminal, kanji two columns wide.
    const QString expected = u"会議の費用（月ごと）\n"
                             u"期間     会議数  費用の合計  平均費用  時間の合計   平均時間  目標超過\n"
                             u"2025-12       1     1,000円   1,000円   0時間10分  0時間10分         0\n"
                             u"2026-01       2     2,833円   1,417円   1時間01分  0時間31分         1\n"
                             u"2026-12       1        10円      10円   0時間01分  0時間01分         0\n"
                             u"2027-01       2        12円       6円   0時間02分  0時間01分         1\n"
                             u"----------------------------------------------------------------------\n"
                             u"合計          6     3,855円     643円   1時間14分  0時間12分         2\n"_s;
    QCOMPARE(report::textTable(summary), expected);
    // mid(1) skips the title, which is not padded. Every other row, including the dashed rule,
    // must be exactly 70 columns wide.
    for (const QString& row : expected.split(u'\n', Qt::SkipEmptyParts).mid(1))
        QCOMPARE(report::displayWidth(row), 70);
}

void TestTables::textTableWithRange()
{
    // Only meetings on the two days are counted, and the title shows the range. Ten-character
    // dates widen the period column, so the rows here are three columns wider than the month
    // table's.
    const report::Summary summary = summarized(known::meetings(), Grouping::Day, QDate(2026, 12, 31),
                                               QDate(2027, 1, 1));
    const QString expected = u"会議の費用（日ごと） 2026-12-31 から 2027-01-01 まで\n"
                             u"期間        会議数  費用の合計  平均費用  時間の合計   平均時間  目標超過\n"
                             u"2026-12-31       1        10円      10円   0時間01分  0時間01分         0\n"
                             u"2027-01-01       1         5円       5円   0時間02分  0時間02分         1\n"
                             u"-------------------------------------------------------------------------\n"
                             u"合計             2        15円       8円   0時間02分  0時間01分         1\n"_s;
    QCOMPARE(report::textTable(summary), expected);
}

void TestTables::csvTable_data()
{
    QTest::addColumn<Grouping>("grouping");
    QTest::addColumn<QByteArray>("csv");

    // The header begins with the UTF-8 byte order mark, and every record ends in CRLF.
    const QByteArray head =
        "\xEF\xBB\xBF期間,会議数,費用の合計（円）,平均費用（円）,時間の合計（秒）,平均時間（秒）,目標超過\r\n";
    // CSV numbers have no grouping and no 円, and times are in seconds. Averages round half up:
    // 2833 / 2 = 1416.5 → 1417, and 3855 / 6 = 642.5 → 643.
    QTest::newRow("months") << Grouping::Month
                            << head
                                   + "2025-12,1,1000,1000,600,600,0\r\n"
                                     "2026-01,2,2833,1417,3660,1830,1\r\n"
                                     "2026-12,1,10,10,30,30,0\r\n"
                                     "2027-01,2,12,6,135,68,1\r\n"
                                     "合計,6,3855,643,4425,738,2\r\n";
    QTest::newRow("weeks") << Grouping::Week
                           << head
                                  + "2026-W01,2,3500,1750,4201,2101,1\r\n"
                                    "2026-W02,1,333,333,59,59,0\r\n"
                                    "2026-W53,2,15,8,120,60,1\r\n"
                                    "2027-W01,1,7,7,45,45,0\r\n"
                                    "合計,6,3855,643,4425,738,2\r\n";
}

void TestTables::csvTable()
{
    QFETCH(Grouping, grouping);
    QFETCH(QByteArray, csv);
    QCOMPARE(report::csvTable(summarized(known::meetings(), grouping)), csv);
}

void TestTables::csvTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("field");

    // Ordinary text, Japanese included, passes through unchanged as UTF-8 bytes.
    QTest::newRow("a period") << u"2026-W02"_s << QByteArray("2026-W02");
    QTest::newRow("a fiscal year") << u"2026年度"_s << QByteArray("2026年度");
    QTest::newRow("the total") << u"合計"_s << QByteArray("合計");
    QTest::newRow("empty") << QString() << QByteArray();
    // A field starting with =, +, -, @, tab or CR gets a leading apostrophe.
    QTest::newRow("=") << u"=1+2"_s << QByteArray("'=1+2");
    QTest::newRow("+") << u"+81 3 1234"_s << QByteArray("'+81 3 1234");
    QTest::newRow("-") << u"-2+3"_s << QByteArray("'-2+3");
    QTest::newRow("@") << u"@SUM(A1)"_s << QByteArray("'@SUM(A1)");
    QTest::newRow("tab") << u"\t=1"_s << QByteArray("'\t=1");
    // The apostrophe is added first. Then a field with a CR, comma or quote is wrapped in quotes,
    // so the apostrophe ends up inside them.
    QTest::newRow("CR, then quoted") << u"\r=1"_s << QByteArray("\"'\r=1\"");
    // Inner quotes are doubled after the apostrophe has been added.
    QTest::newRow("a formula with a comma and quotes")
        << u"=HYPERLINK(\"http://x\",\"y\")"_s << QByteArray("\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"");
    // A leading apostrophe is itself prefixed with another one.
    QTest::newRow("a quote, as the record writes it") << u"'=1"_s << QByteArray("''=1");
    // Only the first character is checked, and only the ASCII signs count, so a full-width ＝ stays
    // as it is.
    QTest::newRow("= later on") << u"a=b"_s << QByteArray("a=b");
    QTest::newRow("full-width equals") << u"＝1"_s << QByteArray("＝1");
}

void TestTables::csvTexts()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, field);
    QCOMPARE(report::csvText(text), field);
}

QTEST_GUILESS_MAIN(TestTables)
#include "tst_tables.moc"
