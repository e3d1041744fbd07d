// miltoa-report as a user runs it: the fixture of 320 meetings against the
// counts tallied apart by tests/report/make-meetings.py, the exact
// output for six known meetings, lines it cannot read or that the meter
// cannot have written, exit statuses, output that cannot be written whole,
// several records and folders of them, where it looks for the record, the
// chart (written whole or not at all, without Qt's notes under cron), that
// the record is never touched and a FIFO in its place cannot hang the
// report; and every meeting counted once, its first copy, in a record read
// in two halves too, with the copies whose fields differ told.

#include "record/meeting_record.h"
#include "report/record_input.h"
#include "known_meetings.h"
#include "tests/record/support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTimeZone>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using known::linesV2;
using known::meetingV2;
using known::recordV2;

namespace {

const QString kProgram = QStringLiteral(REPORT_PROGRAM);
const QString kFixtures = QStringLiteral(FIXTURES);

struct Run {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// What a started program did, once it ended. Killed after two minutes: a
// program that hangs is caught, while a sanitized build reading a large
// record on a busy machine is left to finish.
Run finished(QProcess& process)
{
    Run run;
    run.finished = process.waitForFinished(120000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The program's environment: no display, and a home of its own.
QProcessEnvironment withoutDisplay(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"QT_QPA_PLATFORM"_s); // the program picks offscreen itself
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.insert(u"HOME"_s, home);
    environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
    environment.insert(u"XDG_RUNTIME_DIR"_s, home);
    return environment;
}

// Runs the program without a display and with a home of its own; env adds
// to or, with an empty value, removes from that environment.
Run runReport(const QStringList& arguments, const QString& home, const QMap<QString, QString>& env = {},
              const QString& workingFolder = {})
{
    QProcessEnvironment environment = withoutDisplay(home);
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
    return finished(process);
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

// Runs the program through the shell, after setup (a ulimit, a trap) and
// with redirect (">/dev/full", ">&-") on its command.
Run runThroughShell(const QString& setup, const QString& redirect, const QStringList& arguments, const QString& home)
{
    QProcess process;
    process.setProcessEnvironment(withoutDisplay(home));
    process.start(u"/bin/sh"_s,
                  QStringList{u"-c"_s, setup + u"; exec \"$0\" \"$@\" "_s + redirect, kProgram} + arguments);
    return finished(process);
}

// A record of some meetings, with the lines given after them.
QByteArray knownWith(const QList<QByteArray>& lines)
{
    QByteArray bytes = known::file();
    for (const QByteArray& line : lines)
        bytes += line;
    return bytes;
}

// Meeting A of the known ones, as a line, with one field changed.
QByteArray lineOfA(int column, const QByteArray& value)
{
    QList<QByteArray> fields = record::formatRecordV1(known::meetings().first()).chopped(2).split(',');
    fields[column] = value;
    return fields.join(',') + "\r\n";
}

// The costs of the meetings a list as CSV (--meetings --csv) holds, in turn.
QStringList costsListed(const QByteArray& csv)
{
    QStringList costs;
    for (const QByteArray& line : csv.split('\n').mid(1))
        if (!line.isEmpty())
            costs << QString::fromUtf8(line.split(',')[3]);
    return costs;
}

// Messages on standard error, one a line, without the Qt platform's own.
QStringList messages(const Run& run)
{
    QStringList lines = QString::fromUtf8(run.err).split(u'\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& line) { return !line.startsWith(u"miltoa-report: "_s); });
    return lines;
}

// What the report says of a copy whose fields differ from the one counted.
QString conflictMessage(const QString& counted, qsizetype countedLine, const QString& other, qsizetype otherLine,
                        const QString& id)
{
    return u"miltoa-report: "_s + known::conflict(counted, countedLine, other, otherLine, id);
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
    void outputCutShort_data();
    void outputCutShort();
    void chartWholeOrNotAtAll_data();
    void chartWholeOrNotAtAll();
    void chartNotIntoAFifo();
    void chartWithoutRuntimeFolder();
    void severalRecords_data();
    void severalRecords();
    void severalRecordsRefused_data();
    void severalRecordsRefused();
    void skippedLinesCounted();
    void valuesTheMeterCannotWrite();
    void negativeCosts();
    void sumsPast64Bits();
    void recordsOfTheSecondVersion();
    void largeRecordCountedOnce_data();
    void largeRecordCountedOnce();
    void idsComparedWhole_data();
    void idsComparedWhole();
    void conflictingCopies_data();
    void conflictingCopies();
    void firstCopyOutsideTheDates();
    void placesNamedAsWritten();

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
    QTest::newRow("months from, to") << QStringList{u"--from"_s, u"2026-02-10"_s, u"--to"_s, u"2026-05-20"_s}
                                     << u"from-to-month.csv"_s;
    QTest::newRow("weeks from, over week 53") << QStringList{u"--week"_s, u"--from=2026-12-28"_s} << u"from-week.csv"_s;
    QTest::newRow("days to") << QStringList{u"--to"_s, u"2026-01-04"_s, u"--day"_s} << u"to-day.csv"_s;
    QTest::newRow("fiscal years") << QStringList{u"--fiscal-year"_s} << u"fiscal-year.csv"_s;
    QTest::newRow("fiscal years from the end of one")
        << QStringList{u"--fiscal-year"_s, u"--from=2026-03-20"_s} << u"from-fiscal-year.csv"_s;
}

void TestProgram::fixture()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const Run run = runReport(QStringList{u"--csv"_s, u"--file"_s, kFixtures + u"/meetings.csv"_s} + arguments, home());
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
    const support::Reading result = support::readRecords(bytes);
    QCOMPARE(result.errors.size(), 0);
    QCOMPARE(result.records.size(), 320);
    QByteArray written = record::recordHeaderV1();
    for (const record::MeetingRecord& m : result.records)
        written += record::formatRecordV1(m);
    QCOMPARE(written, bytes);
}

void TestProgram::knownMeetings_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("output");

    QTest::newRow("text, months") << QStringList()
                                  << QByteArray(
                                         "会議の費用（月ごと）\n"
                                         "期間     会議数  費用の合計  平均費用  時間の合計   平均時間  目標超過\n"
                                         "2025-12       1     1,000円   1,000円   0時間10分  0時間10分         0\n"
                                         "2026-01       2     2,833円   1,417円   1時間01分  0時間31分         1\n"
                                         "2026-12       1        10円      10円   0時間01分  0時間01分         0\n"
                                         "2027-01       2        12円       6円   0時間02分  0時間01分         1\n"
                                         "----------------------------------------------------------------------\n"
                                         "合計          6     3,855円     643円   1時間14分  0時間12分         2\n");
    QTest::newRow("CSV, weeks")
        << QStringList{u"--csv"_s, u"--week"_s}
        << QByteArray(
               "\xEF\xBB\xBF期間,会議数,費用の合計（円）,平均費用（円）,時間の合計（秒）,平均時間（秒）,目標超過\r\n"
               "2026-W01,2,3500,1750,4201,2101,1\r\n"
               "2026-W02,1,333,333,59,59,0\r\n"
               "2026-W53,2,15,8,120,60,1\r\n"
               "2027-W01,1,7,7,45,45,0\r\n"
               "合計,6,3855,643,4425,738,2\r\n");
    QTest::newRow("CSV, days from, to")
        << QStringList{u"--day"_s, u"--csv"_s, u"--from"_s, u"2026-01-04"_s, u"--to"_s, u"2026-01-05"_s}
        << QByteArray(
               "\xEF\xBB\xBF期間,会議数,費用の合計（円）,平均費用（円）,時間の合計（秒）,平均時間（秒）,目標超過\r\n"
               "2026-01-04,1,2500,2500,3601,3601,1\r\n"
               "2026-01-05,1,333,333,59,59,0\r\n"
               "合計,2,2833,1417,3660,1830,1\r\n");
    QTest::newRow("text, nothing in range")
        << QStringList{u"--from"_s, u"2030-01-01"_s} << QByteArray("この期間に始まった会議はありません。\n");
    QTest::newRow("CSV, nothing in range")
        << QStringList{u"--csv"_s, u"--to"_s, u"2020-01-01"_s}
        << QByteArray(
               "\xEF\xBB\xBF期間,会議数,費用の合計（円）,平均費用（円）,時間の合計（秒）,平均時間（秒）,目標超過\r\n"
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
    QTest::newRow("header only") << record::recordHeaderV1() << 0 << QByteArray("会議の記録がありません。\n")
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
        return record::recordHeaderV1() + record::formatRecordV1(m);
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
    const QList<QStringList> runs = {{},
                                     {u"--csv"_s, u"--week"_s},
                                     {u"--day"_s, u"--chart"_s, home() + u"/c.png"_s},
                                     {u"--chart"_s, home() + u"/c.svg"_s},
                                     {u"--from"_s, u"2030-01-01"_s}};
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
    QTest::addColumn<QSize>("size"); // of a PNG

    // 2025-12 to 2027-01 are 14 months; their days are 372.
    QTest::newRow("PNG, months") << u"chart.png"_s << QStringList() << QSize(1248, 600);
    QTest::newRow("SVG, weeks") << u"グラフ.svg"_s << QStringList{u"--week"_s} << QSize();
    QTest::newRow("PNG with the CSV") << u"chart.PNG"_s << QStringList{u"--csv"_s, u"--day"_s} << QSize(2400, 600);
}

void TestProgram::chart()
{
    QFETCH(QString, name);
    QFETCH(QStringList, arguments);
    QFETCH(QSize, size);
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
        QCOMPARE(image.size(), size);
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

void TestProgram::outputCutShort_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("redirect");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("errorPart"); // empty: nothing on standard error

    const QString fixture = kFixtures + u"/meetings.csv"_s;
    QTest::newRow("to /dev/null, whole") << u":"_s << u">/dev/null"_s << QStringList{u"--file"_s, fixture} << 0
                                         << QString();
    QTest::newRow("the table to /dev/full")
        << u":"_s << u">/dev/full"_s << QStringList{u"--file"_s, fixture} << 1 << u"表を最後まで出力できませんでした"_s;
    QTest::newRow("the CSV to /dev/full")
        << u":"_s << u">/dev/full"_s << QStringList{u"--file"_s, fixture, u"--csv"_s, u"--day"_s} << 1
        << u"表を最後まで出力できませんでした"_s;
    QTest::newRow("the help to /dev/full")
        << u":"_s << u">/dev/full"_s << QStringList{u"--help"_s} << 1 << u"説明を最後まで出力できませんでした"_s;
    QTest::newRow("standard output closed")
        << u":"_s << u">&-"_s << QStringList{u"--file"_s, fixture} << 1 << u"表を最後まで出力できませんでした"_s;
    // A full disk: no file may grow past 512 bytes (and the signal that
    // would end the program is ignored, so that the write fails).
    QTest::newRow("a full disk") << u"ulimit -f 1; trap '' XFSZ"_s << u">\"$HOME/out.csv\""_s
                                 << QStringList{u"--file"_s, fixture, u"--csv"_s, u"--day"_s} << 1
                                 << u"表を最後まで出力できませんでした"_s;
}

void TestProgram::outputCutShort()
{
    QFETCH(QString, setup);
    QFETCH(QString, redirect);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, errorPart);
    const Run run = runThroughShell(setup, redirect, arguments, home());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    if (errorPart.isEmpty()) {
        QCOMPARE(run.err, QByteArray());
    } else {
        const QStringList errors = messages(run);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(errorPart), qPrintable(errors[0]));
    }

    // Messages that cannot be written fail the run too: the user would not
    // know lines were skipped.
    QVERIFY(putFile(home() + u"/bad.csv"_s, knownWith({"full,cut\r\n"})));
    const Run quiet = runThroughShell(u":"_s, u">/dev/null 2>/dev/full"_s, {u"--file"_s, home() + u"/bad.csv"_s},
                                      home());
    QVERIFY(quiet.finished);
    QCOMPARE(quiet.exitCode, 1);
}

void TestProgram::chartWholeOrNotAtAll_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("PNG") << u"chart.png"_s;
    QTest::newRow("SVG") << u"chart.svg"_s;
}

void TestProgram::chartWholeOrNotAtAll()
{
    // On a full disk (no file may grow past 2 KiB) the earlier chart stays
    // as it was, nothing is left beside it, and the run fails.
    QFETCH(QString, name);
    const QString folder = home() + u"/charts"_s;
    const QString path = folder + u"/"_s + name;
    QVERIFY(QDir().mkpath(folder));
    const Run first = runReport({u"--file"_s, knownFile(), u"--chart"_s, path}, home());
    QCOMPARE(first.exitCode, 0);
    const QByteArray before = fileBytes(path);
    QVERIFY(before.size() > 2048);

    const Run run = runThroughShell(u"ulimit -f 4; trap '' XFSZ"_s, QString(),
                                    {u"--file"_s, knownFile(), u"--week"_s, u"--chart"_s, path}, home());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.contains("合計")); // the table is whole: it goes to a pipe
    const QStringList errors = messages(run);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(path), qPrintable(errors[0]));
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{name});
}

