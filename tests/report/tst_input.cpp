// What the report reads and what it takes from it: the files a list of paths
// and folders names; a large file read in two halves at once, against one
// reading from the start (the same sums, the same lines skipped, numbered
// the same, in the same order, the same meetings met twice, the first copy
// counted); the copies of a meeting found again; and the values the meter
// cannot have written.

#include "known_meetings.h"
#include "record/record_stream.h"
#include "report/meeting_check.h"
#include "report/record_input.h"
#include "report/tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using known::conflict;
using known::linesV2;
using known::meetingV2;
using known::recordV2;

namespace {

bool putFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The meeting of a line of a large record: its cost tells it apart, and
// now and then a title must be quoted. Each made once.
const QByteArray& meetingLine(int i)
{
    static QByteArrayList lines;
    while (lines.size() <= i) {
        const int n = int(lines.size());
        record::MeetingRecord m = known::meeting(2026, 1 + n % 12, 1 + n % 28, 10, 0, 9 * 60, 1000 + n % 977, 1800, 30,
                                                 n % 5 == 0);
        if (n % 7 == 0)
            m.grade(meter::Grade(5)).title = u"課長,代理"_s;
        lines << record::formatRecordV1(m);
    }
    return lines[i];
}

// What one reading from the start gives, as the report tells it: the table,
// the messages about lines skipped, and the meetings met twice.
struct Told {
    QString table;
    QStringList messages;
    qint64 twice = 0;
};

Told oneReading(const QStringList& paths, const QByteArrayList& files)
{
    report::Tally tally(report::Grouping::Month);
    Told told;
    report::SkippedLines skipped([&told](const QString& message) { told.messages << message; });
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        record::RecordStream stream = report::meetingStream(
            [&](const record::MeetingRecord& m, qsizetype) { tally.add(m); },
            [&](const record::LineError& e) { skipped.add(path, e); });
        stream.feed(files[i]);
        stream.finish();
    }
    if (const QString closing = skipped.closing(); !closing.isEmpty())
        told.messages << closing;
    told.table = report::textTable(tally.summary());
    told.twice = tally.meetingsTwice();
    return told;
}

// As the report reads the files; what it tells of the repeats, apart.
Told asTheReportReads(const QStringList& paths, QStringList* repeatsTold = nullptr)
{
    report::Tally tally(report::Grouping::Month);
    Told told;
    report::SkippedLines skipped([&told](const QString& message) { told.messages << message; });
    QStringList repeated;
    report::RepeatedMeetings repeats([&repeated](const QString& message) { repeated << message; });
    const base::Result<void> read = report::countRecords(paths, tally, skipped, repeats);
    if (!read.ok())
        told.messages << read.problem().message;
    if (const QString closing = skipped.closing(); !closing.isEmpty())
        told.messages << closing;
    told.table = report::textTable(tally.summary());
    told.twice = tally.meetingsTwice();
    if (repeatsTold)
        *repeatsTold = repeated + repeats.closing();
    return told;
}

const QString kSameOnce = u"同じ会議ID の会議が 1 件、重ねてありました。それぞれ一度だけ数えました。"_s;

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
    void repeatsFound_data();
    void repeatsFound();
    void whatTheMeterWrites_data();
    void whatTheMeterWrites();
    void countsSummedAsTheMeterSumsThem();

private:
    QTemporaryDir dir_;
};

void TestInput::initTestCase() { QVERIFY(dir_.isValid()); }

