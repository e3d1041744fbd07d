// miltoa-report as a user runs it: the fixture of 320 meetings against the
// counts tallied apart by tests/report/make-meetings.py, the exact
// output for six known meetings, lines it cannot read, exit statuses, where
// it looks for the record, the chart, and that the record is never touched
// and a FIFO in its place cannot hang the report.

#include "known_meetings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString kProgram = QStringLiteral(REPORT_PROGRAM);
const QString kFixtures = QStringLiteral(FIXTURES);

struct Run {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program without a display and with a home of its own; env adds
// to or, with an empty value, removes from that environment.
Run runReport(const QStringList& arguments, const QString& home, const QMap<QString, QString>& env = {},
              const QString& workingFolder = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"QT_QPA_PLATFORM"_s); // the program picks offscreen itself
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.insert(u"HOME"_s, home);
    environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
    environment.insert(u"XDG_RUNTIME_DIR"_s, home);
    for (auto it = env.begin(); it != env.end(); ++it) {
        if (it.value().isNull())
            environment.remove(it.key());
        else
            environment.insert(it.key(), it.value());
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(kProgram, arguments);
    Run run;
    run.finished = process.waitForFinished(20000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot open>");
}

bool putFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Messages on standard error, one a line, without the Qt platform's own.
QStringList messages(const Run& run)
{
    QStringList lines = QString::fromUtf8(run.err).split(u'\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& line) { return !line.startsWith(u"miltoa-report: "_s); });
    return lines;
}

} // namespace

class TestProgram : public QObject {
    Q_OBJECT

private slots:
    void init();
    void fixture_data();
    void fixture();
    void fixtureReadsAsItWasWritten();
    void knownMeetings_data();
    void knownMeetings();
    void unreadableLinesSkipped();
    void usageErrors_data();
    void usageErrors();
    void help();
    void records_data();
    void records();
    void fifoDoesNotHang();
    void whereTheRecordIs_data();
    void whereTheRecordIs();
    void recordLeftAlone();
    void chart_data();
    void chart();
    void chartNeverOverTheRecord();
    void chartCannotBeWritten();

private:
    std::unique_ptr<QTemporaryDir> home_;
    QString home() const { return home_->path(); }
    QString knownFile() const { return home() + u"/known.csv"_s; }
};

void TestProgram::init()
{
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    QVERIFY(putFile(knownFile(), known::file()));
}

void TestProgram::fixture_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected"); // a file in fixtures/

    QTest::newRow("months") << QStringList() << u"month.csv"_s;
    QTest::newRow("weeks") << QStringList{u"--week"_s} << u"week.csv"_s;
    QTest::newRow("days") << QStringList{u"--day"_s} << u"day.csv"_s;
    QTest::newRow("months from, to")
        << QStringList{u"--from"_s, u"2026-02-10"_s, u"--to"_s, u"2026-05-20"_s} << u"from-to-month.csv"_s;
    QTest::newRow("weeks from, over week 53") << QStringList{u"--week"_s, u"--from=2026-12-28"_s}
                                              << u"from-week.csv"_s;
    QTest::newRow("days to") << QStringList{u"--to"_s, u"2026-01-04"_s, u"--day"_s} << u"to-day.csv"_s;
}

void TestProgram::fixture()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const Run run = runReport(QStringList{u"--csv"_s, u"--file"_s, kFixtures + u"/meetings.csv"_s} + arguments,
                              home());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, fileBytes(kFixtures + u"/"_s + expected));
}

void TestProgram::fixtureReadsAsItWasWritten()
{
    // The fixture was written by Python's csv module: the reader takes all
    // of it, and the writer gives back its very bytes.
    const QByteArray bytes = fileBytes(kFixtures + u"/meetings.csv"_s);
    const record::ParseResult result = record::parseRecords(bytes);
    QCOMPARE(result.errors.size(), 0);
    QCOMPARE(result.records.size(), 320);
    QByteArray written = record::recordHeader();
    for (const record::MeetingRecord& m : result.records)
        written += record::formatRecord(m);
    QCOMPARE(written, bytes);
}

