// A meeting kept beside the record while it runs, its end and the next
// start's recovery: each meeting goes into the record exactly once, with
// the last state that was written whole, whichever file system call the
// program dies at, whatever fails, and whatever else is found in the
// record's folder.

#include "support.h"

#include "base/file_access.h"
#include "base/file_calls.h"
#include "record/in_progress.h"
#include "record/record_file.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using record::MeetingRecord;

namespace {

const QString kId = u"6f1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a4b"_s;

// The meeting after its minutes-th charged minute: a minute of 1,000 yen.
MeetingRecord meetingAt(int minutes, bool ended = false)
{
    MeetingRecord m = support::sampleMeetingV2();
    m.id = kId;
    m.elapsedSeconds = minutes * 60 + (ended ? 25 : 0);
    m.costYen = minutes * 1000;
    m.ended = m.started.addSecs(m.elapsedSeconds);
    m.targetMinutes.reset();
    m.plannedCostYen.reset();
    m.pastTarget = false;
    return m;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The meetings of the record with kId.
QList<MeetingRecord> recorded(const QString& path)
{
    QList<MeetingRecord> found;
    for (const MeetingRecord& m : support::readRecords(bytesOf(path)).records)
        if (m.id == kId)
            found << m;
    return found;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The file system calls a piece of work makes, in order.
struct Call {
    base::FileCall call;
    QString path;
};

QList<Call> callsOf(const std::function<void()>& work)
{
    QList<Call> calls;
    base::setFileCallHook([&calls](base::FileCall call, const QString& path) {
        calls.append({call, path});
        return 0;
    });
    work();
    base::setFileCallHook({});
    return calls;
}

#ifdef Q_OS_UNIX
// Runs the work in a child process that dies (as a kill would: no clean-up
// of any kind) just before its call number death (from 0). True when it
// died there; false when the work ended before.
bool diesAt(int death, const std::function<void()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int made = 0;
        base::setFileCallHook([&made, death](base::FileCall, const QString&) {
            if (made++ == death)
                ::_exit(99);
            return 0;
        });
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 99;
}

#endif

// A meeting of two charged minutes that ends 25 seconds later, as the
// session drives it.
void meetingOfTwoMinutes(const record::RecordFile& record)
{
    std::unique_ptr<record::MeetingInProgress> meeting = record::MeetingInProgress::begin(record, kId);
    if (!meeting)
        return;
    (void)meeting->keep(meetingAt(1));
    (void)meeting->keep(meetingAt(2));
    (void)meeting->end(meetingAt(2, true));
}

// Which state of meetingOfTwoMinutes the record must hold when it dies
// before call death: the last one whose bytes were all written to a file of
// the meeting beside the record (0: none, 1 and 2: those minutes, 3: its
// end).
int lastStateWritten(const QList<Call>& calls, int death, const QString& linePath)
{
    int state = 0;
    for (int i = 0; i < death && i < calls.size(); ++i)
        if (calls[i].call == base::FileCall::Write
            && base::isSaveTemporaryOf(QFileInfo(calls[i].path).fileName(), QFileInfo(linePath).fileName()))
            ++state;
    return state;
}

} // namespace

class TestInProgress : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    int made_ = 0;

    // A record folder of its own for each case, the user's alone, with one
    // earlier meeting in the record.
    QString freshFolder()
    {
        const QString folder = dir_.filePath(u"case-%1"_s.arg(++made_));
        if (!base::makeFolders(folder).ok())
            qFatal("cannot make %s", qPrintable(folder));
        MeetingRecord earlier = support::sampleMeetingV2();
        if (!record::RecordFile(folder + u"/meetings.csv"_s).append(earlier).ok())
            qFatal("cannot append to %s", qPrintable(folder));
        return folder;
    }

    static QString linePath(const QString& folder) { return folder + u"/meeting-in-progress-"_s + kId + u".csv"_s; }

    // The record holds the meeting once, in the state given, and the
    // earlier meeting still once; nothing of the meeting is left beside it.
    static void checkRecordedOnce(const QString& folder, int state)
    {
        const QString path = folder + u"/meetings.csv"_s;
        const QList<MeetingRecord> found = recorded(path);
        const support::Reading all = support::readRecords(bytesOf(path));
        QVERIFY2(all.errors.isEmpty(), qPrintable(all.errors.value(0).reason));
        QCOMPARE(all.records.size() - found.size(), 1);
        if (state == 0) {
            QCOMPARE(found.size(), 0);
        } else {
            QCOMPARE(found.size(), 1);
            const MeetingRecord expected = state == 3 ? meetingAt(2, true) : meetingAt(state);
            QCOMPARE(found.first().costYen, expected.costYen);
            QCOMPARE(found.first().elapsedSeconds, expected.elapsedSeconds);
            // Marked interrupted unless its end was written.
            QCOMPARE(found.first().interrupted, state != 3);
        }
        QCOMPARE(entries(folder), QStringList{u"meetings.csv"_s});
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void cleanup() { base::setFileCallHook({}); }

    void aCleanEndRecordsItOnceAndLeavesNothing()
    {
        const QString folder = freshFolder();
        meetingOfTwoMinutes(record::RecordFile(folder + u"/meetings.csv"_s));
        checkRecordedOnce(folder, 3);
        // A meeting that charged no minute leaves nothing at all.
        const record::RecordFile record(folder + u"/meetings.csv"_s);
        auto nothing = record::MeetingInProgress::begin(record, u"00000000-0000-4000-8000-000000000000"_s);
        QVERIFY(nothing);
        QVERIFY(nothing->end(std::nullopt).ok());
        QCOMPARE(entries(folder), QStringList{u"meetings.csv"_s});
    }

#ifdef Q_OS_UNIX
    // The program killed at every call that changes the disk, from the
    // meeting's start to its end, and then the next start: the meeting is
    // in the record exactly once, as last written whole. And the next start
    // killed at every call of its own, then started again: still once.
    void aDeathAtEveryCallLosesNothingAndDoublesNothing()
    {
        const QString probe = freshFolder();
        const QList<Call> calls = callsOf([&] { meetingOfTwoMinutes(record::RecordFile(probe + u"/meetings.csv"_s)); });
        QVERIFY(calls.size() > 15);
        int deaths = 0;
        for (int death = 0;; ++death) {
            const QString folder = freshFolder();
            const record::RecordFile record(folder + u"/meetings.csv"_s);
            if (!diesAt(death, [&] { meetingOfTwoMinutes(record); }))
                break;
            ++deaths;
            const int state = lastStateWritten(calls, death, linePath(probe));
            const QString what = u"died before call %1 (%2 %3)"_s.arg(death).arg(
                QLatin1String(base::fileCallName(calls.value(death).call)),
                QFileInfo(calls.value(death).path).fileName());

            // The next start, itself killed at each of its calls in turn.
            const QString copy = folder + u"-copy"_s;
            QVERIFY(QDir().mkpath(copy));
            const QList<Call> recovery = callsOf([&] {
                for (const QString& name : entries(folder))
                    QFile::copy(folder + u'/' + name, copy + u'/' + name);
                (void)record::recoverInterrupted(record::RecordFile(copy + u"/meetings.csv"_s));
            });
            for (int second = 0; second < recovery.size(); ++second) {
                const QString again = folder + u"-again-%1"_s.arg(second);
                QVERIFY(QDir().mkpath(again));
                for (const QString& name : entries(folder))
                    QVERIFY(QFile::copy(folder + u'/' + name, again + u'/' + name));
                const record::RecordFile twice(again + u"/meetings.csv"_s);
                if (!diesAt(second, [&] { (void)record::recoverInterrupted(twice); }))
                    break;
                const record::Recovered last = record::recoverInterrupted(twice);
                QVERIFY2(last.problems.isEmpty(), qPrintable(what + u": "_s + last.problems.join(u' ')));
                checkRecordedOnce(again, state);
                if (QTest::currentTestFailed())
                    qWarning("%s, and the next start before its call %d", qPrintable(what), second);
                QVERIFY(QDir(again).removeRecursively());
            }

            const record::Recovered recovered = record::recoverInterrupted(record);
            QVERIFY2(recovered.problems.isEmpty(), qPrintable(what + u": "_s + recovered.problems.join(u' ')));
            checkRecordedOnce(folder, state);
            if (QTest::currentTestFailed())
                qWarning("%s", qPrintable(what));
            // A start after that finds nothing more to do.
            QCOMPARE(record::recoverInterrupted(record).meetings, 0);
            checkRecordedOnce(folder, state);
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(QDir(copy).removeRecursively());
        }
        QCOMPARE(deaths, calls.size());
    }
#endif

    // The record cannot be written at the meeting's end (a record left
    // owned by root by a sudo run, a full disk): the meeting stays beside
    // it as it ended, the problem says why and where it is kept, and the
    // next start records it once the record can be written again.
    void anAppendThatFailsKeepsTheMeetingForTheNextStart()
    {
        const QString folder = freshFolder();
        const QString recordPath = folder + u"/meetings.csv"_s;
        const record::RecordFile record(recordPath);
        auto meeting = record::MeetingInProgress::begin(record, kId);
        QVERIFY(meeting);
        QVERIFY(meeting->keep(meetingAt(2)).ok());
        base::setFileCallHook([&recordPath](base::FileCall call, const QString& path) {
            return call == base::FileCall::Write && path == recordPath ? ENOSPC : 0;
        });
        const base::Result<void> ended = meeting->end(meetingAt(2, true));
        QVERIFY(!ended.ok());
        QVERIFY2(ended.problem().message.contains(QDir::toNativeSeparators(recordPath))
                     && ended.problem().message.contains(QDir::toNativeSeparators(linePath(folder)))
                     && ended.problem().message.contains(u"次に起動したとき"_s),
                 qPrintable(ended.problem().message));
        meeting.reset();
        QVERIFY(recorded(recordPath).isEmpty());

        // Still failing at the next start: kept again, and said.
        const record::Recovered failing = record::recoverInterrupted(record);
        QCOMPARE(failing.meetings, 0);
        QCOMPARE(failing.problems.size(), 1);
        QVERIFY2(failing.problems.first().contains(QDir::toNativeSeparators(linePath(folder))),
                 qPrintable(failing.problems.first()));
        base::setFileCallHook({});

        const record::Recovered recovered = record::recoverInterrupted(record);
        QCOMPARE(recovered.meetings, 1);
        QVERIFY(recovered.problems.isEmpty());
        checkRecordedOnce(folder, 3);
    }

    // What was left of a write of the kept state that never finished: a
    // whole newer state is taken, a state cut short is not; both go.
    void theLatestWholeStateIsRecoveredAndTemporaryFilesGo_data()
    {
        QTest::addColumn<QByteArray>("temporary");
        QTest::addColumn<int>("state");
        QTest::newRow("a whole newer state") << record::formatRecordV2(meetingAt(2)) << 2;
        QTest::newRow("a newer state cut short") << record::formatRecordV2(meetingAt(2)).left(100) << 1;
        QTest::newRow("an empty one") << QByteArray() << 1;
        QTest::newRow("another meeting's line") << record::formatRecordV2(support::sampleMeetingV2()) << 1;
    }

    void theLatestWholeStateIsRecoveredAndTemporaryFilesGo()
    {
        QFETCH(QByteArray, temporary);
        QFETCH(int, state);
        const QString folder = freshFolder();
        MeetingRecord first = meetingAt(1);
        first.interrupted = true;
        QVERIFY(put(linePath(folder), record::formatRecordV2(first)));
        QVERIFY(put(linePath(folder) + u".aB3xYz"_s, temporary));
        const record::Recovered recovered = record::recoverInterrupted(record::RecordFile(folder + u"/meetings.csv"_s));
        QVERIFY2(recovered.problems.isEmpty(), qPrintable(recovered.problems.join(u' ')));
        QCOMPARE(recovered.meetings, 1);
        const QList<MeetingRecord> found = recorded(folder + u"/meetings.csv"_s);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().costYen, meetingAt(state).costYen);
        QCOMPARE(entries(folder), QStringList{u"meetings.csv"_s});
    }

    // A meeting whose program still runs (its lock held) is left alone,
    // temporary files of its writes included; a lock file with nothing
    // beside it, whose program has gone, is cleared away.
    void aRunningMeetingIsLeftAloneAndAnEmptyLockGoes()
    {
        const QString folder = freshFolder();
        const record::RecordFile record(folder + u"/meetings.csv"_s);
        auto running = record::MeetingInProgress::begin(record, kId);
        QVERIFY(running);
        QVERIFY(running->keep(meetingAt(1)).ok());
        QVERIFY(put(linePath(folder) + u".aB3xYz"_s, "half a li"));
        QVERIFY(put(folder + u"/meeting-in-progress-11111111-2222-4333-8444-555555555555.lock"_s, ""));
        const QStringList before = entries(folder);
        const record::Recovered recovered = record::recoverInterrupted(record);
        QCOMPARE(recovered.meetings, 0);
        QVERIFY(recovered.problems.isEmpty());
        QStringList left = before;
        left.removeAll(u"meeting-in-progress-11111111-2222-4333-8444-555555555555.lock"_s);
        QCOMPARE(entries(folder), left);
        QVERIFY(running->end(meetingAt(1, true)).ok());
        running.reset();
        QVERIFY(record::recoverInterrupted(record).problems.isEmpty());
        QCOMPARE(recorded(record.path()).size(), 1);
        QCOMPARE(entries(folder), QStringList{u"meetings.csv"_s});
    }

    // A file beside the record that cannot be read (no permission, here),
    // or does not hold the meeting its name says, is kept as it is and
    // named in the problem; nothing is recorded from it.
    void whatCannotBeReadIsKeptAndNamed_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("said");
        QTest::newRow("another meeting's line") << u"other id"_s << u"会議の形になっていない"_s;
        QTest::newRow("not a line at all") << u"garbage"_s << u"会議の形になっていない"_s;
#ifdef Q_OS_UNIX
        QTest::newRow("no permission to read") << u"mode 000"_s << u"読めない"_s;
        QTest::newRow("a FIFO") << u"fifo"_s << u"名前付きパイプ"_s;
#endif
    }

