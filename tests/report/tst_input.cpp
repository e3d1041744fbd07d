// What the report reads and what it takes from it: the files a list of paths
// and folders names; a large file read in two halves at once, against one
// reading from the start (the same sums, the same lines skipped, numbered
// the same, in the same order); and the values the meter cannot have written.

#include "known_meetings.h"
#include "record/record_stream.h"
#include "report/meeting_check.h"
#include "report/record_input.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

bool putFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The meeting of a line of a large record: its cost tells it apart, and
// now and then a title must be quoted.
QByteArray meetingLine(int i)
{
    record::MeetingRecord m = known::meeting(2026, 1 + i % 12, 1 + i % 28, 10, 0, 9 * 60, 1000 + i % 977, 1800, 30,
                                             i % 5 == 0);
    if (i % 7 == 0)
        m.grade(meter::Grade(5)).title = u"課長,代理"_s;
    return record::formatRecord(m);
}

// What one reading from the start gives, as the report tells it: the table,
// then the messages.
struct Told {
    QString table;
    QStringList messages;
};

Told oneReading(const QString& path, const QByteArray& bytes)
{
    report::Tally tally(report::Grouping::Month);
    Told told;
    report::SkippedLines skipped([&told](const QString& message) { told.messages << message; });
    record::RecordStream stream(
        [&](const record::MeetingRecord& m, qsizetype line) {
            const QString impossible = report::meterCannotWrite(m);
            if (impossible.isEmpty())
                tally.add(m);
            else
                skipped.add(path, {line, impossible});
        },
        [&](const record::LineError& e) { skipped.add(path, e); });
    stream.feed(bytes);
    stream.finish();
    if (const QString closing = skipped.closing(); !closing.isEmpty())
        told.messages << closing;
    told.table = report::textTable(tally.summary());
    return told;
}

Told asTheReportReads(const QString& path)
{
    report::Tally tally(report::Grouping::Month);
    Told told;
    report::SkippedLines skipped([&told](const QString& message) { told.messages << message; });
    const base::Result<void> read = report::countRecords({path}, tally, skipped);
    if (!read.ok())
        told.messages << read.problem().message;
    if (const QString closing = skipped.closing(); !closing.isEmpty())
        told.messages << closing;
    told.table = report::textTable(tally.summary());
    return told;
}

record::MeetingRecord plainMeeting()
{
    // 10 minutes with a 15-minute target, not past it.
    return known::meeting(2026, 1, 5, 10, 0, 9 * 60, 1000, 600, 15, false);
}

} // namespace

class TestInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void recordFiles();
    void recordFilesRefused_data();
    void recordFilesRefused();
    void twoHalvesAsOneReading_data();
    void twoHalvesAsOneReading();
    void whatTheMeterWrites_data();
    void whatTheMeterWrites();
    void countsSummedAsTheMeterSumsThem();

private:
    QTemporaryDir dir_;
};

void TestInput::initTestCase()
{
    QVERIFY(dir_.isValid());
}

void TestInput::recordFiles()
{
    // A folder gives its .csv files (in any case) by name, and not its
    // hidden files, the lock files of a spreadsheet or other files; a file
    // named again, or through a link, comes once.
    const QString office = dir_.filePath(u"office"_s);
    for (const QString& name : {u"pc2.csv"_s, u"pc1.CSV"_s, u"notes.txt"_s, u".hidden.csv"_s, u"~$pc1.csv"_s,
                                u"pc3.csv.bak"_s})
        QVERIFY(putFile(office + u"/"_s + name, known::file()));
    QVERIFY(QDir().mkpath(office + u"/sub.csv"_s)); // a folder, not a file
    const QString alone = dir_.filePath(u"alone.csv"_s);
    QVERIFY(putFile(alone, known::file()));
    const QString link = dir_.filePath(u"link-to-pc2.csv"_s);
    QVERIFY(QFile::link(office + u"/pc2.csv"_s, link));

    const base::Result<QStringList> files =
        report::recordFiles({alone, office, link, alone, office + u"/pc1.CSV"_s, dir_.filePath(u"alone.csv"_s)});
    QVERIFY2(files.ok(), qPrintable(files.ok() ? QString() : files.problem().message));
    QCOMPARE(files.value(), (QStringList{alone, office + u"/pc1.CSV"_s, office + u"/pc2.csv"_s}));
}