void TestProgram::knownMeetings_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("output");

    QTest::newRow("text, months")
        << QStringList()
        << QByteArray("会議の費用（月ごと）\n"
                      "期間     会議数  費用の合計  平均費用  時間の合計   平均時間  目標超過\n"
                      "2025-12       1     1,000円   1,000円   0時間10分  0時間10分         0\n"
                      "2026-01       2     2,833円   1,417円   1時間01分  0時間31分         1\n"
                      "2026-12       1        10円      10円   0時間01分  0時間01分         0\n"
                      "2027-01       2        12円       6円   0時間02分  0時間01分         1\n"
                      "----------------------------------------------------------------------\n"
                      "合計          6     3,855円     643円   1時間14分  0時間12分         2\n");
    QTest::newRow("CSV, weeks") << QStringList{u"--csv"_s, u"--week"_s}
                                << QByteArray("期間,会議数,費用の合計（円）,平均費用（円）,時間の合計（秒）,平均時間（秒）,目標超過\r\n"
                                              "2026-W01,2,3500,1750,4201,2101,1\r\n"
                                              "2026-W02,1,333,333,59,59,0\r\n"
                                              "2026-W53,2,15,8,120,60,1\r\n"
                                              "2027-W01,1,7,7,45,45,0\r\n"
                                              "合計,6,3855,643,4425,738,2\r\n");
    QTest::newRow("CSV, days from, to") << QStringList{u"--day"_s, u"--csv"_s, u"--from"_s, u"2026-01-04"_s,
                                                       u"--to"_s, u"2026-01-05"_s}
                                        << QByteArray("期間,会議数,費用の合計（円）,平均費用（円）,時間の合計（秒）,平均時間（秒）,目標超過\r\n"
                                                      "2026-01-04,1,2500,2500,3601,3601,1\r\n"
                                                      "2026-01-05,1,333,333,59,59,0\r\n"
                                                      "合計,2,2833,1417,3660,1830,1\r\n");
    QTest::newRow("text, nothing in range")
        << QStringList{u"--from"_s, u"2030-01-01"_s} << QByteArray("この期間に始まった会議はありません。\n");
    QTest::newRow("CSV, nothing in range")
        << QStringList{u"--csv"_s, u"--to"_s, u"2020-01-01"_s}
        << QByteArray("期間,会議数,費用の合計（円）,平均費用（円）,時間の合計（秒）,平均時間（秒）,目標超過\r\n"
                      "合計,0,0,0,0,0,0\r\n");
}

void TestProgram::knownMeetings()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, output);
    // Run in a zone far from the meetings' own: the periods go by the dates
    // as written, never converted.
    for (const QString& zone : {u"UTC"_s, u"Asia/Tokyo"_s, u"Pacific/Kiritimati"_s}) {
        const Run run = runReport(QStringList{u"--file"_s, knownFile()} + arguments, home(), {{u"TZ"_s, zone}});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, output);
    }
}

void TestProgram::unreadableLinesSkipped()
{
    QByteArray bytes = known::file();
    const QList<QByteArray> lines = bytes.split('\n');
    // Line 3 (meeting B) loses its end, line 5 (meeting D) gets a bad cost,
    // and a line cut inside a quoted title is left before meeting F.
    QByteArray broken;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QByteArray line = lines[i] + '\n';
        if (i == 2)
            line = line.left(60) + "\r\n";
        if (i == 4)
            line.replace(",10,", ",1O,");
        if (i == 6)
            broken += "full,2026-01-05T10:00:00+09:00,2026-01-05T10:30:00+09:00,1800,\"00時\r\n";
        broken += line;
    }
    const QString path = home() + u"/broken.csv"_s;
    QVERIFY(putFile(path, broken));
    const Run run = runReport({u"--file"_s, path, u"--csv"_s}, home());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    const QStringList errors = messages(run);
    QCOMPARE(errors.size(), 3);
    QVERIFY2(errors[0].contains(u"「%1」の 3 行目"_s.arg(path)), qPrintable(errors[0]));
    QVERIFY2(errors[1].contains(u"の 5 行目"_s) && errors[1].contains(u"費用（円）「1O」"_s), qPrintable(errors[1]));
    QVERIFY2(errors[2].contains(u"の 7 行目"_s) && errors[2].contains(u"引用符"_s), qPrintable(errors[2]));
    // Meetings A, C, E and F are counted.
    QVERIFY(run.out.endsWith("合計,4,1345,336,794,199,1\r\n"));
}

