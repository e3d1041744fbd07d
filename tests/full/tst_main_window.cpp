// The full edition's main window, offscreen, driven through its real widgets
// by their names.
#include <QtTest>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "costtable/access_code.h"
#include "costtable/cost_table_file.h"
#include "full/main_window.h"
#include "tests/test_home.h"
#include "ui/app.h"
#include "ui/widgets.h"

namespace {

template <typename T>
T* child(QWidget& window, const char* name)
{
    auto* widget = window.findChild<T*>(QString::fromUtf8(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

QMessageBox* notice(QWidget& window) { return window.findChild<QMessageBox*>(QStringLiteral("notice")); }

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    TestHome home_;

    QString tablePath() const { return home_.tablePath(); }
    void putTable(const QByteArray& bytes) { QVERIFY(home_.putTable(bytes)); }

private slots:
    void initTestCase()
    {
        ui::setUpApplication(*qApp);
        QCOMPARE(QDir::cleanPath(costtable::costTablePath()), QDir::cleanPath(tablePath()));
    }

    void init() { putTable(meetingTable); }

    void timer2RunsFromCreationAndWhileMinimised()
    {
        full::MainWindow form1;
        auto* timer = form1.findChild<QTimer*>(QStringLiteral("Timer2"));
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        QVERIFY(!timer->isSingleShot());
        form1.show();
        form1.showMinimized();
        QVERIFY(timer->isActive());
        // The real timer drives the meter: one expiry is one tick.
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(form1, "timelab")->text(), QStringLiteral("00時間00分00秒"), 3000);
    }

    void startingKeepsTheTimersRhythmAndPauseStopsIt()
    {
        full::MainWindow form1;
        auto* timer = form1.findChild<QTimer*>(QStringLiteral("Timer2"));
        form1.show();
        child<QPushButton>(form1, "g3com")->click();
        QTest::qWait(300);
        const int remaining = timer->remainingTime();
        child<QPushButton>(form1, "Command3")->click();
        QVERIFY(timer->isActive());
        QVERIFY(timer->remainingTime() <= remaining); // not restarted
        child<QPushButton>(form1, "Command3")->click();
        QVERIFY(!timer->isActive());
        child<QPushButton>(form1, "Command3")->click();
        QVERIFY(timer->isActive());
    }

    void loadShowsTheTitles()
    {
        full::MainWindow form1;
        const char* labels[] = {"g1ylab", "g2ylab", "g3ylab", "g4ylab", "g5ylab",
                                "g6ylab", "g7ylab", "g8ylab", "g9ylab"};
        const QStringList titles{"新入社員", "一般社員", "主任", "係長", "課長", "次長", "部長", "本部長", "役員"};
        for (int i = 0; i < 9; ++i)
            QCOMPARE(child<QLabel>(form1, labels[i])->text(), titles[i]);
        QCOMPARE(form1.meter().costTable().cost(9), 200);
        QCOMPARE(form1.meter().costTable().cost(1), 45);
        QVERIFY(!notice(form1));
    }

    void aBadFileAtStartUpIsExplained()
    {
        putTable(QByteArray("\"a\",\"b\"\r\n"));
        full::MainWindow form1;
        form1.show();
        QTRY_VERIFY(notice(form1) && notice(form1)->isVisible());
        QVERIFY(notice(form1)->text().contains(tablePath()));
        QVERIFY(!notice(form1)->isModal());
        QCOMPARE(child<QLabel>(form1, "g9ylab")->text(), QString());
        QCOMPARE(form1.meter().costTable().cost(9), 0);
        // The meter is not held up by the message.
        form1.fireTimer();
        QCOMPARE(child<QLabel>(form1, "timelab")->text(), QStringLiteral("00時間00分00秒"));
        // The file is left as it was.
        QFile file(tablePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("\"a\",\"b\"\r\n"));
    }

    void aFailedReReadKeepsChargingTheLastCosts()
    {
        full::MainWindow form1;
        form1.show();
        child<QPushButton>(form1, "g9com")->click();
        putTable(QByteArray("broken"));
        child<QPushButton>(form1, "Command3")->click();
        QTRY_VERIFY(notice(form1) && notice(form1)->isVisible());
        QVERIFY(notice(form1)->text().contains(tablePath()));
        for (int i = 0; i < 60; ++i)
            form1.fireTimer();
        QCOMPARE(child<QLabel>(form1, "Label3")->text(), QStringLiteral("200円"));
    }

    void countBoxesAndButtons()
    {
        full::MainWindow form1;
        form1.show();
        auto* box = child<QLineEdit>(form1, "g6text");
        auto* start = child<QPushButton>(form1, "Command3");
        QVERIFY(!start->isEnabled());
        child<QPushButton>(form1, "g6com")->click();
        QCOMPARE(box->text(), QStringLiteral("1"));
        QCOMPARE(form1.meter().count(6).value(), 1.0);
        QVERIFY(start->isEnabled());
        // The user's typing is seen by the meter, keystroke by keystroke.
        box->setFocus();
        box->end(false);
        QTest::keyClicks(box, "2");
        QCOMPARE(form1.meter().count(6).value(), 12.0);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QStringLiteral("0"));
        QVERIFY(!start->isEnabled());
        // Return in a box presses nothing: there is no default button.
        child<QPushButton>(form1, "g6com")->click();
        QSignalSpy pressed(start, &QPushButton::clicked);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(pressed.count(), 0);
    }

    void screenReadersHearTheGradeAndTheAction()
    {
        full::MainWindow form1;
        QCOMPARE(child<QPushButton>(form1, "g3com")->accessibleName(), QStringLiteral("Grade 3 の出席者を 1 人増やす"));
        QCOMPARE(child<QPushButton>(form1, "g32com")->accessibleName(), QStringLiteral("Grade 3 の出席者を 1 人減らす"));
        QCOMPARE(child<QLineEdit>(form1, "g5text")->accessibleName(), QStringLiteral("Grade 5 の出席者数"));
        QCOMPARE(child<QPushButton>(form1, "g3com")->text(), QStringLiteral("▲出")); // what is seen stays
    }

    void tabOrder()
    {
        full::MainWindow form1;
        form1.show();
        QVERIFY(QTest::qWaitForWindowActive(&form1));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("g9com"));
        QStringList order{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 30; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        const QStringList expected{"g9com", "g92com", "g8com", "g82com", "g7com", "g72com", "g6com", "g62com",
                                   "g5Com", "g52com", "g4com", "g42com", "g3com", "g32com", "g2com", "g22com",
                                   "g1com", "g12com", "mokuupcom", "mokudowncom"};
        QCOMPARE(order.mid(0, expected.size()), expected);
        // Then the selected alert option, Command2 (the other buttons are
        // disabled) and the count boxes.
        QCOMPARE(order.mid(expected.size(), 11), (QStringList{"aloff", "Command2", "g1text", "g2text", "g3text",
                                                              "g4text", "g5text", "g6text", "g7text", "g8text",
                                                              "g9text"}));
    }

    void resizingMovesNothingAndThereIsNoMaximise()
    {
        full::MainWindow form1;
        form1.show();
        auto* label3 = child<QLabel>(form1, "Label3");
        const QRect before = label3->geometry();
        form1.resize(900, 700);
        QCOMPARE(label3->geometry(), before);
        form1.resize(300, 200);
        QCOMPARE(label3->geometry(), before);
        QVERIFY(!(form1.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form1.windowFlags() & Qt::WindowMinimizeButtonHint);
    }

    void japaneseFacesStandIn()
    {
        full::MainWindow form1;
        for (const char* name : {"Label3", "g9ylab", "Labbikou", "Label7", "bigcom"}) {
            const QString family = QFontInfo(child<QWidget>(form1, name)->font()).family();
            QVERIFY2(family.startsWith(QLatin1String("IPA")) || family.contains(QLatin1String("CJK JP")),
                     qPrintable(QStringLiteral("%1 is drawn in %2").arg(name, family)));
        }
    }

    void theLargestAmountsFitTheirLabels()
    {
        full::MainWindow form1;
        // Drawn whole, and no smaller than it must be.
        auto fits = [&](const char* name, const QString& text) {
            auto* label = qobject_cast<ui::FittingLabel*>(child<QLabel>(form1, name));
            label->setText(text);
            const ui::FittingLabel::Drawn drawn = label->drawn();
            return !drawn.cut && QFontMetrics(drawn.font).horizontalAdvance(text) <= label->contentsRect().width()
                   && drawn.font.pixelSize() >= label->font().pixelSize() * 0.85;
        };
        QVERIFY(fits("Label3", QStringLiteral("999,999円")));
        QVERIFY(fits("ycoslab", QStringLiteral("999,999円")));
        QVERIFY(fits("timelab", QStringLiteral("100時間00分00秒")));
        auto* status = child<QLabel>(form1, "Labbikou");
        QVERIFY(QFontMetrics(status->font()).horizontalAdvance(status->text()) <= status->width()); // one line
    }

    void closingEndsTheProgramWithItsWindows()
    {
        full::MainWindow form1;
        form1.show();
        QWidget other;
        other.show();
        QSignalSpy ended(&form1, &full::MainWindow::ended);
        QVERIFY(form1.close());
        QCOMPARE(ended.count(), 1);
        QVERIFY(!other.isVisible());
        QVERIFY(!form1.findChild<QTimer*>(QStringLiteral("Timer2"))->isActive());
    }

    void theLargeDisplay()
    {
        full::MainWindow form1;
        form1.show();
        QVERIFY(!form1.largeDisplay());
        form1.fireTimer();
        full::LargeDisplay* form2 = form1.largeDisplay();
        QVERIFY(form2);
        QVERIFY(!form2->isVisible());
        QCOMPARE(form2->size(), QSize(952, 583));
        // It can grow (window managers offer the maximise box only so), never shrink.
        QCOMPARE(form2->minimumSize(), QSize(952, 583));
        QVERIFY(form2->maximumSize().width() > 952 && form2->maximumSize().height() > 583);
        QVERIFY(form2->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(!form2->parentWidget()); // a window of its own, with its own taskbar entry

        child<QPushButton>(form1, "g2com")->click();
        child<QPushButton>(form1, "Command3")->click();
        child<QPushButton>(form1, "bigcom")->click();
        QVERIFY(form2->isVisible());
        child<QPushButton>(form1, "bigcom")->click();
        QCOMPARE(form1.largeDisplay(), form2); // one instance

        // The cap in 150-point digits fits and stays right-aligned.
        auto* cost = qobject_cast<ui::FittingLabel*>(form2->bioglab1());
        cost->setText(QStringLiteral("999,999円"));
        QVERIFY(!cost->drawn().cut);
        QVERIFY(QFontMetrics(cost->drawn().font).horizontalAdvance(cost->text()) <= cost->width());
        QVERIFY(cost->drawn().font.pixelSize() >= 170);
        QVERIFY(cost->alignment() & Qt::AlignRight);

        // Its close box discards it; the meter goes on.
        QVERIFY(form2->close());
        QVERIFY(!form1.largeDisplay());
        QVERIFY(form1.findChild<QTimer*>(QStringLiteral("Timer2"))->isActive());
        form1.fireTimer();
        QVERIFY(form1.largeDisplay());
        QVERIFY(!form1.largeDisplay()->isVisible());

        // Closing the main window takes the shown large display with it.
        child<QPushButton>(form1, "bigcom")->click();
        QVERIFY(form1.largeDisplay()->isVisible());
        form1.close();
        QVERIFY(!form1.largeDisplay()->isVisible());
    }

    void theEditorsTitlesShowAtOnceAndItsCostsAtTheNextStart()
    {
        costtable::installDefaultAccessCode(costtable::accessCodePath());
        full::MainWindow form1;
        form1.show();
        child<QPushButton>(form1, "g9com")->click();
        child<QPushButton>(form1, "Command3")->click();
        for (int i = 0; i < 30; ++i)
            form1.fireTimer();

        child<QPushButton>(form1, "Command2")->click();
        QWidget* form3 = form1.windows().at(2).second;
        QVERIFY(form3 && form3->isVisible());
        QCOMPARE(form3->geometry().topLeft(), QPoint(392, 364));
        auto* code = form3->findChild<QLineEdit*>(QStringLiteral("パスワード"));
        QTest::keyClicks(code, "tomle");
        QTest::mouseClick(form3->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form1.windows().at(2).second);
        QWidget* form4 = form1.windows().at(3).second;
        QVERIFY(form4 && form4->isVisible());
        form4->findChild<QLineEdit*>(QStringLiteral("g9mtxt"))->setText(QStringLiteral("社長"));
        form4->findChild<QLineEdit*>(QStringLiteral("g9ctxt"))->setText(QStringLiteral("1000"));
        QTest::mouseClick(form4->findChild<QPushButton*>(QStringLiteral("OKcom")), Qt::LeftButton);
        QVERIFY(!form1.windows().at(3).second);

        QCOMPARE(child<QLabel>(form1, "g9ylab")->text(), QStringLiteral("社長"));
        QCOMPARE(form1.meter().costTable().cost(9), 200); // until the next press
        for (int i = 0; i < 30; ++i)
            form1.fireTimer();
        QCOMPARE(child<QLabel>(form1, "Label3")->text(), QStringLiteral("200円"));
        child<QPushButton>(form1, "Command3")->click(); // a pause also reads the file
        QCOMPARE(form1.meter().costTable().cost(9), 1000);
        child<QPushButton>(form1, "Command3")->click();
        for (int i = 0; i < 60; ++i)
            form1.fireTimer();
        QCOMPARE(child<QLabel>(form1, "Label3")->text(), QStringLiteral("1,200円"));
    }

    void alertOptionsAndTarget()
    {
        full::MainWindow form1;
        form1.show();
        child<QPushButton>(form1, "mokuupcom")->click();
        QCOMPARE(child<QLabel>(form1, "mfunlab")->text(), QStringLiteral("15"));
        QTest::mouseClick(child<QRadioButton>(form1, "alon"), Qt::LeftButton);
        QVERIFY(form1.meter().alertOn());
        child<QPushButton>(form1, "g1com")->click();
        child<QPushButton>(form1, "Command3")->click();
        child<QPushButton>(form1, "Command1")->click();
        QVERIFY(child<QRadioButton>(form1, "aloff")->isChecked());
        QVERIFY(!form1.meter().alertOn());
        QCOMPARE(child<QLabel>(form1, "mfunlab")->text(), QStringLiteral("0"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