void TestInput::recordFiles()
{
    // A folder gives its .csv files (in any case) by name, and not its
    // hidden files, the lock files of a spreadsheet or other files; a file
    // named again, or through a link, comes once.
    const QString office = dir_.filePath(u"office"_s);
    for (const QString& name :
         {u"pc2.csv"_s, u"pc1.CSV"_s, u"notes.txt"_s, u".hidden.csv"_s, u"~$pc1.csv"_s, u"pc3.csv.bak"_s})
        QVERIFY(putFile(office + u"/"_s + name, known::file()));
    QVERIFY(QDir().mkpath(office + u"/sub.csv"_s)); // a folder, not a file
    const QString alone = dir_.filePath(u"alone.csv"_s);
    QVERIFY(putFile(alone, known::file()));
    const QString link = dir_.filePath(u"link-to-pc2.csv"_s);
    QVERIFY(QFile::link(office + u"/pc2.csv"_s, link));

    const base::Result<QStringList> files = report::recordFiles(
        {alone, office, link, alone, office + u"/pc1.CSV"_s, dir_.filePath(u"alone.csv"_s)});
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
    QTest::addColumn<QByteArrayList>("files");    // read in turn; the last one large
    QTest::addColumn<QStringList>("repeatsTold"); // <0>, <1>: the files' paths

    // Some 18 MiB of meetings: past kTwoHalvesFrom.
    const int count = int(report::kTwoHalvesFrom / 140);
    QByteArray plain = record::recordHeaderV1();
    for (int i = 0; i < count; ++i)
        plain += meetingLine(i);
    QTest::newRow("meetings alone") << QByteArrayList{plain} << QStringList();

    // Lines skipped on both sides of the middle, more than a hundred on the
    // second: its first hundred come out after the first half's, numbered
    // as in the file, the rest only counted.
    QByteArray skipped = record::recordHeaderV1();
    for (int i = 0; i < count; ++i) {
        skipped += meetingLine(i);
        if (i % 1000 == 17)
            skipped += "full,cut\r\n";
        if (i % 1000 == 18 && i > count / 2)
            skipped += "broken\r\n\r\nbroken\r\n";
    }
    QTest::newRow("lines skipped in both halves") << QByteArrayList{skipped} << QStringList();

    // Records over three lines, whose middle line holds no quote, where the
    // second half would begin: the first half's stream reads on itself.
    auto acrossTheMiddle = [&](const QByteArray& special) {
        QByteArray before = record::recordHeaderV1();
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
    const auto [threeLines, inPlace] = acrossTheMiddle(record::formatRecordV1(titled));
    QVERIFY(inPlace);
    QTest::newRow("a title over three lines at the middle") << QByteArrayList{threeLines} << QStringList();
    const auto [cut, cutInPlace] = acrossTheMiddle(meetingLine(0).left(150) + "\"役\r\n" + meetingLine(1));
    QVERIFY(cutInPlace);
    QTest::newRow("a line cut inside quotes at the middle") << QByteArrayList{cut} << QStringList();

    // The second version, whose meetings have ids: the second half, read
    // while the first is, has met ids of its own that the first half's
    // stream meets again when it reads on.
    const QString id = u"7d0c1e2a-0000-4000-8000-000000000001"_s;
    const QString other = u"7d0c1e2a-0000-4000-8000-000000000002"_s;
    record::MeetingRecord titledV2 = meetingV2(4242, id);
    titledV2.grade(meter::Grade(9)).title = u"役員\r\n（兼務）\r\n顧問"_s;
    QTest::newRow("second version: a title over three lines at the middle")
        << QByteArrayList{known::largeRecordV2(report::kTwoHalvesFrom, linesV2({titledV2})).bytes} << QStringList();
    // A meeting whose first copy ends the first half and whose second
    // begins the second: the first counts.
    const known::LargeRecord bothSides = known::largeRecordV2(report::kTwoHalvesFrom,
                                                              linesV2({meetingV2(100, id), meetingV2(99900, id)}));
    QTest::newRow("second version: a meeting on both sides of the middle")
        << QByteArrayList{bothSides.bytes}
        << QStringList{conflict(u"<0>"_s, bothSides.line, u"<0>"_s, bothSides.line + 1, id)};
    QTest::newRow("second version: the same meeting on both sides of the middle") << QByteArrayList{
        known::largeRecordV2(report::kTwoHalvesFrom, linesV2({meetingV2(100, id), meetingV2(100, id)}))
            .bytes} << QStringList{kSameOnce};
    // Met twice within the second half: the second half's own ids tell.
    const known::LargeRecord inTheSecond = known::largeRecordV2(
        report::kTwoHalvesFrom, linesV2({meetingV2(7, other), meetingV2(100, id), meetingV2(99900, id)}));
    QTest::newRow("second version: a meeting twice in the second half")
        << QByteArrayList{inTheSecond.bytes}
        << QStringList{conflict(u"<0>"_s, inTheSecond.line + 1, u"<0>"_s, inTheSecond.line + 2, id)};
    // A meeting of an earlier file again in the second half of a large one.
    const known::LargeRecord later = known::largeRecordV2(report::kTwoHalvesFrom,
                                                          linesV2({meetingV2(7, other), meetingV2(99900, id)}));
    QTest::newRow("second version: a meeting of an earlier file in the second half")
        << QByteArrayList{recordV2({meetingV2(100, id)}), later.bytes}
        << QStringList{conflict(u"<0>"_s, 2, u"<1>"_s, later.line + 1, id)};
    // And one of the large file's first half in a file after it.
    QTest::newRow("second version: a meeting of a large file's first half again after it")
        << QByteArrayList{later.bytes, recordV2({meetingV2(5, known::numberedId(3)), meetingV2(99900, id)})}
        << QStringList{conflict(u"<0>"_s, 5, u"<1>"_s, 2, known::numberedId(3)), kSameOnce};
}

void TestInput::twoHalvesAsOneReading()
{
    QFETCH(QByteArrayList, files);
    QFETCH(QStringList, repeatsTold);
    QVERIFY(std::any_of(files.begin(), files.end(),
                        [](const QByteArray& file) { return file.size() >= report::kTwoHalvesFrom; }));
    QStringList paths;
    for (qsizetype i = 0; i < files.size(); ++i) {
        paths << dir_.filePath(u"large-%1.csv"_s.arg(i));
        QVERIFY(putFile(paths.last(), files[i]));
        for (QString& told : repeatsTold)
            told.replace(u"<%1>"_s.arg(i), paths.last());
    }
    const Told expected = oneReading(paths, files);
    QStringList repeats;
    const Told read = asTheReportReads(paths, &repeats);
    QCOMPARE(read.table, expected.table);
    QCOMPARE(read.messages, expected.messages);
    QCOMPARE(read.twice, expected.twice);
    QCOMPARE(repeats, repeatsTold);
}

void TestInput::repeatsFound_data()
{
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<QList<qint64>>("cutAt");     // bytes read first of each; -1: the whole file
    QTest::addColumn<QStringList>("repeatsTold"); // <0>, <1>: the files' paths

    const QString id = u"7d0c1e2a-0000-4000-8000-000000000001"_s;
    const QString other = u"7d0c1e2a-0000-4000-8000-000000000002"_s;
    const QByteArray first = recordV2({meetingV2(100, id), meetingV2(5, other)});
    const QByteArray second = recordV2({meetingV2(5, other), meetingV2(100, id), meetingV2(200, id)});
    QTest::newRow("copies the same and not, over two files")
        << QByteArrayList{first, second} << QList<qint64>{-1, -1}
        << QStringList{conflict(u"<0>"_s, 2, u"<1>"_s, 4, id),
                       u"同じ会議ID の会議が 2 件、重ねてありました。それぞれ一度だけ数えました。"_s};
    // A file appended to since it was counted: only what was read then.
    QTest::newRow("no further than the first reading")
        << QByteArrayList{first, second} << QList<qint64>{-1, qint64(second.lastIndexOf("7d0c1e2a"))}
        << QStringList{u"同じ会議ID の会議が 2 件、重ねてありました。それぞれ一度だけ数えました。"_s};
    // The fields are compared as read, not as written.
    QByteArray respelled = recordV2({meetingV2(100, id)});
    QVERIFY(respelled.contains(",100.5,"));
    respelled.replace(",100.5,", ",100.50,");
    QTest::newRow("a number written otherwise")
        << QByteArrayList{recordV2({meetingV2(100, id)}), respelled} << QList<qint64>{-1, -1} << QStringList{kSameOnce};
    record::MeetingRecord inUtc = meetingV2(100, id);
    inUtc.started = inUtc.started.toOffsetFromUtc(0);
    inUtc.ended = inUtc.ended.toOffsetFromUtc(0);
    QTest::newRow("the same moment at another UTC offset")
        << QByteArrayList{recordV2({meetingV2(100, id)}), recordV2({inUtc})} << QList<qint64>{-1, -1}
        << QStringList{conflict(u"<0>"_s, 2, u"<1>"_s, 2, id)};
    // A line whose values the meter cannot have written is no copy.
    QTest::newRow("a copy the meter cannot have written")
        << QByteArrayList{recordV2({meetingV2(100, id), meetingV2(1000000, id), meetingV2(100, id)})}
        << QList<qint64>{-1} << QStringList{kSameOnce};
}

void TestInput::repeatsFound()
{
    // findRepeats, on what counting the files found met more than once.
    QFETCH(QByteArrayList, files);
    QFETCH(QList<qint64>, cutAt);
    QFETCH(QStringList, repeatsTold);
    QList<report::FileRead> read;
    for (qsizetype i = 0; i < files.size(); ++i) {
        read.append({dir_.filePath(u"repeats-%1.csv"_s.arg(i)), cutAt[i] < 0 ? files[i].size() : cutAt[i]});
        QVERIFY(putFile(read.last().path, files[i]));
        for (QString& told : repeatsTold)
            told.replace(u"<%1>"_s.arg(i), read.last().path);
    }
    report::MeetingIds ids;
    ids.firstTime(u"7d0c1e2a-0000-4000-8000-000000000001"_s);
    ids.firstTime(u"7d0c1e2a-0000-4000-8000-000000000002"_s);
    QStringList told;
    report::RepeatedMeetings repeats([&told](const QString& message) { told << message; });
    const base::Result<void> found = report::findRepeats(read, ids, repeats);
    QVERIFY(found.ok());
    QCOMPARE(told + repeats.closing(), repeatsTold);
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
    QTest::newRow("longer than the record's dates")
        << qint64(1) << qint64(400000000000) << QString() << 15 << 0.0 << 0.0 << u"経過秒数「400000000000」"_s;
    QTest::newRow("target of an hour and a half") << qint64(1) << qint64(600) << QString() << 90 << 0.0 << 0.0 << ok;
    QTest::newRow("target off the 15-minute steps")
        << qint64(1) << qint64(600) << QString() << 20 << 0.0 << 0.0 << u"目標時間（分）「20」"_s;
    QTest::newRow("target of nought minutes")
        << qint64(1) << qint64(600) << QString() << -1 << 0.0 << 0.0 << u"目標時間（分）「0」"_s;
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
