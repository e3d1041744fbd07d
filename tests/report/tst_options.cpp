// miltoa-report's command line: what each option sets, and the mistakes
// that are usage errors.

#include "report/options.h"

#include <QTest>

using namespace Qt::StringLiterals;
using report::Grouping;

// Registering report::Grouping as a metatype is what lets it serve as a QTest column type and be
// read back with QFETCH below.
Q_DECLARE_METATYPE(report::Grouping)

class TestOptions : public QObject {
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void usageNamesEveryOption();
};

// Each row gives an argument list and the Options it must yield. The "nothing" row fixes the
// defaults: month grouping, no dates, no CSV, no chart, no files, no help.
void TestOptions::accepted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Grouping>("grouping");
    QTest::addColumn<QString>("from"); // YYYY-MM-DD or empty
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("csv");
    QTest::addColumn<QString>("chart");
    QTest::addColumn<QString>("file"); // the files, "|" between
    QTest::addColumn<bool>("help");

    QTest::newRow("nothing") << QStringList() << Grouping::Month << QString() << QString() << false << QString()
                             << QString() << false;
    QTest::newRow("--week --csv") << QStringList{u"--week"_s, u"--csv"_s} << Grouping::Week << QString() << QString()
                                  << true << QString() << QString() << false;
    // Repeating the same grouping switch is accepted. Two different ones are refused in
    // refused_data.
    QTest::newRow("--day twice") << QStringList{u"--day"_s, u"--day"_s} << Grouping::Day << QString() << QString()
                                 << false << QString() << QString() << false;
    QTest::newRow("--month") << QStringList{u"--month"_s} << Grouping::Month << QString() << QString() << false
                             << QString() << QString() << false;
    QTest::newRow("dates, file and chart")
        << QStringList{u"--from"_s, u"2026-01-01"_s,   u"--to"_s,    u"2026-03-31"_s,
                       u"--file"_s, u"/tmp/m 1.csv"_s, u"--chart"_s, u"out.PNG"_s}
        << Grouping::Month << u"2026-01-01"_s << u"2026-03-31"_s << false << u"out.PNG"_s << u"/tmp/m 1.csv"_s << false;
    // 2028-02-29 is a real leap day, so it parses. The refused row with 2026-02-29 shows that a
    // day that does not exist is rejected.
    QTest::newRow("with =") << QStringList{u"--from=2028-02-29"_s, u"--to=2028-02-29"_s, u"--file=会議.csv"_s,
                                           u"--chart=グラフ.svg"_s}
                            << Grouping::Month << u"2028-02-29"_s << u"2028-02-29"_s << false << u"グラフ.svg"_s
                            << u"会議.csv"_s << false;
    // The word after --file is taken as its value even when it looks like an option, so "--csv"
    // here is a file name and csv stays false.
    QTest::newRow("a file named like an option") << QStringList{u"--file"_s, u"--csv"_s} << Grouping::Month << QString()
                                                 << QString() << false << QString() << u"--csv"_s << false;
    QTest::newRow("--fiscal-year") << QStringList{u"--fiscal-year"_s, u"--csv"_s} << Grouping::FiscalYear << QString()
                                   << QString() << true << QString() << QString() << false;
    // Files gather in the order given, whether written with a space or with "=", and a grouping
    // switch may come between them. A folder path is taken as well.
    QTest::newRow("several files and folders")
        << QStringList{u"--file"_s, u"pc1.csv"_s, u"--file=pc2.csv"_s, u"--week"_s, u"--file"_s, u"/srv/会議"_s}
        << Grouping::Week << QString() << QString() << false << QString() << u"pc1.csv|pc2.csv|/srv/会議"_s << false;
    // The chart row above uses "out.PNG", so the extension check is case-insensitive. "-h" is the
    // short form of --help.
    QTest::newRow("-h") << QStringList{u"-h"_s} << Grouping::Month << QString() << QString() << false << QString()
                        << QString() << true;
    // --help does not stop parsing: the --week before it still sets the grouping.
    QTest::newRow("--help among others") << QStringList{u"--week"_s, u"--help"_s} << Grouping::Week << QString()
                                         << QString() << false << QString() << QString() << true;
}