void TestProgram::chartNotIntoAFifo()
{
    // Opening a FIFO to write the chart would wait for a reader; replacing
    // it would take it from whoever made it. Refused at once, left alone.
    const QString fifo = home() + u"/chart.png"_s;
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const Run run = runReport({u"--file"_s, knownFile(), u"--chart"_s, fifo}, home());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    const QStringList errors = messages(run);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(fifo) && errors[0].contains(u"名前付きパイプ"_s), qPrintable(errors[0]));
    struct stat info {};
    QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
}

void TestProgram::chartWithoutRuntimeFolder()
{
    // Under cron or ssh XDG_RUNTIME_DIR is unset: not a word from Qt about it.
    const QString chart = home() + u"/chart.svg"_s;
    const Run run = runReport({u"--file"_s, knownFile(), u"--chart"_s, chart}, home(),
                              {{u"XDG_RUNTIME_DIR"_s, QString()}});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QVERIFY(QFileInfo(chart).size() > 0);

    // A real problem still shows.
    const Run wrong = runReport({u"--file"_s, knownFile(), u"--chart"_s, chart}, home(),
                                {{u"XDG_RUNTIME_DIR"_s, QString()}, {u"QT_QPA_PLATFORM"_s, u"nosuchplatform"_s}});
    QVERIFY(wrong.finished);
    QVERIFY(wrong.exitCode != 0);
    QVERIFY2(wrong.err.contains("nosuchplatform"), wrong.err.constData());
    QVERIFY(!wrong.err.contains("XDG_RUNTIME_DIR"));
}