void TestProgram::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("errorPart");

    QTest::newRow("unknown option") << QStringList{u"--yearly"_s} << u"--yearly"_s;
    QTest::newRow("two groupings") << QStringList{u"--week"_s, u"--day"_s} << u"--day"_s;
    QTest::newRow("bad date") << QStringList{u"--from"_s, u"2026-13-01"_s} << u"2026-13-01"_s;
    QTest::newRow("from after to") << QStringList{u"--from=2026-02-01"_s, u"--to=2026-01-01"_s} << u"--to"_s;
    QTest::newRow("chart format") << QStringList{u"--chart"_s, u"a.gif"_s} << u".png"_s;
    QTest::newRow("missing value") << QStringList{u"--file"_s} << u"--file"_s;
}

void TestProgram::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, errorPart);
    const Run run = runReport(QStringList{u"--file"_s, knownFile()} + arguments, home());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.contains(errorPart) && err.contains(u"--help"_s), qPrintable(err));
}

void TestProgram::help()
{
    for (const QString& option : {u"--help"_s, u"-h"_s}) {
        const Run run = runReport({option}, home());
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        QVERIFY(run.out.startsWith("使い方: miltoa-report"));
    }
}

void TestProgram::records_data()
{
    QTest::addColumn<QByteArray>("bytes"); // "<none>" for no file, "<folder>" for a folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("errorPart");

    QTest::newRow("missing") << QByteArray("<none>") << 1 << QByteArray() << u"がありません"_s;
    QTest::newRow("folder") << QByteArray("<folder>") << 1 << QByteArray() << u"フォルダー"_s;
    QTest::newRow("empty") << QByteArray() << 0 << QByteArray("会議の記録がありません。\n") << QString();
    QTest::newRow("header only") << record::recordHeader() << 0 << QByteArray("会議の記録がありません。\n")
                                 << QString();
    QTest::newRow("nothing readable") << QByteArray("x\r\n") << 0 << QByteArray("会議の記録がありません。\n")
                                      << u"1 行目"_s;
}

void TestProgram::records()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QString, errorPart);

    const QString path = home() + u"/records/meetings.csv"_s;
    if (bytes == "<folder>")
        QVERIFY(QDir().mkpath(path));
    else if (bytes != "<none>")
        QVERIFY(putFile(path, bytes));
    const Run run = runReport({u"--file"_s, path}, home());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, output);
    const QStringList errors = messages(run);
    if (errorPart.isEmpty()) {
        QCOMPARE(errors, QStringList());
    } else {
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(errorPart) && errors[0].contains(path), qPrintable(errors[0]));
    }
    QCOMPARE(QFileInfo::exists(path), bytes != "<none>"); // nothing made where nothing was
}

void TestProgram::fifoDoesNotHang()
{
    // Opening a FIFO without a writer would wait for ever; reading a device
    // would never end. Both are refused at once.
    const QString fifo = home() + u"/meetings.csv"_s;
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, u"/dev/zero"_s}) {
        const Run run = runReport({u"--file"_s, path}, home());
        QVERIFY2(run.finished, qPrintable(path));
        QCOMPARE(run.exitCode, 1);
        const QStringList errors = messages(run);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(u"通常のファイルではなく"_s), qPrintable(errors[0]));
    }
}

void TestProgram::whereTheRecordIs_data()
{
    QTest::addColumn<QString>("dataHome"); // XDG_DATA_HOME; null to unset it
    QTest::addColumn<QString>("costSeen"); // the cost of the one meeting in the file read

    QTest::newRow("XDG_DATA_HOME") << u"<home>/data"_s << u"1,111円"_s;
    QTest::newRow("unset") << QString() << u"2,222円"_s;
    QTest::newRow("empty") << u""_s << u"2,222円"_s;
    QTest::newRow("relative, ignored") << u"data"_s << u"2,222円"_s;
}

