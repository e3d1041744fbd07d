// The mini edition's bar and price window, offscreen, and the cost table
// file it shares with the full edition.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "costtable/access_code.h"
#include "editor/cost_table_gate.h"
#include "full/main_window.h"
#include "mini/mini_bar.h"
#include "tests/support/window_setup.h"
#include "ui/app.h"
#include "ui/placement.h"

namespace {

// Finds a descendant of window by type and object name. A missing control aborts the whole run
// through qFatal instead of returning null, so callers can use the result at once.
template <typename T = QPushButton>
T* child(QWidget& window, const char* name)
{
    auto* widget = window.findChild<T*>(QString::fromUtf8(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

} // namespace

class TestMiniBar : public QObject {
    Q_OBJECT
    support::TestHome home_;

private slots:
    // Runs once before all test functions, so the application setup and the placement setting last
    // for every test.
    void initTestCase()
    {
        ui::setUpApplication(*qApp);
        // Offscreen the windows keep the places they are drawn up with (its
        // fixed area is no screen anyone looks at).
        ui::setKeepingOnScreen(false);
    }

    // Runs before each test function, so each one starts from the meeting table written afresh
    // into the test home; a failed write fails that test.
    void init() { QVERIFY(home_.putTable(support::meetingTable())); }

    // The bar's place and flags are checked as soon as it is shown, while the price window's are
    // checked only after the first timer fire.
    void bothWindowsStayOnTop()
    {
        mini::MiniBar bar(windowSetup(home_));
        bar.show();
        QCOMPARE(bar.geometry(), QRect(4, 22, 920, 55));
        QVERIFY(bar.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(bar.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(bar.windowFlags() & Qt::WindowType_Mask, Qt::Window); // it has a taskbar entry
        QVERIFY(!bar.priceWindow());
        // The price window exists only after the bar's timer has fired once; before that
        // priceWindow() returns null.
        bar.fireTimer();
        mini::PriceWindow* priceWindow = bar.priceWindow();
        QVERIFY(priceWindow);
        QVERIFY(!priceWindow->isVisible()); // created hidden, already in the topmost band
        QVERIFY(priceWindow->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(priceWindow->windowFlags() & Qt::WindowType_Mask, Qt::Tool); // no taskbar entry
        QVERIFY(!(priceWindow->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(priceWindow->geometry(), QRect(942, 22, 331, 33));
        QCOMPARE(priceWindow->palette().color(QPalette::Window), QColor(Qt::white));
    }

    void minimiseLeavesThePriceWindowAndTheMeter()
    {
        mini::MiniBar bar(windowSetup(home_));
        bar.show();
        // Picking grade 3 and pressing Command3 is what makes the price window visible here.
        child(bar, "g3com")->click();
        child(bar, "Command3")->click();
        QVERIFY(bar.priceWindow()->isVisible());
        child(bar, "Command4")->click();
        QVERIFY(bar.isMinimized());
        QVERIFY(bar.priceWindow()->isVisible());
        QVERIFY(bar.findChild<QTimer*>(QStringLiteral("Timer2"))->isActive());
        // Sixty fires after minimising still add to the amount, which reads 65, so the meter keeps
        // counting while the bar is minimised.
        for (int i = 0; i < 60; ++i)
            bar.fireTimer();
        QCOMPARE(bar.priceWindow()->amountLabel()->text(), QStringLiteral("65"));
    }

    void closingTheBarEndsTheProgram()
    {
        mini::MiniBar bar(windowSetup(home_));
        bar.show();
        // Pressing Command5 on its own is enough here for the price window to be shown.
        child(bar, "Command5")->click();
        QVERIFY(bar.priceWindow()->isVisible());
        // Closing the bar must emit ended exactly once and hide the price window along with it.
        QSignalSpy ended(&bar, &shell::MeterWindow::ended);
        bar.close();
        QCOMPARE(ended.count(), 1);
        QVERIFY(!bar.priceWindow()->isVisible());
    }

    void aSaveInOneProgramIsChargedByTheOtherAfterItsNextStart()
    {
        // The two programs share nothing but the file.
        QVERIFY(home_.files().accessCode.installDefault().ok());
        full::MainWindow mainWindow(windowSetup(home_));
        mini::MiniBar bar(windowSetup(home_));
        mainWindow.show();
        bar.show();
        child(bar, "g9com")->click();
        child(bar, "Command3")->click();
        // With grade 9 picked, sixty fires bring the amount to 200.
        for (int i = 0; i < 60; ++i)
            bar.fireTimer();
        QCOMPARE(bar.priceWindow()->amountLabel()->text(), QStringLiteral("200"));

        // The gate's password dialog is opened, the code is typed and Command1 clicked, and only
        // then does the gate hand out the editor used to change grade 9.
        mainWindow.gate().openPasswordDialog();
        editor::PasswordDialog* form3 = mainWindow.gate().passwordDialog();
        QTest::keyClicks(form3->codeBox(), "tomle");
        QTest::mouseClick(child(*form3, "Command1"), Qt::LeftButton);
        editor::CostTableEditor* editor = mainWindow.gate().editor();
        editor->titleBox(meter::Grade(9))->setText(QStringLiteral("社長"));
        editor->costBox(meter::Grade(9))->setText(QStringLiteral("1000"));
        QVERIFY(editor->save());

        // The other program keeps its titles and its costs...
        QCOMPARE(child<QLabel>(bar, "g9ylab")->text(), QStringLiteral("役員"));
        // Sixty more fires add the old 200 again, not the saved 1000, so the amount reads 200 +
        // 200 = 400.
        for (int i = 0; i < 60; ++i)
            bar.fireTimer();
        QCOMPARE(bar.priceWindow()->amountLabel()->text(), QStringLiteral("400"));
        // ...until its next press of Command3, a pause included.
        child(bar, "Command3")->click();
        // The second press resumes the meter, and this restart reads the saved cost: sixty fires
        // now add 1000, giving 400 + 1000 = 1,400.
        child(bar, "Command3")->click();
        for (int i = 0; i < 60; ++i)
            bar.fireTimer();
        QCOMPARE(bar.priceWindow()->amountLabel()->text(), QStringLiteral("1,400"));
        QCOMPARE(child<QLabel>(bar, "g9ylab")->text(), QStringLiteral("役員")); // titles at its next start-up
    }
};

// Builds a main that creates the QApplication and runs each private slot in turn, calling init
// before each test function.
QTEST_MAIN(TestMiniBar)
#include "tst_mini_bar.moc"