void TestProgram::severalRecords_data()
{
    QTest::addColumn<QStringList>("files");     // name: the meetings in it (letters of the known six), or junk
    QTest::addColumn<QStringList>("arguments"); // <home> for the home folder

    QTest::newRow("two files") << QStringList{u"pc1.csv:ABC"_s, u"pc2.csv:DEF"_s}
                               << QStringList{u"--file"_s, u"<home>/pc1.csv"_s, u"--file=<home>/pc2.csv"_s};
    QTest::newRow("a folder of an office's computers")
        << QStringList{u"office/pc1.csv:AF"_s, u"office/PC2.CSV:BCDE"_s, u"office/notes.txt:junk"_s,
                       u"office/~$pc1.csv:junk"_s}
        << QStringList{u"--file"_s, u"<home>/office"_s};
    QTest::newRow("a file named twice, and in its folder")
        << QStringList{u"office/pc1.csv:ABCDEF"_s}
        << QStringList{u"--file"_s, u"<home>/office/pc1.csv"_s,          u"--file"_s, u"<home>/office"_s,
                       u"--file"_s, u"<home>/office/../office/pc1.csv"_s};
}

void TestProgram::severalRecords()
{
    // What the records of several computers hold together: the report of
    // the six known meetings, whichever way they are split.
    QFETCH(QStringList, files);
    QFETCH(QStringList, arguments);
    const QList<record::MeetingRecord> meetings = known::meetings();
    for (const QString& file : files) {
        const QString name = file.section(u':', 0, 0);
        const QString what = file.section(u':', 1);
        QByteArray bytes = record::recordHeaderV1();
        if (what == u"junk"_s) {
            bytes = "\x01\x02 not a record\r\n";
        } else {
            for (QChar letter : what)
                bytes += record::formatRecordV1(meetings[letter.unicode() - u'A']);
        }
        QVERIFY(putFile(home() + u"/"_s + name, bytes));
    }
    for (QString& argument : arguments)
        argument.replace(u"<home>"_s, home());
    for (const QStringList& grouping : {QStringList(), QStringList{u"--week"_s, u"--csv"_s}}) {
        const Run all = runReport(QStringList{u"--file"_s, knownFile()} + grouping, home());
        const Run run = runReport(arguments + grouping, home());
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, all.out);
    }
}