void TestInput::recordFilesRefused_data()
{
    QTest::addColumn<QString>("folder"); // made empty but for the files below
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("errorPart");

    QTest::newRow("a folder without a record") << u"empty"_s << QStringList{u"notes.txt"_s} << u".csv"_s;
    QTest::newRow("a folder with only hidden ones") << u"hidden"_s << QStringList{u".a.csv"_s} << u".csv"_s;
}

void TestInput::recordFilesRefused()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, files);
    QFETCH(QString, errorPart);
    const QString path = dir_.filePath(folder);
    QVERIFY(QDir().mkpath(path));
    for (const QString& name : files)
        QVERIFY(putFile(path + u"/"_s + name, known::file()));
    const base::Result<QStringList> found = report::recordFiles({path});
    QVERIFY(!found.ok());
    QVERIFY2(found.problem().message.contains(path) && found.problem().message.contains(errorPart),
             qPrintable(found.problem().message));
}

void TestInput::twoHalvesAsOneReading_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Some 18 MiB of meetings: past kTwoHalvesFrom.
    const int count = int(report::kTwoHalvesFrom / 140);
    QByteArray plain = record::recordHeader();
    for (int i = 0; i < count; ++i)
        plain += meetingLine(i);
    QTest::newRow("meetings alone") << plain;

    // Lines skipped on both sides of the middle, more than a hundred on the
    // second: its first hundred come out after the first half's, numbered
    // as in the file, the rest only counted.
    QByteArray skipped = record::recordHeader();
    for (int i = 0; i < count; ++i) {
        skipped += meetingLine(i);
        if (i % 1000 == 17)
            skipped += "full,cut\r\n";
        if (i % 1000 == 18 && i > count / 2)
            skipped += "broken\r\n\r\nbroken\r\n";
    }
    QTest::newRow("lines skipped in both halves") << skipped;

    // Records over three lines, whose middle line holds no quote, where the
    // second half would begin: the first half's stream reads on itself.
    auto acrossTheMiddle = [&](const QByteArray& special) {
        QByteArray before = record::recordHeader();
        int i = 0;
        while (before.size() < report::kTwoHalvesFrom / 2 + 4096)
            before += meetingLine(i++);
        const qsizetype firstLine = special.indexOf('\n') + 1;
        QByteArray after;
        // The middle of the whole falls in the special record's first line.
        while ((before.size() + special.size() + after.size()) / 2 < before.size())
            after += meetingLine(i++);
        const qsizetype middle = (before.size() + special.size() + after.size()) / 2;
        return std::pair(before + special + after, middle < before.size() + firstLine);
    };
    record::MeetingRecord titled = plainMeeting();
    titled.grade(meter::Grade(9)).title = u"役員\r\n（兼務）\r\n顧問"_s;
    const auto [threeLines, inPlace] = acrossTheMiddle(record::formatRecord(titled));
    QVERIFY(inPlace);
    QTest::newRow("a title over three lines at the middle") << threeLines;
    const auto [cut, cutInPlace] = acrossTheMiddle(meetingLine(0).left(150) + "\"役\r\n" + meetingLine(1));
    QVERIFY(cutInPlace);
    QTest::newRow("a line cut inside quotes at the middle") << cut;
}

void TestInput::twoHalvesAsOneReading()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(bytes.size() >= report::kTwoHalvesFrom);
    const QString path = dir_.filePath(u"large.csv"_s);
    QVERIFY(putFile(path, bytes));
    const Told expected = oneReading(path, bytes);
    const Told read = asTheReportReads(path);
    QCOMPARE(read.table, expected.table);
    QCOMPARE(read.messages, expected.messages);
}

