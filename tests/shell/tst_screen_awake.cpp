// While a meeting is metered the desktop is asked to keep the screen awake,
// and let go on pause, Reset, the cap, nobody left and the end. Run on a bus
// of its own (dbus-run-session) with a stand-in for the desktop's service;
// without a session bus nothing is asked and nothing fails.
#include <QtTest>

#include <csignal>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QPushButton>

#include "full/main_window.h"
#include "shell/signals.h"
#include "tests/support/window_setup.h"
#include "ui/app.h"

// The desktop's org.freedesktop.ScreenSaver, as far as inhibiting goes.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
    QSet<quint32> held;

public slots:
    quint32 Inhibit(const QString& application, const QString& reason)
    {
        calls << QStringLiteral("Inhibit %1").arg(application);
        Q_UNUSED(reason);
        held.insert(++last_);
        return last_;
    }
    void UnInhibit(quint32 cookie)
    {
        calls << QStringLiteral("UnInhibit");
        held.remove(cookie);
    }

private:
    quint32 last_ = 0;
};

class TestScreenAwake : public QObject {
    Q_OBJECT
    support::TestHome home_;
    FakeScreenSaver saver_;
    bool busAvailable_ = false;

    static void press(full::MainWindow& mainWindow, const char* name)
    {
        mainWindow.findChild<QPushButton*>(QString::fromLatin1(name))->click();
    }

private slots:
    void initTestCase()
    {
        ui::setUpApplication(*qApp);
        QVERIFY(home_.putTable(support::meetingTable()));
        if (!QDBusConnection::sessionBus().isConnected())
            return;
        // The stand-in lives on a connection of its own, as the desktop would.
        QDBusConnection desktop = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"));
        QVERIFY(desktop.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        QVERIFY(desktop.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver_,
                                       QDBusConnection::ExportAllSlots));
        busAvailable_ = true;
    }

    void withoutADesktopServiceNothingFails()
    {
        if (busAvailable_)
            QSKIP("runs where there is no session bus");
        full::MainWindow mainWindow(windowSetup(home_, shell::TimerMode::Manual));
        press(mainWindow, "g1com");
        press(mainWindow, "Command3");
        QVERIFY(!mainWindow.screenAwake().holding());
        mainWindow.fireTimer();
        press(mainWindow, "Command3");
    }

    void keptAwakeExactlyWhileTheMeterRuns()
    {
        if (!busAvailable_)
            QSKIP("needs a session bus: run under dbus-run-session");
        saver_.calls.clear();
        full::MainWindow mainWindow(windowSetup(home_, shell::TimerMode::Manual));
        mainWindow.show();
        mainWindow.fireTimer(); // idle: the screen may sleep
        QTest::qWait(50);
        QVERIFY(saver_.calls.isEmpty());

        press(mainWindow, "g1com");
        press(mainWindow, "Command3");
        QTRY_COMPARE(saver_.held.size(), 1);
        QCOMPARE(saver_.calls, QStringList{"Inhibit ミルトア"});
        mainWindow.fireTimer();
        QTest::qWait(50);
        QCOMPARE(saver_.calls.size(), 1); // once per run, not per tick

        press(mainWindow, "Command3"); // pause
        QTRY_VERIFY(saver_.held.isEmpty());
        press(mainWindow, "Command3"); // resume
        QTRY_COMPARE(saver_.held.size(), 1);

        press(mainWindow, "g12com"); // nobody left: the next tick pauses the meter
        mainWindow.fireTimer();
        QTRY_VERIFY(saver_.held.isEmpty());

        press(mainWindow, "g1com");
        press(mainWindow, "Command3");
        QTRY_COMPARE(saver_.held.size(), 1);
        press(mainWindow, "Command1"); // Reset while running: the timer goes on, idle
        QTRY_VERIFY(saver_.held.isEmpty());

        press(mainWindow, "g1com");
        press(mainWindow, "Command3");
        QTRY_COMPARE(saver_.held.size(), 1);
        mainWindow.close(); // the end of the program
        QTRY_VERIFY(saver_.held.isEmpty());
    }

    void aSignalEndsTheProgramAsTheCloseBoxDoes_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM, a kill or a logout") << int(SIGTERM);
        QTest::newRow("SIGINT, Ctrl-C") << int(SIGINT);
        QTest::newRow("SIGHUP, the terminal gone") << int(SIGHUP);
    }

    void aSignalEndsTheProgramAsTheCloseBoxDoes()
    {
        QFETCH(int, number);
        saver_.calls.clear();
        full::MainWindow mainWindow(windowSetup(home_, shell::TimerMode::Manual));
        shell::closeOnSignals(&mainWindow);
        mainWindow.show();
        QSignalSpy ended(&mainWindow, &shell::MeterWindow::ended);
        press(mainWindow, "g1com");
        press(mainWindow, "Command3");
        if (busAvailable_)
            QTRY_COMPARE(saver_.held.size(), 1);
        // The process is not killed: the event loop takes the signal up and
        // closes the window, and the screen is let go.
        ::raise(number);
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(!mainWindow.isVisible());
        if (busAvailable_)
            QTRY_VERIFY(saver_.held.isEmpty());
    }
};

QTEST_MAIN(TestScreenAwake)
#include "tst_screen_awake.moc"
