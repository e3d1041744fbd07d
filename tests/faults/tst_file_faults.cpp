// Faults on the cost table file: a folder that cannot be written, a full
// file system, the file deleted or replaced while the program runs, and the
// other program saving while this one reads. The user is told, and no table
// is ever lost or read half-written.
//
// Run as root, this test is started without the power to override file
// permissions (see run-without-dac-override.sh), so that a read-only folder
// is read-only for it too.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <csignal>
#include <sys/resource.h>

#include "costtable/access_code.h"
#include "costtable/cost_table_file.h"
#include "editor/cost_table_gate.h"
#include "full/main_window.h"
#include "tests/support/window_setup.h"
#include "ui/app.h"

namespace {

meter::CostTable table(int cost, const QString& title)
{
    meter::CostTable t;
    for (int grade = 1; grade <= 9; ++grade) {
        t.title(meter::Grade(grade)) = QStringLiteral("%1 %2").arg(title).arg(grade).toStdU16String();
        t.cost(meter::Grade(grade)) = cost + grade;
    }
    return t;
}

QMessageBox* notice(QWidget& window) { return window.findChild<QMessageBox*>(QStringLiteral("notice")); }

// Opens the editor through the password dialog.
editor::CostTableEditor* openEditor(editor::CostTableGate& gate)
{
    gate.openPasswordDialog();
    QTest::keyClicks(gate.passwordDialog()->codeBox(), "tomle");
    gate.passwordDialog()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return gate.editor();
}

} // namespace

class TestFileFaults : public QObject {
    Q_OBJECT
    support::TestHome home_;

private slots:
    void initTestCase()
    {
        ui::setUpApplication(*qApp);
        QVERIFY(home_.files().accessCode.installDefault().ok());
    }

    void init() { QVERIFY(home_.putTable(support::meetingTable())); }

    void aReadOnlyFolderKeepsTheTableAndSaysWhy()
    {
        const QString folder = QFileInfo(home_.tablePath()).path();
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile probe(folder + QStringLiteral("/probe"));
        const bool writable = probe.open(QIODevice::WriteOnly);
        if (writable) {
            probe.remove();
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("this process may write into read-only folders (root with its powers)");
        }
        editor::CostTableGate gate({{5880, 5460}, {2160, 1650}}, home_.files());
        editor::CostTableEditor* editor = openEditor(gate);
        editor->titleBox(meter::Grade(9))->setText(QStringLiteral("社長"));
        const bool saved = editor->save();
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!saved);
        QVERIFY(editor->isVisible());
        QVERIFY2(editor->problem().contains(home_.tablePath()), qPrintable(editor->problem()));
        QCOMPARE(home_.tableBytes(), support::meetingTable());
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"dmr.txt"}); // no leftovers
    }

    void aFullFileSystemKeepsTheTable()
    {
        // The file system "fills up" 60 bytes into the new file.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit small = before;
        small.rlim_cur = 60;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const base::Result<void> written = home_.files().costTable.write(table(100, "部長"));
        setrlimit(RLIMIT_FSIZE, &before);
        QVERIFY(!written.ok());
        QCOMPARE(written.problem().kind, base::ErrorKind::CannotWrite);
        QVERIFY(written.problem().message.contains(home_.tablePath()));
        QCOMPARE(home_.tableBytes(), support::meetingTable());
        const QString folder = QFileInfo(home_.tablePath()).path();
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"dmr.txt"});
    }

    void theFileDeletedOrReplacedWhileTheMeterRuns()
    {
        full::MainWindow mainWindow(windowSetup(home_, shell::TimerMode::Manual));
        mainWindow.show();
        mainWindow.findChild<QPushButton*>(QStringLiteral("g9com"))->click();
        auto* start = mainWindow.findChild<QPushButton*>(QStringLiteral("Command3"));
        start->click();
        for (int i = 0; i < 60; ++i)
            mainWindow.fireTimer();
        QCOMPARE(mainWindow.findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("200円"));

        // Deleted: the user is told, and the meter goes on with the costs it has.
        QVERIFY(QFile::remove(home_.tablePath()));
        start->click(); // pause
        start->click(); // resume
        QTRY_VERIFY(notice(mainWindow) && notice(mainWindow)->isVisible());
        QVERIFY(notice(mainWindow)->text().contains(home_.tablePath()));
        for (int i = 0; i < 60; ++i)
            mainWindow.fireTimer();
        QCOMPARE(mainWindow.findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("400円"));
        QVERIFY(!QFile::exists(home_.tablePath())); // nothing is written behind the user's back

        // Replaced by another table: its costs count from the next press.
        QVERIFY(home_.putTable(costtable::formatCostTable(table(1000, "x"), {}).value()));
        start->click();
        start->click();
        for (int i = 0; i < 60; ++i)
            mainWindow.fireTimer();
        QCOMPARE(mainWindow.findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("1,409円"));
    }

    void theEditorAfterTheFileWasDeleted()
    {
        editor::CostTableGate gate({{5880, 5460}, {2160, 1650}}, home_.files());
        editor::CostTableEditor* editor = openEditor(gate);
        QVERIFY(QFile::remove(home_.tablePath()));
        editor->costBox(meter::Grade(1))->setText(QStringLiteral("50"));
        QVERIFY(editor->save()); // the table the user sees is saved whole
        const auto read = home_.files().costTable.read();
        QVERIFY(read.ok());
        QCOMPARE(read.value().cost(meter::Grade(1)), 50);
        QCOMPARE(read.value().cost(meter::Grade(9)), 200);
    }

    void theOtherProgramSavingWhileThisOneReads()
    {
        // Another process saves two tables in turn as fast as it can; every
        // read here sees one of them, whole.
        const meter::CostTable first = table(100, "一");
        const meter::CostTable second = table(5000, "二二二二二二二二二二二二二二二二");
        QVERIFY(home_.putTable(costtable::formatCostTable(first, {}).value()));
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write-loop"), home_.tablePath()});
        QVERIFY(writer.waitForStarted());
        int reads = 0;
        int seenFirst = 0;
        int seenSecond = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 3000) {
            const auto read = home_.files().costTable.read();
            QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.problem().message));
            QVERIFY(read.value() == first || read.value() == second);
            seenFirst += read.value() == first;
            seenSecond += read.value() == second;
            ++reads;
        }
        writer.kill();
        writer.waitForFinished();
        QVERIFY(seenFirst > 0 && seenSecond > 0); // the two really met
        qInfo("%d reads while the other program saved", reads);
    }
};

int main(int argc, char* argv[])
{
    // The other program's side: save two tables in turn until killed.
    if (argc == 3 && qstrcmp(argv[1], "--write-loop") == 0) {
        QCoreApplication app(argc, argv);
        const QString path = QString::fromLocal8Bit(argv[2]);
        const meter::CostTable tables[] = {table(100, "一"), table(5000, "二二二二二二二二二二二二二二二二")};
        const costtable::CostTableFile file(path);
        for (int i = 0;; ++i)
            if (!file.write(tables[i % 2]).ok())
                return 1;
    }
    QApplication app(argc, argv);
    TestFileFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_file_faults.moc"