void TestProgram::whereTheRecordIs()
{
    QFETCH(QString, dataHome);
    QFETCH(QString, costSeen);
    auto oneMeeting = [](qint64 cost) {
        record::MeetingRecord m = known::meetings().first();
        m.costYen = cost;
        return record::recordHeader() + record::formatRecord(m);
    };
    QVERIFY(putFile(home() + u"/data/miltoa/meetings.csv"_s, oneMeeting(1111)));
    QVERIFY(putFile(home() + u"/.local/share/miltoa/meetings.csv"_s, oneMeeting(2222)));
    // A relative XDG_DATA_HOME would find this one, from the working folder.
    QVERIFY(putFile(home() + u"/work/data/miltoa/meetings.csv"_s, oneMeeting(3333)));

    const QString value = dataHome.isNull() ? QString() : QString(dataHome).replace(u"<home>"_s, home());
    const Run run = runReport({}, home(), {{u"XDG_DATA_HOME"_s, value}}, home() + u"/work"_s);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    const QString out = QString::fromUtf8(run.out);
    QVERIFY2(out.contains(costSeen), qPrintable(out));
}

void TestProgram::recordLeftAlone()
{
    const QString path = home() + u"/records/meetings.csv"_s;
    const QByteArray bytes = fileBytes(kFixtures + u"/meetings.csv"_s) + "full,cut\r\n";
    QVERIFY(putFile(path, bytes));
    const QDateTime past(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    const QStringList entries = QDir(home() + u"/records"_s).entryList(QDir::AllEntries | QDir::Hidden);
    const QList<QStringList> runs = {
        {}, {u"--csv"_s, u"--week"_s}, {u"--day"_s, u"--chart"_s, home() + u"/c.png"_s},
        {u"--chart"_s, home() + u"/c.svg"_s}, {u"--from"_s, u"2030-01-01"_s}};
    for (const QStringList& arguments : runs) {
        const Run run = runReport(QStringList{u"--file"_s, path} + arguments, home());
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(fileBytes(path), bytes);
        QCOMPARE(QFileInfo(path).lastModified().toUTC(), past);
        QCOMPARE(QDir(home() + u"/records"_s).entryList(QDir::AllEntries | QDir::Hidden), entries);
    }
}

void TestProgram::chart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("PNG, months") << u"chart.png"_s << QStringList();
    QTest::newRow("SVG, weeks") << u"グラフ.svg"_s << QStringList{u"--week"_s};
    QTest::newRow("PNG with the CSV") << u"chart.PNG"_s << QStringList{u"--csv"_s, u"--day"_s};
}

void TestProgram::chart()
{
    QFETCH(QString, name);
    QFETCH(QStringList, arguments);
    const QString path = home() + u"/"_s + name;
    const Run run = runReport(QStringList{u"--file"_s, knownFile(), u"--chart"_s, path} + arguments, home());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(messages(run), QStringList());
    QVERIFY(run.out.contains("合計")); // the table too
    if (name.endsWith(u".svg"_s)) {
        const QString svg = QString::fromUtf8(fileBytes(path));
        QVERIFY(svg.startsWith(u"<?xml"_s));
        QVERIFY(svg.contains(u"<title>会議の費用（週ごと）</title>"_s));
    } else {
        QImage image;
        QVERIFY(image.load(path, "PNG"));
        QCOMPARE(image.size(), QSize(960, 600));
    }
}

void TestProgram::chartNeverOverTheRecord()
{
    // A record that happens to be called .svg, named twice or through a link.
    const QString path = home() + u"/meetings.svg"_s;
    QVERIFY(putFile(path, known::file()));
    const QString link = home() + u"/link.svg"_s;
    QVERIFY(QFile::link(path, link));
    for (const QString& chart : {path, link, home() + u"/./meetings.svg"_s}) {
        const Run run = runReport({u"--file"_s, path, u"--chart"_s, chart}, home());
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(messages(run).value(0).contains(u"会議の記録そのもの"_s), run.err.constData());
        QCOMPARE(fileBytes(path), known::file());
    }
}

void TestProgram::chartCannotBeWritten()
{
    const QString chart = home() + u"/no-folder/chart.png"_s;
    const Run run = runReport({u"--file"_s, knownFile(), u"--chart"_s, chart}, home());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.contains("合計")); // the table is printed before
    QVERIFY2(messages(run).value(0).contains(chart), run.err.constData());
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
