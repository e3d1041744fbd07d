// miltoa-scenario as outside tests run it: a separate program reading
// standard input, with its exit status.
#include <QtTest>

#include "tests/support/home.h"

namespace {

// Holds one run's result: exitCode stays -1 unless the process exits normally, and lines holds
// standard output split on newlines with empty lines dropped.
struct Run {
    int exitCode = -1;
    QStringList lines;
};

// Starts the SCENARIO_TOOL program with the test home's environment, writes all of the input at
// once, then waits up to 60 seconds for the program to finish.
Run runTool(const QStringList& arguments, const QByteArray& input, const support::TestHome& home)
{
    QProcess process;
    QProcessEnvironment env = home.environment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the tool picks offscreen itself
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(SCENARIO_TOOL), arguments);
    process.write(input);
    // Closing the write channel signals end of input, so the tool can reach the end of the
    // scenario.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    Run run;
    // A crash or a timeout also yields -1, so tests that expect 0 or 2 fail rather than reading a
    // stale code.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return run;
}

} // namespace

class TestScenarioTool : public QObject {
    Q_OBJECT
private slots:
    void firstStartPutsTheDefaultTableInPlace()
    {
        const support::TestHome home;
        // The fresh home has no table file, so this run only passes if the first start writes
        // dmr.txt.
        const Run run = runTool({QStringLiteral("full")}, "dump Form1\n", home);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(QFile::exists(home.path() + QStringLiteral("/data/miltoa/dmr.txt")));
        QVERIFY(run.lines.contains(
            QStringLiteral("Form1.g9ylab kind=label text=\"役員\" shown=1 enabled=1 bg=#EFEFEF fg=#000000")));
    }

    void aMeetingThroughStandardInput()
    {
        const support::TestHome home;
        // The scenario mixes a comment, a blank line and a CRLF ending, so all three must be
        // accepted.
        const QByteArray scenario = "# comments and blank lines are skipped\n\n"
                                    "type Form1.g8text 12\r\n"
                                    "click Form1.Command3\n"
                                    "tick 60\n"
                                    "dump Form1\n"
                                    "close Form1\n"
                                    "dump\n";
        const Run run = runTool({QStringLiteral("full")}, scenario, home);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.lines.contains(QStringLiteral("Form1.g8text kind=edit text=\"012\" shown=1 enabled=1")));
        QVERIFY(run.lines.contains(
            QStringLiteral("Form1.Label3 kind=label text=\"1,800円\" shown=1 enabled=1 bg=none fg=#000000")));
        QCOMPARE(run.lines.last(), QStringLiteral("ended")); // nothing runs after the end
    }

    void unparsableLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("unknown command") << QByteArray("jump Form1.g1com");
        QTest::newRow("unknown window") << QByteArray("click Form9.g1com");
        QTest::newRow("unknown control") << QByteArray("click Form1.nothing");
        QTest::newRow("bad count") << QByteArray("tick many");
        QTest::newRow("unknown key") << QByteArray("press F1");
        QTest::newRow("leading blank") << QByteArray(" tick");
    }
    void unparsableLines()
    {
        QFETCH(QByteArray, line);
        const support::TestHome home;
        const Run run = runTool({QStringLiteral("full")}, "tick\n" + line + "\ndump\n", home);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.lines.size(), 1);
        QVERIFY2(run.lines.first().startsWith(QStringLiteral("! line 2: ")), qPrintable(run.lines.first()));
    }

    void unknownEdition()
    {
        const support::TestHome home;
        // An unknown edition gives exit status 2 even when there is no input at all.
        QCOMPARE(runTool({QStringLiteral("huge")}, "", home).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestScenarioTool)
#include "tst_scenario_tool.moc"