    void whatCannotBeReadIsKeptAndNamed()
    {
        QFETCH(QString, what);
        QFETCH(QString, said);
        const QString folder = freshFolder();
        const QString path = linePath(folder);
#ifdef Q_OS_UNIX
        if (what == u"mode 000"_s) {
            QVERIFY(put(path, record::formatRecordV2(meetingAt(4))));
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0), 0);
            if (QFile file(path); file.open(QIODevice::ReadOnly))
                QSKIP("this user reads whatever the mode says (ctest runs the test without that power)");
        } else if (what == u"fifo"_s) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
#endif
        if (what == u"other id"_s) {
            QVERIFY(put(path, record::formatRecordV2(support::sampleMeetingV2())));
        } else if (what == u"garbage"_s) {
            QVERIFY(put(path, "PK\x03\x04 not a record\r\n"));
        }
        const QByteArray recordBefore = bytesOf(folder + u"/meetings.csv"_s);
        const QStringList before = entries(folder);
        for (int start = 0; start < 2; ++start) { // and the same again at the next start
            const record::Recovered recovered = record::recoverInterrupted(
                record::RecordFile(folder + u"/meetings.csv"_s));
            QCOMPARE(recovered.meetings, 0);
            QCOMPARE(recovered.problems.size(), 1);
            QVERIFY2(recovered.problems.first().contains(QDir::toNativeSeparators(path))
                         && recovered.problems.first().contains(said),
                     qPrintable(recovered.problems.first()));
            QCOMPARE(bytesOf(folder + u"/meetings.csv"_s), recordBefore);
            QCOMPARE(entries(folder), before);
        }