void TestProgram::severalRecordsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("errorPart");

    QTest::newRow("a folder without a record")
        << QStringList{u"--file"_s, u"<home>/pc1.csv"_s, u"--file"_s, u"<home>/empty"_s} << u"empty"_s;
    QTest::newRow("a record missing") << QStringList{u"--file"_s, u"<home>/pc1.csv"_s, u"--file"_s, u"<home>/pc9.csv"_s}
                                      << u"pc9.csv」がありません"_s;
}

void TestProgram::severalRecordsRefused()
{
    // Nothing is reported from the others: not even the lines they skip.
    QFETCH(QStringList, arguments);
    QFETCH(QString, errorPart);
    QVERIFY(putFile(home() + u"/pc1.csv"_s, knownWith({"full,cut\r\n"})));
    QVERIFY(QDir().mkpath(home() + u"/empty"_s));
    for (QString& argument : arguments)
        argument.replace(u"<home>"_s, home());
    const Run run = runReport(arguments, home());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    const QStringList errors = messages(run);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(errorPart), qPrintable(errors[0]));
}

void TestProgram::skippedLinesCounted()
{
    // The first hundred lines skipped are told one by one, as they are met;
    // the rest are counted, and the count comes at the end.
    QList<QByteArray> broken;
    for (int i = 0; i < 250; ++i)
        broken << "full,cut\r\n" << record::formatRecordV1(known::meetings()[i % 6]);
    const QString path = home() + u"/broken.csv"_s;
    QVERIFY(putFile(path, knownWith(broken)));
    const Run run = runReport({u"--file"_s, path, u"--csv"_s}, home());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    const QStringList errors = messages(run);
    QCOMPARE(errors.size(), 102);
    for (int i = 0; i < 100; ++i)
        QVERIFY2(errors[i].contains(u"「%1」の %2 行目を飛ばします"_s.arg(path).arg(8 + 2 * i)), qPrintable(errors[i]));
    QVERIFY2(errors[100].contains(u"100 行を超えました"_s), qPrintable(errors[100]));
    QVERIFY2(errors[101].contains(u"ほかに 150 行を飛ばしました（飛ばした行は合わせて 250 行です）"_s),
             qPrintable(errors[101]));
    QVERIFY(run.out.contains("\r\n合計,256,")); // the six and 250 more meetings
}