void TestInput::whatTheMeterWrites_data()
{
    QTest::addColumn<qint64>("cost");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("elapsedText"); // empty: as the meter shows the seconds
    QTest::addColumn<int>("target");          // 0: none; -1: a target of 0 minutes
    QTest::addColumn<double>("largest");      // of grade 9
    QTest::addColumn<double>("minutes");      // grade 9's attendee-minutes
    QTest::addColumn<QString>("reasonPart");  // empty: the meter can write it

    const QString ok;
    QTest::newRow("as the meter writes it") << qint64(1000) << qint64(600) << QString() << 15 << 2.5 << 25.0 << ok;
    QTest::newRow("cost at the cap") << qint64(999999) << qint64(600) << QString() << 15 << 0.0 << 0.0 << ok;
    QTest::newRow("cost past the cap") << qint64(1000000) << qint64(600) << QString() << 15 << 0.0 << 0.0
                                       << u"費用（円）「1000000」"_s;
    QTest::newRow("cost far below zero") << qint64(LLONG_MIN) << qint64(600) << QString() << 15 << 0.0 << 0.0 << ok;
    QTest::newRow("elapsed text of other seconds")
        << qint64(1) << qint64(600) << u"00時間09分59秒"_s << 15 << 0.0 << 0.0 << u"経過時間「00時間09分59秒」"_s;
    QTest::newRow("elapsed text of a hundred hours")
        << qint64(1) << qint64(360000) << u"100時間00分00秒"_s << 15 << 0.0 << 0.0 << ok;
    QTest::newRow("elapsed text with one-digit hours")
        << qint64(1) << qint64(3600) << u"1時間00分00秒"_s << 15 << 0.0 << 0.0 << u"経過時間"_s;
    QTest::newRow("longer than the record's dates") << qint64(1) << qint64(400000000000) << QString() << 15 << 0.0
                                                     << 0.0 << u"経過秒数「400000000000」"_s;
    QTest::newRow("target of an hour and a half") << qint64(1) << qint64(600) << QString() << 90 << 0.0 << 0.0 << ok;
    QTest::newRow("target off the 15-minute steps") << qint64(1) << qint64(600) << QString() << 20 << 0.0 << 0.0
                                                    << u"目標時間（分）「20」"_s;
    QTest::newRow("target of nought minutes") << qint64(1) << qint64(600) << QString() << -1 << 0.0 << 0.0
                                              << u"目標時間（分）「0」"_s;
    QTest::newRow("attendee-minutes past the largest count")
        << qint64(1) << qint64(600) << QString() << 15 << 2.5 << 25.5 << u"Grade 9 延べ人分「25.5」"_s;
    QTest::newRow("attendee-minutes with no minute charged")
        << qint64(1) << qint64(59) << QString() << 15 << 1.0 << 1.0 << u"Grade 9 延べ人分「1」"_s;
    QTest::newRow("huge counts") << qint64(1) << qint64(600) << QString() << 15 << 1e300 << 1e301 << ok;
}

void TestInput::whatTheMeterWrites()
{
    QFETCH(qint64, cost);
    QFETCH(qint64, seconds);
    QFETCH(QString, elapsedText);
    QFETCH(int, target);
    QFETCH(double, largest);
    QFETCH(double, minutes);
    QFETCH(QString, reasonPart);
    record::MeetingRecord m = known::meeting(2026, 1, 5, 10, 0, 9 * 60, cost, seconds,
                                             target == 0 ? std::nullopt : std::optional<int>(qMax(target, 0)), false);
    if (!elapsedText.isEmpty())
        m.elapsedText = elapsedText;
    m.grade(meter::Grade(9)).largestCount = largest;
    m.grade(meter::Grade(9)).attendeeMinutes = minutes;
    const QString reason = report::meterCannotWrite(m);
    if (reasonPart.isEmpty())
        QCOMPARE(reason, QString());
    else
        QVERIFY2(reason.contains(reasonPart), qPrintable(reason));
}

void TestInput::countsSummedAsTheMeterSumsThem()
{
    // The meter adds a count at every minute; summed, a fraction may come out
    // a unit in the last place above the largest count times the minutes.
    // Such a meeting is the meter's own and is read.
    int found = 0;
    for (double count : {0.1, 0.7, 1.1, 2.3, 3.3, 0.3}) {
        for (int minutes = 2; minutes <= 2000; ++minutes) {
            double sum = 0;
            for (int i = 0; i < minutes; ++i)
                sum += count;
            if (!(sum > count * minutes))
                continue;
            ++found;
            record::MeetingRecord m = plainMeeting();
            m.elapsedSeconds = 60 * minutes;
            m.elapsedText = u"%1時間%2分00秒"_s.arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                .arg(minutes % 60, 2, 10, QLatin1Char('0'));
            m.targetMinutes.reset();
            m.grade(meter::Grade(3)) = {u"T3"_s, count, sum};
            QVERIFY2(report::meterCannotWrite(m).isEmpty(),
                     qPrintable(u"%1 × %2: %3"_s.arg(count).arg(minutes).arg(report::meterCannotWrite(m))));
        }
    }
    QVERIFY(found > 10);
}

QTEST_GUILESS_MAIN(TestInput)
#include "tst_input.moc"