#ifdef Q_OS_UNIX
        ::chmod(QFile::encodeName(path).constData(), 0600);
#endif
    }

#ifdef Q_OS_UNIX
    // In a record folder that others may write, files may have been
    // planted: nothing in it is taken, and the folder is named with the
    // fix. A link beside the record is never followed, even in the user's
    // own folder.
    void nothingPlantedIsTaken()
    {
        const QString folder = freshFolder();
        const QString secret = dir_.filePath(u"secret.txt"_s);
        QVERIFY(put(secret, "the user's own secret\r\n"));
        QVERIFY(QFile::link(secret, linePath(folder)));
        const QByteArray recordBefore = bytesOf(folder + u"/meetings.csv"_s);
        const record::RecordFile record(folder + u"/meetings.csv"_s);
        record::Recovered recovered = record::recoverInterrupted(record);
        QCOMPARE(recovered.meetings, 0);
        QCOMPARE(recovered.problems.size(), 1);
        QVERIFY2(recovered.problems.first().contains(u"リンク"_s), qPrintable(recovered.problems.first()));
        QCOMPARE(bytesOf(folder + u"/meetings.csv"_s), recordBefore);
        QVERIFY(QFile::remove(linePath(folder)));

        MeetingRecord planted = meetingAt(999);
        planted.costYen = 999999;
        QVERIFY(put(linePath(folder), record::formatRecordV2(planted)));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        recovered = record::recoverInterrupted(record);
        QCOMPARE(recovered.meetings, 0);
        QCOMPARE(recovered.problems.size(), 1);
        QVERIFY2(recovered.problems.first().contains(QDir::toNativeSeparators(folder))
                     && recovered.problems.first().contains(u"chmod go-w"_s),
                 qPrintable(recovered.problems.first()));
        QCOMPARE(bytesOf(folder + u"/meetings.csv"_s), recordBefore);
        // Nor is anything appended there, nor a meeting kept there.
        const base::Result<void> appended = record.append(meetingAt(1));
        QVERIFY(!appended.ok());
        QCOMPARE(appended.problem().kind, base::ErrorKind::Untrusted);
        QVERIFY(!record::MeetingInProgress::begin(record, u"00000000-0000-4000-8000-000000000001"_s));
        QCOMPARE(bytesOf(folder + u"/meetings.csv"_s), recordBefore);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);

        // A file of another user's in the user's own folder (root can make one).
        if (::geteuid() != 0)
            return;
        QCOMPARE(::chown(QFile::encodeName(linePath(folder)).constData(), 65534, 65534), 0);
        recovered = record::recoverInterrupted(record);
        QCOMPARE(recovered.meetings, 0);
        QCOMPARE(recovered.problems.size(), 1);
        QVERIFY2(recovered.problems.first().contains(QDir::toNativeSeparators(linePath(folder)))
                     && recovered.problems.first().contains(u"65534"_s),
                 qPrintable(recovered.problems.first()));
        QCOMPARE(bytesOf(folder + u"/meetings.csv"_s), recordBefore);
    }