void TestProgram::valuesTheMeterCannotWrite()
{
    // Lines that read, but whose values no meeting on the meter could have
    // given, are skipped and told like lines that cannot be read.
    const QString path = home() + u"/made-up.csv"_s;
    QVERIFY(putFile(path, knownWith({lineOfA(5, "1000000"), lineOfA(4, "00時間10分01秒"), lineOfA(6, "20"),
                                     lineOfA(10, "2"), lineOfA(5, "999999")})));
    const Run run = runReport({u"--file"_s, path, u"--csv"_s}, home());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    const QStringList errors = messages(run);
    QCOMPARE(errors.size(), 4);
    QVERIFY2(errors[0].contains(u"の 8 行目"_s) && errors[0].contains(u"999,999 円"_s), qPrintable(errors[0]));
    QVERIFY2(errors[1].contains(u"の 9 行目"_s) && errors[1].contains(u"経過時間「00時間10分01秒」"_s),
             qPrintable(errors[1]));
    QVERIFY2(errors[2].contains(u"の 10 行目"_s) && errors[2].contains(u"目標時間（分）「20」"_s),
             qPrintable(errors[2]));
    QVERIFY2(errors[3].contains(u"の 11 行目"_s) && errors[3].contains(u"Grade 9 延べ人分「2」"_s)
                 && errors[3].contains(u"最大人数 0 × 経過 10 分"_s),
             qPrintable(errors[3]));
    QVERIFY(run.out.endsWith("\r\n合計,7,1003854,143408,5025,718,2\r\n")); // the six and the one at the cap
}

void TestProgram::negativeCosts()
{
    // A cost table may hold negative costs per minute: the meeting's cost
    // is read as written and summed; the CSV gives it as a number.
    const QString path = home() + u"/negative.csv"_s;
    QVERIFY(putFile(path, knownWith({lineOfA(5, "-5000")})));
    const Run run = runReport({u"--file"_s, path, u"--csv"_s}, home());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QVERIFY2(run.out.contains("\r\n2025-12,2,-4000,-2000,1200,600,0\r\n"), run.out.constData());
    QVERIFY(run.out.endsWith("\r\n合計,7,-1145,-164,5025,718,2\r\n"));
    const Run text = runReport({u"--file"_s, path}, home());
    QVERIFY(text.out.contains("-4,000円"));
}

void TestProgram::sumsPast64Bits()
{
    // Two meetings far below zero: their sum does not fit in 64 bits, and
    // the report says so rather than print it wrapped around.
    const QString path = home() + u"/huge.csv"_s;
    QVERIFY(putFile(path, knownWith({lineOfA(5, "-5000000000000000000"), lineOfA(5, "-5000000000000000000")})));
    for (const QStringList& more : {QStringList(), QStringList{u"--csv"_s}, QStringList{u"--day"_s}}) {
        const Run run = runReport(QStringList{u"--file"_s, path} + more, home());
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        const QStringList errors = messages(run);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(u"2025-12"_s) && errors[0].contains(u"費用の合計が 64 ビット整数"_s),
                 qPrintable(errors[0]));
    }
}

