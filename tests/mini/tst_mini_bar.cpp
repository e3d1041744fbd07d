// The mini edition's bar and price window, offscreen, and the cost table
// file it shares with the full edition.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "costtable/access_code.h"
#include "costtable/cost_table_gate.h"
#include "full/main_window.h"
#include "mini/mini_bar.h"
#include "tests/test_home.h"
#include "ui/app.h"

namespace {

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
    TestHome home_;

private slots:
    void initTestCase()
    {
        ui::setUpApplication(*qApp);
    }

    void init() { QVERIFY(home_.putTable(meetingTable)); }

    void bothWindowsStayOnTop()
    {
        mini::MiniBar form12;
        form12.show();
        QCOMPARE(form12.geometry(), QRect(4, 22, 920, 55));
        QVERIFY(form12.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(form12.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(form12.windowFlags() & Qt::WindowType_Mask, Qt::Window); // it has a taskbar entry
        QVERIFY(!form12.priceWindow());
        form12.fireTimer();
        mini::PriceWindow* form5 = form12.priceWindow();
        QVERIFY(form5);
        QVERIFY(!form5->isVisible()); // created hidden, already in the topmost band
        QVERIFY(form5->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(form5->windowFlags() & Qt::WindowType_Mask, Qt::Tool); // no taskbar entry
        QVERIFY(!(form5->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(form5->geometry(), QRect(942, 22, 331, 33));
        QCOMPARE(form5->palette().color(QPalette::Window), QColor(Qt::white));
    }

    void minimiseLeavesThePriceWindowAndTheMeter()
    {
        mini::MiniBar form12;
        form12.show();
        child(form12, "g3com")->click();
        child(form12, "Command3")->click();
        QVERIFY(form12.priceWindow()->isVisible());
        child(form12, "Command4")->click();
        QVERIFY(form12.isMinimized());
        QVERIFY(form12.priceWindow()->isVisible());
        QVERIFY(form12.findChild<QTimer*>(QStringLiteral("Timer2"))->isActive());
        for (int i = 0; i < 60; ++i)
            form12.fireTimer();
        QCOMPARE(form12.priceWindow()->label3()->text(), QStringLiteral("65"));
    }

    void closingTheBarEndsTheProgram()
    {
        mini::MiniBar form12;
        form12.show();
        child(form12, "Command5")->click();
        QVERIFY(form12.priceWindow()->isVisible());
        QSignalSpy ended(&form12, &ui::MeterWindow::ended);
        form12.close();
        QCOMPARE(ended.count(), 1);
        QVERIFY(!form12.priceWindow()->isVisible());
    }

    void aSaveInOneProgramIsChargedByTheOtherAfterItsNextStart()
    {
        // The two programs share nothing but the file.
        QVERIFY(costtable::installDefaultAccessCode(costtable::accessCodePath()));
        full::MainWindow form1;
        mini::MiniBar form12;
        form1.show();
        form12.show();
        child(form12, "g9com")->click();
        child(form12, "Command3")->click();
        for (int i = 0; i < 60; ++i)
            form12.fireTimer();
        QCOMPARE(form12.priceWindow()->label3()->text(), QStringLiteral("200"));

        form1.gate().openPasswordDialog();
        costtable::PasswordDialog* form3 = form1.gate().passwordDialog();
        QTest::keyClicks(form3->codeBox(), "tomle");
        QTest::mouseClick(child(*form3, "Command1"), Qt::LeftButton);
        costtable::CostTableEditor* form4 = form1.gate().editor();
        form4->titleBox(9)->setText(QStringLiteral("社長"));
        form4->costBox(9)->setText(QStringLiteral("1000"));
        QVERIFY(form4->save());

        // The other program keeps its titles and its costs...
        QCOMPARE(child<QLabel>(form12, "g9ylab")->text(), QStringLiteral("役員"));
        for (int i = 0; i < 60; ++i)
            form12.fireTimer();
        QCOMPARE(form12.priceWindow()->label3()->text(), QStringLiteral("400"));
        // ...until its next press of Command3, a pause included.
        child(form12, "Command3")->click();
        child(form12, "Command3")->click();
        for (int i = 0; i < 60; ++i)
            form12.fireTimer();
        QCOMPARE(form12.priceWindow()->label3()->text(), QStringLiteral("1,400"));
        QCOMPARE(child<QLabel>(form12, "g9ylab")->text(), QStringLiteral("役員")); // titles at its next start-up
    }
};

QTEST_MAIN(TestMiniBar)
#include "tst_mini_bar.moc"