// Every field is checked on each row, so a row also proves which options stay at their defaults.
void TestOptions::accepted()
{
    QFETCH(QStringList, arguments);
    QFETCH(Grouping, grouping);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, csv);
    QFETCH(QString, chart);
    QFETCH(QString, file);
    QFETCH(bool, help);

    const base::Result<report::Options> parsed = report::parseArguments(arguments);
    QVERIFY2(parsed.ok(), qPrintable(parsed.ok() ? QString() : parsed.problem().message));
    const report::Options& o = parsed.value();
    QCOMPARE(o.grouping, grouping);
    // Unset dates become an empty string, which matches the empty column. Set dates are compared
    // in ISO form.
    QCOMPARE(o.from ? o.from->toString(Qt::ISODate) : QString(), from);
    QCOMPARE(o.to ? o.to->toString(Qt::ISODate) : QString(), to);
    QCOMPARE(o.csv, csv);
    QCOMPARE(o.chart, chart);
    // The parsed file list is joined with '|' so it can be compared with the single string column.
    QCOMPARE(o.files.join(u'|'), file);
    QCOMPARE(o.help, help);
}

// errorPart is text the refusal message must contain, mostly the offending argument or option.
void TestOptions::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("errorPart");

    QTest::newRow("unknown option") << QStringList{u"--year"_s} << u"--year"_s;
    QTest::newRow("stray argument") << QStringList{u"meetings.csv"_s} << u"meetings.csv"_s;
    QTest::newRow("week and day") << QStringList{u"--week"_s, u"--day"_s} << u"--day"_s;
    QTest::newRow("month and week") << QStringList{u"--month"_s, u"--week"_s} << u"--week"_s;
    QTest::newRow("fiscal year and day") << QStringList{u"--fiscal-year"_s, u"--day"_s} << u"--fiscal-year"_s;
    QTest::newRow("value on the fiscal year") << QStringList{u"--fiscal-year=2026"_s} << u"--fiscal-year"_s;
    // An empty --file= is refused even when an earlier --file already gave a name.
    QTest::newRow("an empty second file") << QStringList{u"--file"_s, u"a.csv"_s, u"--file="_s} << u"--file"_s;
    QTest::newRow("--from without a value") << QStringList{u"--from"_s} << u"--from"_s;
    QTest::newRow("--file without a value") << QStringList{u"--csv"_s, u"--file"_s} << u"--file"_s;
    QTest::newRow("empty file name") << QStringList{u"--file="_s} << u"--file"_s;
    QTest::newRow("value on a switch") << QStringList{u"--csv=yes"_s} << u"--csv"_s;
    QTest::newRow("no such day") << QStringList{u"--from"_s, u"2026-02-29"_s} << u"2026-02-29"_s;
    QTest::newRow("slashes") << QStringList{u"--to"_s, u"2026/01/05"_s} << u"2026/01/05"_s;
    QTest::newRow("short month") << QStringList{u"--to"_s, u"2026-1-05"_s} << u"2026-1-05"_s;
    // For full-width digits the message must contain the expected format "YYYY-MM-DD" rather than
    // the argument itself.
    QTest::newRow("full-width digits") << QStringList{u"--to"_s, u"２０２６-01-05"_s} << u"YYYY-MM-DD"_s;
    QTest::newRow("month only") << QStringList{u"--from"_s, u"2026-01"_s} << u"2026-01"_s;
    // A range whose start is after its end is refused, and the message names --from.
    QTest::newRow("from after to") << QStringList{u"--from"_s, u"2026-02-01"_s, u"--to"_s, u"2026-01-31"_s}
                                   << u"--from"_s;
    // Only .png and .svg charts are accepted, and the message names the expected extension.
    // ".svg.txt" must produce a message mentioning ".svg".
    QTest::newRow("chart as JPEG") << QStringList{u"--chart"_s, u"out.jpg"_s} << u".png"_s;
    QTest::newRow("chart without a name") << QStringList{u"--chart"_s, u".svg.txt"_s} << u".svg"_s;
}

void TestOptions::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, errorPart);
    const base::Result<report::Options> parsed = report::parseArguments(arguments);
    QVERIFY(!parsed.ok());
    // Each refusal, whatever its cause, must carry the BadArgument kind, not just fail.
    QCOMPARE(parsed.problem().kind, base::ErrorKind::BadArgument);
    QVERIFY2(parsed.problem().message.contains(errorPart), qPrintable(parsed.problem().message));
}

// The usage text must name all ten options listed and must begin with its fixed heading. An option
// added to the parser but left out of the help text therefore fails here only if it is also added
// to this list.
void TestOptions::usageNamesEveryOption()
{
    const QString usage = report::usageText();
    for (const char* option :
         {"--month", "--week", "--day", "--fiscal-year", "--from", "--to", "--csv", "--chart", "--file", "--help"})
        QVERIFY2(usage.contains(QLatin1String(option)), option);
    QVERIFY(usage.startsWith(u"使い方"_s));
}

QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