// Records of the second version, from two PCs that both hold one meeting
// (the same id): each meeting counts once, in the table and in --meetings,
// and the plan shows against the actual cost.
void TestProgram::recordsOfTheSecondVersion()
{
    record::MeetingRecord a;
    a.id = u"0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a10"_s;
    a.edition = u"full"_s;
    a.started = QDateTime(QDate(2026, 4, 1), QTime(10, 0), QTimeZone(9 * 3600));
    a.ended = a.started.addSecs(3930);
    a.elapsedSeconds = 3930;
    a.costYen = 13000;
    a.targetMinutes = 60;
    a.pastTarget = true;
    a.plannedCostYen = 12000;
    a.grades[meter::Grade(9)] = {u"=役員"_s, 1, 65, 200};
    a.grades[meter::Grade(2)] = {u"一般社員"_s, 2.5, 130, 55};
    record::MeetingRecord b = a;
    b.id = u"7d0c1e2a-0000-4000-8000-000000000001"_s;
    b.started = b.started.addDays(1);
    b.ended = b.started.addSecs(600);
    b.elapsedSeconds = 600;
    b.costYen = 2000;
    b.targetMinutes.reset();
    b.plannedCostYen.reset();
    b.pastTarget = false;
    b.grades[meter::Grade(9)].attendeeMinutes = 10;
    b.grades[meter::Grade(2)].attendeeMinutes = 25;
    const QString first = home() + u"/pc1.csv"_s;
    const QString second = home() + u"/pc2.csv"_s;
    for (const auto& [path, meetings] : {std::pair{first, QList{a}}, std::pair{second, QList{a, b}}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray bytes = record::recordHeaderV2();
        for (const record::MeetingRecord& m : meetings)
            bytes += record::formatRecordV2(m);
        file.write(bytes);
    }

    const Run table = runReport({u"--fiscal-year"_s, u"--file"_s, first, u"--file"_s, second}, home());
    QCOMPARE(table.exitCode, 0);
    const QString text = QString::fromUtf8(table.out);
    QVERIFY2(text.contains(u"2026年度"_s) && text.contains(u"15,000円"_s), qPrintable(text));
    QVERIFY2(text.contains(
                 u"目標を決めた会議 1 件: 予定コストの合計 12,000円、実際の費用の合計 13,000円（予定より +1,000円）"_s),
             qPrintable(text));
    QVERIFY2(text.contains(u"目標を超えて続いた時間の合計: 0時間06分"_s), qPrintable(text));
    QVERIFY2(QString::fromUtf8(table.err).contains(u"同じ会議ID の会議が 1 件"_s), table.err.constData());

    const Run listed = runReport({u"--meetings"_s, u"--file"_s, first, u"--file"_s, second}, home());
    QCOMPARE(listed.exitCode, 0);
    const QStringList lines = QString::fromUtf8(listed.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[1].startsWith(u"2026-04-01  10:00"_s) && lines[1].contains(u"1:05:30"_s)
                 && lines[1].contains(u"13,000円"_s) && lines[1].contains(u"12,000円"_s) && lines[1].contains(u"はい"_s)
                 && lines[1].endsWith(u"3.5"_s),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith(u"2026-04-02  10:00"_s) && lines[2].contains(u"0:10:00"_s), qPrintable(lines[2]));

    const Run csv = runReport({u"--meetings"_s, u"--csv"_s, u"--file"_s, second}, home());
    QCOMPARE(csv.out, QByteArray("\xEF\xBB\xBF")
                          + u"日付,開始,経過時間,費用（円）,予定コスト（円）,目標超過,出席者\r\n"_s.toUtf8()
                          + u"2026-04-01,10:00,1:05:30,13000,12000,はい,3.5\r\n"_s.toUtf8()
                          + "2026-04-02,10:00,0:10:00,2000,,,3.5\r\n");
}

void TestProgram::largeRecordCountedOnce_data()
{
    QTest::addColumn<QList<qint64>>("costs");   // of the meetings placed at the middle, in turn
    QTest::addColumn<QStringList>("titles");    // of their grade 9
    QTest::addColumn<QList<qint64>>("counted"); // the costs counted of them
    QTest::addColumn<QStringList>("messages");  // <file>, <line> and <next> for the file and their lines

    const QString id = u"7d0c1e2a-0000-4000-8000-000000000001"_s;
    // The first half's stream reads on over the middle, through records the
    // second half has counted too.
    QTest::newRow("a title over three lines at the middle")
        << QList<qint64>{4242} << QStringList{u"役員\r\n（兼務）\r\n顧問"_s} << QList<qint64>{4242} << QStringList();
    // The first copy ends the first half, the second begins the second.
    QTest::newRow("a meeting on both sides of the middle, its cost changed")
        << QList<qint64>{100, 99900} << QStringList{u"T9"_s, u"T9"_s} << QList<qint64>{100}
        << QStringList{conflictMessage(u"<file>"_s, 0, u"<file>"_s, 1, id)};
    QTest::newRow("the same meeting on both sides of the middle")
        << QList<qint64>{100, 100} << QStringList{u"T9"_s, u"T9"_s} << QList<qint64>{100}
        << QStringList{u"miltoa-report: 同じ会議ID の会議が 1 件、重ねてありました。それぞれ一度だけ数えました。"_s};
}

void TestProgram::largeRecordCountedOnce()
{
    // A record read in two halves counts each meeting once, the first copy
    // of it in the file, as one reading from the start does: in the table
    // and in --meetings.
    QFETCH(QList<qint64>, costs);
    QFETCH(QStringList, titles);
    QFETCH(QList<qint64>, counted);
    QFETCH(QStringList, messages);
    const QString id = u"7d0c1e2a-0000-4000-8000-000000000001"_s;
    QByteArray atTheMiddle;
    for (qsizetype i = 0; i < costs.size(); ++i) {
        record::MeetingRecord m = meetingV2(costs[i], id);
        m.grade(meter::Grade(9)).title = titles[i];
        atTheMiddle += record::formatRecordV2(m);
    }
    const known::LargeRecord large = known::largeRecordV2(report::kTwoHalvesFrom, atTheMiddle);
    const QString path = home() + u"/large.csv"_s;
    QVERIFY(putFile(path, large.bytes));
    for (QString& message : messages)
        message = message.replace(u"<file>"_s, path)
                      .replace(u" 0 行目"_s, u" %1 行目"_s.arg(large.line))
                      .replace(u" 1 行目"_s, u" %1 行目"_s.arg(large.line + 1));
    qint64 cost = large.madeUpCostYen;
    for (qint64 c : counted)
        cost += c;

    const Run table = runReport({u"--file"_s, path, u"--csv"_s, u"--fiscal-year"_s}, home());
    QVERIFY(table.finished);
    QCOMPARE(table.exitCode, 0);
    QCOMPARE(::messages(table), messages);
    QVERIFY2(table.out.contains("\r\n合計,%1,%2,"_ba.replace("%1", QByteArray::number(large.madeUp + counted.size()))
                                    .replace("%2", QByteArray::number(cost))),
             table.out.right(200).constData());

    // The meetings at the middle alone, on a day of their own: a line each
    // costs the list more than the reading.
    const Run listed = runReport({u"--file"_s, path, u"--meetings"_s, u"--csv"_s, u"--from=2027-06-15"_s}, home());
    QVERIFY(listed.finished);
    QCOMPARE(listed.exitCode, 0);
    QCOMPARE(::messages(listed), messages);
    QStringList expected;
    for (qint64 c : counted)
        expected << QString::number(c);
    QCOMPARE(costsListed(listed.out), expected);
}

void TestProgram::idsComparedWhole_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    QTest::newRow("the last 15 hex digits alike")
        << u"11111111-2222-4333-8444-555555555555"_s << u"aaaaaaaa-bbbb-4ccc-9444-555555555555"_s;
    QTest::newRow("the last 16 hex digits alike")
        << u"11111111-2222-4333-8444-555555555555"_s << u"aaaaaaaa-bbbb-4ccc-8444-555555555555"_s;
    QTest::newRow("the first 31 hex digits alike")
        << u"11111111-2222-4333-8444-555555555555"_s << u"11111111-2222-4333-8444-555555555554"_s;
    QTest::newRow("all zeros and a one") << u"00000000-0000-0000-0000-000000000000"_s
                                         << u"00000000-0000-0000-0000-000000000001"_s;
}