#endif

    // A record the first version began goes on under the second version's
    // header, whether the line is a meeting's end or a recovery, and the
    // header is written once.
    void aFirstVersionsRecordGetsTheNewHeaderOnce()
    {
        for (const bool recovery : {false, true}) {
            const QString folder = dir_.filePath(u"first-version-%1"_s.arg(recovery));
            QVERIFY(base::makeFolders(folder).ok());
            const QString path = folder + u"/meetings.csv"_s;
            const QByteArray old = record::recordHeaderV1() + record::formatRecordV1(support::sampleMeeting());
            QVERIFY(put(path, old));
            const record::RecordFile record(path);
            if (recovery) {
                QVERIFY(put(linePath(folder), record::formatRecordV2(meetingAt(2))));
                QCOMPARE(record::recoverInterrupted(record).meetings, 1);
            } else {
                QVERIFY(record.append(meetingAt(2)).ok());
            }
            QVERIFY(record.append(support::sampleMeetingV2()).ok());
            const QByteArray bytes = bytesOf(path);
            QVERIFY(bytes.startsWith(old));
            QCOMPARE(bytes.count(record::recordHeaderV2().mid(3)), 1);
            QVERIFY(bytes.mid(old.size()).startsWith(record::recordHeaderV2().mid(3)));
            const support::Reading parsed = support::readRecords(bytes);
            QVERIFY(parsed.errors.isEmpty());
            QCOMPARE(parsed.records.size(), 3);
        }
    }
};

QTEST_GUILESS_MAIN(TestInProgress)
#include "tst_in_progress.moc"
