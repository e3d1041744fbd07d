// The session without any window: it reads the table, runs the meter on
// its timer, and decides what goes into the record and when.
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimeZone>
#include <QTest>
#include <QTimer>

#include <functional>

#include "record/meeting_record.h"
#include "shell/session.h"
#include "tests/support/fake_view.h"
#include "tests/record/support.h"
#include "tests/support/home.h"

using namespace Qt::StringLiterals;
using meter::Grade;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSession : public QObject {
    Q_OBJECT
    support::TestHome home_;
    QDateTime now_{QDate(2026, 12, 13), QTime(10, 0), QTimeZone(9 * 3600)};

    shell::SessionSetup setup(bool recording = true)
    {
        return {home_.files(), recording ? std::optional(record::RecordFile(home_.places().record())) : std::nullopt,
                [this] { return now_; }, shell::TimerMode::Manual};
    }
    void tick(shell::Session& session, int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            now_ = now_.addSecs(1);
            session.fireTimer();
        }
    }

private slots:
    void init()
    {
        QVERIFY(home_.putTable(support::meetingTable()));
        QFile::remove(home_.places().record());
        // What a test's session left in progress (destroyed without an end).
        QDir folder(QFileInfo(home_.places().record()).path());
        for (const QString& left : folder.entryList({QStringLiteral("meeting-in-progress-*")}, QDir::Files))
            folder.remove(left);
    }

    void aMeetingGoesIntoTheRecordAtReset()
    {
        FakeView view;
        shell::Session session(meter::fullEdition, setup(), view, nullptr);
        QSignalSpy titles(&session, &shell::Session::titlesRead);
        QSignalSpy problems(&session, &shell::Session::problem);
        session.load();
        QCOMPARE(titles.size(), 1);
        QCOMPARE(session.meter().costTable().cost(Grade(9)), 200);

        session.operate([](meter::Meter& m) { m.countUp(Grade(9)); });
        session.pressStart();
        QVERIFY(session.screenAwake().wanted());
        tick(session, 61);
        QCOMPARE(view.cost, u"200円"_s);
        QVERIFY(!QFile::exists(home_.places().record())); // nothing until the meeting ends
        session.pressReset();
        QVERIFY(!session.screenAwake().wanted());

        const support::Reading read = support::readRecords(fileBytes(home_.places().record()));
        QVERIFY(read.errors.isEmpty());
        QCOMPARE(read.records.size(), 1);
        const record::MeetingRecord& meeting = read.records.first();
        QCOMPARE(meeting.edition, u"full"_s);
        QCOMPARE(meeting.costYen, 200);
        QCOMPARE(meeting.started, QDateTime(QDate(2026, 12, 13), QTime(10, 0), QTimeZone(9 * 3600)));
        QCOMPARE(meeting.ended, meeting.started.addSecs(61));
        QCOMPARE(meeting.grade(Grade(9)).title, u"役員"_s);
        QCOMPARE(problems.size(), 0);

        // The program's end after the Reset adds nothing: that meeting is over.
        session.end();
        QCOMPARE(support::readRecords(fileBytes(home_.places().record())).records.size(), 1);
    }

    // Timer2 runs exactly while the meter says its timer runs: from the
    // start, through Start, pause, Resume, nobody left and a Reset while
    // paused, until the program's end. The runner's manual timer never runs.
    void theTimerFollowsTheMeter_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::newRow("real") << false;
        QTest::newRow("manual") << true;
    }
    void theTimerFollowsTheMeter()
    {
        QFETCH(bool, manual);
        shell::SessionSetup given = setup(false);
        given.timerMode = manual ? shell::TimerMode::Manual : shell::TimerMode::Real;
        FakeView view;
        shell::Session session(meter::fullEdition, given, view, nullptr);
        auto* timer = session.findChild<QTimer*>(u"Timer2"_s);
        QVERIFY(timer);
        session.load();
        // What the meter says, and whether Timer2 then runs (in real mode).
        const struct {
            const char* what;
            std::function<void()> operation;
            bool meterRuns;
            bool timerRuns;
        } steps[] = {
            {"start-up", [] {}, true, true},
            {"a count", [&] { session.operate([](meter::Meter& m) { m.countUp(Grade(9)); }); }, true, true},
            {"Start", [&] { session.pressStart(); }, true, true},
            {"a tick", [&] { session.fireTimer(); }, true, true},
            {"pause", [&] { session.pressStart(); }, false, false},
            {"Resume", [&] { session.pressStart(); }, true, true},
            {"nobody left",
             [&] {
                 session.operate([](meter::Meter& m) { m.countDown(Grade(9)); });
                 session.fireTimer();
             },
             false, false},
            {"Reset", [&] { session.pressReset(); }, false, false},
            {"Start again",
             [&] {
                 session.operate([](meter::Meter& m) { m.countUp(Grade(9)); });
                 session.pressStart();
             },
             true, true},
            {"the program's end", [&] { session.end(); }, true, false},
        };
        for (const auto& step : steps) {
            step.operation();
            QVERIFY2(session.timerRunning() == step.meterRuns, step.what);
            QVERIFY2(timer->isActive() == (step.timerRuns && !manual), step.what);
        }
    }

    // The end is when the meter last stopped charging, measured on a clock
    // that never goes back: a Reset hours after the pause, or a wall clock
    // set back during the meeting, changes nothing.
    void theEndIsTheLastStopOnASteadyClock()
    {
        qint64 steadyMs = 5'000;
        shell::SessionSetup given = setup();
        given.steady = [&steadyMs] { return steadyMs; };
        FakeView view;
        shell::Session session(meter::fullEdition, given, view, nullptr);
        session.load();
        session.operate([](meter::Meter& m) { m.countUp(Grade(9)); });
        session.pressStart();
        const QDateTime started = now_;
        for (int i = 0; i < 150; ++i) {
            steadyMs += 1000;
            now_ = now_.addSecs(i == 30 ? -3600 : 1); // set back an hour
            session.fireTimer();
        }
        session.pressStart();        // 休憩/終了 after two and a half minutes
        steadyMs += 3 * 3600 * 1000; // three hours later: Reset
        now_ = now_.addSecs(3 * 3600);
        session.pressReset();
        const support::Reading read = support::readRecords(fileBytes(home_.places().record()));
        QCOMPARE(read.records.size(), 1);
        QCOMPARE(read.records.first().started, started);
        QCOMPARE(read.records.first().ended, started.addSecs(150));
    }

    // A crash or a power cut: the meeting was kept beside the record at
    // each charged minute; the next start records it as interrupted and
    // says so, once.
    void aMeetingCutOffByACrashIsRecordedAtTheNextStart()
    {
        const QString folder = QFileInfo(home_.places().record()).path();
        {
            FakeView view;
            shell::Session session(meter::miniEdition, setup(), view, nullptr);
            session.load();
            session.operate([](meter::Meter& m) { m.countUp(Grade(1)); });
            session.pressStart();
            tick(session, 130);
            // Another program running meanwhile keeps its own meeting.
            FakeView otherView;
            shell::Session other(meter::fullEdition, setup(), otherView, nullptr);
            QSignalSpy otherProblems(&other, &shell::Session::problem);
            other.load();
            QCOMPARE(otherProblems.size(), 0);
            other.end();
            QVERIFY(!QFile::exists(home_.places().record()));
            // The program is killed here: no end.
        }
        QCOMPARE(QDir(folder).entryList({QStringLiteral("meeting-in-progress-*")}, QDir::Files).size(), 2);
        {
            FakeView view;
            shell::Session session(meter::fullEdition, setup(), view, nullptr);
            QSignalSpy problems(&session, &shell::Session::problem);
            session.load();
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems.first().first().toString().contains(u"中断"_s),
                     qPrintable(problems.first().first().toString()));
            session.end();
        }
        const support::Reading read = support::readRecords(fileBytes(home_.places().record()));
        QVERIFY(read.errors.isEmpty());
        QCOMPARE(read.records.size(), 1);
        QCOMPARE(read.records.first().edition, u"mini"_s);
        QVERIFY(read.records.first().interrupted);
        QCOMPARE(read.records.first().costYen, 2 * 45); // as of the last charged minute
        QVERIFY(QDir(folder).entryList({QStringLiteral("meeting-in-progress-*")}, QDir::Files).isEmpty());
        {
            FakeView view;
            shell::Session session(meter::fullEdition, setup(), view, nullptr);
            QSignalSpy problems(&session, &shell::Session::problem);
            session.load();
            QCOMPARE(problems.size(), 0); // told once
            session.end();
        }
    }

    void theProgramsEndRecordsTheMeetingOnce()
    {
        FakeView view;
        shell::Session session(meter::miniEdition, setup(), view, nullptr);
        session.load();
        session.operate([](meter::Meter& m) { m.countUp(Grade(1)); });
        session.pressStart();
        tick(session, 125);
        session.end();
        session.end();
        QVERIFY(!session.screenAwake().wanted());
        const support::Reading read = support::readRecords(fileBytes(home_.places().record()));
        QCOMPARE(read.records.size(), 1);
        QCOMPARE(read.records.first().edition, u"mini"_s);
        QCOMPARE(read.records.first().costYen, 2 * 45);
    }

    void noRecordWhenTurnedOffOrNoMinuteCharged()
    {
        {
            FakeView view;
            shell::Session session(meter::fullEdition, setup(false), view, nullptr);
            session.load();
            session.operate([](meter::Meter& m) { m.countUp(Grade(1)); });
            session.pressStart();
            tick(session, 200);
            session.pressReset();
        }
        {
            FakeView view;
            shell::Session session(meter::fullEdition, setup(), view, nullptr);
            session.load();
            session.operate([](meter::Meter& m) { m.countUp(Grade(1)); });
            session.pressStart();
            tick(session, 30);
            session.pressReset();
            session.end();
        }
        QVERIFY(!QFile::exists(home_.places().record()));
    }

    void aTableThatCannotBeReadAtStartIsTold()
    {
        FakeView view;
        shell::Session session(meter::fullEdition, setup(), view, nullptr);
        QSignalSpy problems(&session, &shell::Session::problem);
        session.load();
        QVERIFY(home_.putTable("not a table"));
        session.operate([](meter::Meter& m) { m.countUp(Grade(9)); });
        session.pressStart();
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems.first().first().toString().contains(u"前回読み込んだ人件費のまま"_s));
        tick(session, 61);
        QCOMPARE(view.cost, u"200円"_s); // the costs read at start-up go on
    }

    // The record cannot be written at Reset (here a folder stands where the
    // file would be; a record left owned by root does the same): the user
    // hears why and that the meeting is kept, and the next start, once the
    // record can be written, records it as it ended.
    void aRecordThatCannotBeWrittenIsToldAndTheMeetingKept()
    {
        QVERIFY(QDir().mkpath(home_.places().record()));
        {
            FakeView view;
            shell::Session session(meter::fullEdition, setup(), view, nullptr);
            QSignalSpy problems(&session, &shell::Session::problem);
            session.load();
            session.operate([](meter::Meter& m) { m.countUp(Grade(9)); });
            session.pressStart();
            tick(session, 185);
            session.pressReset();
            QCOMPARE(problems.size(), 1);
            const QString said = problems.first().first().toString();
            QVERIFY2(said.contains(u"会議の記録"_s) && said.contains(u"次に起動したとき"_s), qPrintable(said));
            tick(session, 5);
            QCOMPARE(problems.size(), 1); // told once, not at every tick
            session.end();
        }
        QVERIFY(QDir().rmdir(home_.places().record()));
        FakeView view;
        shell::Session next(meter::fullEdition, setup(), view, nullptr);
        QSignalSpy problems(&next, &shell::Session::problem);
        next.load();
        const support::Reading read = support::readRecords(fileBytes(home_.places().record()));
        QCOMPARE(read.records.size(), 1);
        QCOMPARE(read.records.first().costYen, 3 * 200);
        QCOMPARE(read.records.first().elapsedSeconds, 185);
        QVERIFY(!read.records.first().interrupted); // it ended; only its recording was late
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems.first().first().toString().contains(u"1 件"_s));
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