void TestProgram::idsComparedWhole()
{
    // Two meetings whose ids differ anywhere are two meetings, in the table
    // and in --meetings, in one file or in two.
    QFETCH(QString, first);
    QFETCH(QString, second);
    const QString one = home() + u"/one.csv"_s;
    const QString a = home() + u"/a.csv"_s;
    const QString b = home() + u"/b.csv"_s;
    QVERIFY(putFile(one, recordV2({meetingV2(1000, first), meetingV2(2000, second)})));
    QVERIFY(putFile(a, recordV2({meetingV2(1000, first)})));
    QVERIFY(putFile(b, recordV2({meetingV2(2000, second)})));
    for (const QStringList& files : {QStringList{u"--file"_s, one}, QStringList{u"--file"_s, a, u"--file"_s, b}}) {
        const Run table = runReport(files + QStringList{u"--csv"_s}, home());
        QCOMPARE(table.exitCode, 0);
        QCOMPARE(table.err, QByteArray());
        QVERIFY2(table.out.endsWith("\r\n合計,2,3000,1500,1200,600,0\r\n"), table.out.constData());
        const Run listed = runReport(files + QStringList{u"--meetings"_s}, home());
        QCOMPARE(listed.exitCode, 0);
        QCOMPARE(listed.err, QByteArray());
        QCOMPARE(listed.out.count('\n'), 3);
    }
    // The second meeting in both files is one meeting.
    const Run both = runReport({u"--file"_s, one, u"--file"_s, b, u"--csv"_s}, home());
    QVERIFY2(both.out.endsWith("\r\n合計,2,3000,1500,1200,600,0\r\n"), both.out.constData());
    QCOMPARE(::messages(both),
             QStringList{u"miltoa-report: 同じ会議ID の会議が 1 件、重ねてありました。それぞれ一度だけ数えました。"_s});
}

void TestProgram::conflictingCopies_data()
{
    QTest::addColumn<QStringList>("names"); // the files of a folder
    QTest::addColumn<QByteArrayList>("contents");
    QTest::addColumn<QByteArray>("total");        // the CSV table's total line
    QTest::addColumn<QStringList>("costsListed"); // by --meetings, in turn
    QTest::addColumn<QStringList>("messages");    // <folder> for the folder's path

    const QString real = u"0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a10"_s;
    const QString other = u"0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a11"_s;
    // A file made to be read first takes a real meeting's place: the report
    // counts it, as it counts the first copy of any meeting, and says so.
    QTest::newRow("a made-up copy in a file read first")
        << QStringList{u"0-made-up.csv"_s, u"pc1.csv"_s}
        << QByteArrayList{recordV2({meetingV2(1, real)}),
                          recordV2({meetingV2(5000, other, QDate(2027, 6, 14)), meetingV2(120000, real)})}
        << "合計,2,5001,2501,1200,600,0"_ba << QStringList{u"1"_s, u"5000"_s}
        << QStringList{conflictMessage(u"<folder>/0-made-up.csv"_s, 2, u"<folder>/pc1.csv"_s, 3, real)};

    // One later copy the same as the first, one not.
    record::MeetingRecord retitled = meetingV2(1000, real);
    retitled.grade(meter::Grade(4)).title = u"課長"_s;
    QTest::newRow("one copy the same, one different")
        << QStringList{u"a.csv"_s, u"b.csv"_s, u"c.csv"_s}
        << QByteArrayList{recordV2({meetingV2(1000, real)}), recordV2({meetingV2(1000, real)}), recordV2({retitled})}
        << "合計,1,1000,1000,600,600,0"_ba << QStringList{u"1000"_s}
        << QStringList{conflictMessage(u"<folder>/a.csv"_s, 2, u"<folder>/c.csv"_s, 2, real),
                       u"miltoa-report: 同じ会議ID の会議が 1 件、重ねてありました。それぞれ一度だけ数えました。"_s};

    // 150 meetings, each with another cost in the second file: the first
    // hundred told in full, the rest counted.
    QList<record::MeetingRecord> firsts;
    QList<record::MeetingRecord> seconds;
    QStringList told;
    QStringList costs;
    for (int i = 0; i < 150; ++i) {
        firsts << meetingV2(1, known::numberedId(quint64(i)));
        seconds << meetingV2(2, known::numberedId(quint64(i)));
        costs << u"1"_s;
        if (i < 100)
            told << conflictMessage(u"<folder>/a.csv"_s, 2 + i, u"<folder>/b.csv"_s, 2 + i,
                                    known::numberedId(quint64(i)));
    }
    told << u"miltoa-report: 同じ会議ID で中身の違う会議が 100 件を超えました。この後は数だけを最後に出します"_s
         << u"miltoa-report: ほかに 50 件、同じ会議ID で中身の違う会議がありました（合わせて 150 件です）。"
            u"どれも先にある方を数えました"_s;
    QTest::newRow("150 conflicts") << QStringList{u"a.csv"_s, u"b.csv"_s}
                                   << QByteArrayList{recordV2(firsts), recordV2(seconds)}
                                   << "合計,150,150,1,90000,600,0"_ba << costs << told;
}

void TestProgram::conflictingCopies()
{
    // Copies of a meeting (the same id) whose fields differ: the first, in
    // the order the files and lines are read, counts; each other is told
    // with both places and the one counted, in the table and in --meetings.
    QFETCH(QStringList, names);
    QFETCH(QByteArrayList, contents);
    QFETCH(QByteArray, total);
    QFETCH(QStringList, costsListed);
    QFETCH(QStringList, messages);
    const QString folder = home() + u"/office"_s;
    for (qsizetype i = 0; i < names.size(); ++i)
        QVERIFY(putFile(folder + u"/"_s + names[i], contents[i]));
    for (QString& message : messages)
        message.replace(u"<folder>"_s, folder);

    const Run table = runReport({u"--file"_s, folder, u"--csv"_s, u"--fiscal-year"_s}, home());
    QVERIFY(table.finished);
    QCOMPARE(table.exitCode, 0);
    QCOMPARE(::messages(table), messages);
    QVERIFY2(table.out.endsWith("\r\n" + total + "\r\n"), table.out.constData());

    const Run listed = runReport({u"--file"_s, folder, u"--meetings"_s, u"--csv"_s}, home());
    QVERIFY(listed.finished);
    QCOMPARE(listed.exitCode, 0);
    QCOMPARE(::messages(listed), messages);
    QCOMPARE(::costsListed(listed.out), costsListed);
}

void TestProgram::firstCopyOutsideTheDates()
{
    // The first copy of a meeting is the meeting, where its date falls
    // outside --from and --to too: a later copy within them counts nowhere,
    // neither in the table nor in --meetings.
    const QString id = u"0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a10"_s;
    const QString path = home() + u"/moved.csv"_s;
    QVERIFY(putFile(path, recordV2({meetingV2(1000, id, QDate(2027, 6, 14)), meetingV2(1000, id),
                                    meetingV2(7, known::numberedId(7))})));
    const QStringList told{conflictMessage(path, 2, path, 3, id)};
    const Run table = runReport({u"--file"_s, path, u"--from"_s, u"2027-06-15"_s, u"--csv"_s}, home());
    QCOMPARE(table.exitCode, 0);
    QCOMPARE(::messages(table), told);
    QVERIFY2(table.out.endsWith("\r\n合計,1,7,7,600,600,0\r\n"), table.out.constData());
    const Run listed = runReport({u"--file"_s, path, u"--from"_s, u"2027-06-15"_s, u"--meetings"_s, u"--csv"_s},
                                 home());
    QCOMPARE(listed.exitCode, 0);
    QCOMPARE(::messages(listed), told);
    QCOMPARE(listed.out.count('\n'), 2);
    QVERIFY2(listed.out.endsWith(",7,,いいえ,0\r\n"), listed.out.constData());
}

void TestProgram::placesNamedAsWritten()
{
    // A file whose name looks like the messages' own placeholders is named
    // as it is, where a line is skipped and where copies differ.
    const QString id = u"0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a10"_s;
    const QString path = home() + u"/%1 %2 100%.csv"_s;
    QVERIFY(putFile(path, recordV2({meetingV2(1000, id)}) + "cut,\r\n" + linesV2({meetingV2(2000, id)})));
    for (const QStringList& mode : {QStringList(), QStringList{u"--meetings"_s}}) {
        const Run run = runReport(QStringList{u"--file"_s, path} + mode, home());
        QCOMPARE(run.exitCode, 0);
        const QStringList told = ::messages(run);
        QCOMPARE(told.size(), 2);
        QVERIFY2(told[0].startsWith(u"miltoa-report: 「%1」の 3 行目を飛ばします: "_s.arg(path)), qPrintable(told[0]));
        QCOMPARE(told[1], conflictMessage(path, 2, path, 4, id));
    }
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
