// The widget kit: where windows go on the screen, the colours and faces
// every window is drawn in, labels that draw their text whole and count
// boxes that show four digits.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>

#include "ui/app.h"
#include "ui/composition.h"
#include "ui/controls.h"
#include "ui/placement.h"
#include "ui/widgets.h"

namespace {

// The ink of a label's text as it draws it, in the label's coordinates.
QRect inkOf(const ui::FittingLabel& label)
{
    const auto drawn = label.drawn();
    return QFontMetrics(drawn.font).tightBoundingRect(drawn.text).translated(drawn.baseline);
}

} // namespace

class TestWidgets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ui::setUpApplication(*qApp); }

    void framesArePlacedOnTheScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("avoid"); // null: nothing to avoid
        QTest::addColumn<bool>("avoidAlways");
        QTest::addColumn<QPoint>("placed");

        const QRect screen(0, 0, 1024, 768);
        QTest::newRow("fits: kept") << screen << QRect(98, 309, 654, 455) << QRect() << false << QPoint(98, 309);
        QTest::newRow("below the bottom: moved up the least")
            << screen << QRect(98, 309, 654, 474) << QRect() << false << QPoint(98, 294);
        QTest::newRow("past the right edge: moved left the least")
            << screen << QRect(143, 90, 954, 608) << QRect() << false << QPoint(70, 90);
        QTest::newRow("above and left of the area: moved in")
            << QRect(10, 30, 1014, 738) << QRect(0, 0, 300, 200) << QRect() << false << QPoint(10, 30);
        QTest::newRow("wider than the area: at its left edge")
            << screen << QRect(100, 100, 2000, 500) << QRect() << false << QPoint(0, 100);
        QTest::newRow("larger than the area: at its top-left corner")
            << QRect(0, 24, 1280, 696) << QRect(100, 100, 2000, 900) << QRect() << false << QPoint(0, 24);
        // The price window on a narrow screen: below the bar, not over its buttons.
        QTest::newRow("moved onto the main window: beside it instead")
            << screen << QRect(941, 2, 333, 58) << QRect(3, 2, 922, 76) << false << QPoint(691, 78);
        QTest::newRow("moved, and no place beside the main window: the nearest")
            << screen << QRect(143, 90, 954, 608) << QRect(97, 160, 654, 608) << false << QPoint(70, 90);
        QTest::newRow("kept where it fits, over the main window or not")
            << screen << QRect(143, 90, 374, 626) << QRect(97, 140, 654, 474) << false << QPoint(143, 90);
        // No window manager: the large display, which nobody could move,
        // beside the main window rather than over its buttons.
        QTest::newRow("fits over the main window, unmanaged: beside it")
            << QRect(0, 0, 1920, 1080) << QRect(144, 110, 952, 583) << QRect(98, 329, 652, 449) << true
            << QPoint(750, 110);
    }

    void framesArePlacedOnTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, wanted);
        QFETCH(QRect, avoid);
        QFETCH(bool, avoidAlways);
        QFETCH(QPoint, placed);
        const QRect frame = ui::placeFrame(wanted, available,
                                           avoid.isNull() ? std::nullopt : std::optional<QRect>(avoid), avoidAlways);
        QCOMPARE(frame.topLeft(), placed);
        QCOMPARE(frame.size(), wanted.size());
    }

    // A window drawn up partly off the screen is moved onto it when shown;
    // with keeping turned off, as the scenario runner has it offscreen, it
    // stays where it was drawn up.
    void keepingOnScreenCanBeTurnedOff_data()
    {
        QTest::addColumn<bool>("keeping");
        QTest::newRow("kept on the screen") << true;
        QTest::newRow("turned off") << false;
    }
    void keepingOnScreenCanBeTurnedOff()
    {
        QFETCH(bool, keeping);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QSize size(300, 200);
        const QPoint drawnUp = screen.bottomRight() - QPoint(99, 99); // 100 pixels of it on the screen each way
        ui::setKeepingOnScreen(keeping);
        QWidget window;
        ui::placeWindow(&window, {drawnUp.x() * 15, drawnUp.y() * 15, size.width() * 15, size.height() * 15}, nullptr);
        ui::setKeepingOnScreen(true); // for the windows made later
        QCOMPARE(window.geometry(), QRect(drawnUp, size));
        window.show();
        if (keeping) // moved the least: its frame in the screen's corner
            QTRY_COMPARE(window.frameGeometry().bottomRight(), screen.bottomRight());
        else
            QCOMPARE(window.geometry(), QRect(drawnUp, size));
    }

    // What a window staying on top leaves to the windows it opens.
    void roomBesideAWindowOnTop_data()
    {
        QTest::addColumn<QRect>("onTop");
        QTest::addColumn<QRect>("room");
        const QRect screen(0, 0, 1280, 720);
        QTest::newRow("a bar across the top") << QRect(0, 0, 1280, 60) << QRect(0, 60, 1280, 660);
        QTest::newRow("a bar wider than the screen") << QRect(-20, 10, 1400, 50) << QRect(0, 60, 1280, 660);
        QTest::newRow("a bar across the bottom") << QRect(0, 660, 1280, 60) << QRect(0, 0, 1280, 660);
        QTest::newRow("a window at the left") << QRect(0, 100, 300, 400) << QRect(300, 0, 980, 720);
        QTest::newRow("elsewhere") << QRect(2000, 0, 300, 40) << screen;
    }
    void roomBesideAWindowOnTop()
    {
        QFETCH(QRect, onTop);
        QFETCH(QRect, room);
        QCOMPARE(ui::roomBeside(QRect(0, 0, 1280, 720), onTop), room);
    }

    // A window larger than its room is made smaller as a whole: its boxes
    // and fonts by one factor; with room again, exactly as drawn up.
    void aCompositionFitsItsRoom()
    {
        QWidget window;
        window.setFixedSize(400, 300);
        auto* caption = ui::label(&window, QStringLiteral("caption"), {1500, 1500, 3000, 450}, QStringLiteral("会議"),
                                  ui::font(ui::face::pGothic, 12));
        auto* frame = ui::frame(&window, QStringLiteral("frame"), {600, 2400, 4500, 1500}, QStringLiteral("枠"),
                                ui::font(ui::face::pGothic, 9));
        auto* inner = ui::label(frame, QStringLiteral("inner"), {300, 300, 1500, 450}, QStringLiteral("中"),
                                ui::font(ui::face::pGothic, 9));
        const QRect captionBox = caption->geometry();
        const QRect innerBox = inner->geometry();
        const int captionPixels = caption->font().pixelSize();
        auto* composition = new ui::Composition(&window, ui::Composition::Size::Fixed);
        QCOMPARE(ui::Composition::of(&window), composition);

        composition->fitInto(QSize(1000, 150)); // half as high
        QCOMPARE(composition->factor(), 0.5);
        QCOMPARE(window.size(), QSize(200, 150));
        QCOMPARE(window.minimumSize(), window.maximumSize()); // still a fixed size
        QCOMPARE(caption->geometry(), QRect(50, 50, 100, 15));
        QCOMPARE(inner->geometry(), QRect(10, 10, 50, 15)); // in its frame, which moved itself
        QCOMPARE(caption->font().pixelSize(), qRound(captionPixels * 0.5));

        // Resizing a fixed composition by hand moves nothing.
        window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window.resize(380, 290);
        QCOMPARE(caption->geometry(), QRect(50, 50, 100, 15));

        composition->fitInto(QSize(4000, 3000));
        QCOMPARE(composition->factor(), 1.0);
        QCOMPARE(window.size(), QSize(400, 300));
        QCOMPARE(caption->geometry(), captionBox);
        QCOMPARE(inner->geometry(), innerBox);
        QCOMPARE(caption->font().pixelSize(), captionPixels);
    }

    void theColoursAreFusionsLightOnes()
    {
        // What Fusion gives where no desktop theme changes it (here, offscreen):
        // the windows keep exactly these colours under any theme.
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        const QPalette expected = fusion->standardPalette();
        const QPalette light = ui::lightPalette();
        for (int group : {QPalette::Active, QPalette::Disabled, QPalette::Inactive})
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                QCOMPARE(light.color(QPalette::ColorGroup(group), QPalette::ColorRole(role)).rgba(),
                         expected.color(QPalette::ColorGroup(group), QPalette::ColorRole(role)).rgba());
        QCOMPARE(QApplication::palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(QApplication::palette().color(QPalette::Button), QColor(0xEF, 0xEF, 0xEF));
    }

    void boldTextsHaveAFaceWithABoldWeight_data()
    {
        QTest::addColumn<QString>("face");
        QTest::newRow("gothic") << QStringLiteral("ＭＳ Ｐゴシック");
        QTest::newRow("mincho") << QStringLiteral("ＭＳ Ｐ明朝");
    }

    void boldTextsHaveAFaceWithABoldWeight()
    {
        QFETCH(QString, face);
        // At 60 points Qt draws no synthetic bold: the face must have a bold weight.
        const QFont bold = ui::font(face, 60, true);
        const QFontInfo drawn(bold);
        QVERIFY2(drawn.family().contains(QLatin1String("CJK JP")), qPrintable(drawn.family()));
        QVERIFY(drawn.weight() >= QFont::Bold);
        QCOMPARE(ui::faceName(bold), face);

        const QFont regular = ui::font(face, 60);
        QVERIFY2(QFontInfo(regular).family().startsWith(QLatin1String("IPA")), qPrintable(QFontInfo(regular).family()));
        QCOMPARE(ui::faceName(regular), face);
    }

    void aLabelDrawsItsTextWholeInItsBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("smaller");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << QStringLiteral("役員") << false << false;
        QTest::newRow("a little too wide: smaller") << QStringLiteral("一般社員です") << true << false;
        QTest::newRow("far too wide: cut") << QStringLiteral("代表取締役社長執行役員") << true << true;
    }

    void aLabelDrawsItsTextWholeInItsBox()
    {
        QFETCH(QString, text);
        QFETCH(bool, smaller);
        QFETCH(bool, cut);
        // A job title on the mini bar: 1095 × 255 twips, bordered.
        QWidget window;
        window.resize(200, 60);
        auto* label = static_cast<ui::FittingLabel*>(ui::valueLabel(&window, QStringLiteral("g5ylab"),
                                                                    {120, 120, 1095, 255}, text,
                                                                    ui::font(QStringLiteral("ＭＳ Ｐ明朝"), 9.75)));
        ui::setSingleBorder(label);
        const auto drawn = label->drawn();
        const int size = label->font().pixelSize();
        QCOMPARE(drawn.font.pixelSize() < size, smaller);
        QVERIFY(drawn.font.pixelSize() >= size * ui::FittingLabel::smallestScale);
        QCOMPARE(drawn.cut, cut);
        QCOMPARE(drawn.text.endsWith(u'…'), cut);
        QVERIFY2(label->textArea().contains(inkOf(*label)), qPrintable(text));

        // Hovering shows a cut text whole.
        window.show();
        QHelpEvent hover(QEvent::ToolTip, label->rect().center(), label->mapToGlobal(label->rect().center()));
        QApplication::sendEvent(label, &hover);
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), cut ? text : QString());
        QToolTip::hideText();
    }

    void aLabelHangingOutOfItsWindowDrawsInsideIt()
    {
        // The price window's elapsed time: its box reaches below the window.
        QWidget window;
        window.resize(331, 33);
        auto* label = static_cast<ui::FittingLabel*>(
            ui::valueLabel(&window, QStringLiteral("timelab"), {0, 240, 1695, 375}, QStringLiteral("100時間00分00秒"),
                           ui::font(QStringLiteral("ＭＳ Ｐ明朝"), 12), Qt::AlignRight, ui::Fill::Transparent));
        QVERIFY(label->geometry().bottom() >= window.height());
        const QRect ink = inkOf(*label).translated(label->pos());
        QVERIFY2(window.rect().contains(ink), qPrintable(QStringLiteral("ink bottom %1").arg(ink.bottom())));
        QVERIFY(!label->drawn().cut);
    }

    void aStatusKeepsAboveTheAmountUnderIt_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("under");
        QTest::newRow("three digits: apart already") << QStringLiteral("245") << false;
        QTest::newRow("the cap: reaches under the status") << QStringLiteral("999,999") << true;
    }

    void aStatusKeepsAboveTheAmountUnderIt()
    {
        QFETCH(QString, amount);
        QFETCH(bool, under);
        // The price window: its status overlaps the box of its amount.
        QWidget window;
        window.resize(331, 33);
        auto* status = static_cast<ui::FittingLabel*>(
            ui::label(&window, QStringLiteral("Labbikou"), {2040, 0, 1575, 255}, QStringLiteral("　積　算　終　了"),
                      ui::font(QStringLiteral("ＭＳ Ｐゴシック"), 9, true), Qt::AlignLeft, ui::Fill::Transparent));
        auto* cost = static_cast<ui::FittingLabel*>(
            ui::valueLabel(&window, QStringLiteral("Label3"), {2760, 120, 1890, 465}, amount,
                           ui::font(QStringLiteral("@SimSun"), 18), Qt::AlignRight, ui::Fill::Transparent));
        const int size = status->drawn().font.pixelSize();
        status->keepAbove(cost);
        const QRect upper = inkOf(*status).translated(status->pos());
        const QRect lower = inkOf(*cost).translated(cost->pos());
        const bool across = upper.right() >= lower.left();
        QVERIFY2(!across || upper.bottom() + 1 < lower.top(),
                 qPrintable(QStringLiteral("rows %1 and %2").arg(upper.bottom()).arg(lower.top())));
        // Drawn smaller only where the amount reaches under it.
        QCOMPARE(status->drawn().font.pixelSize() < size, under);
        QVERIFY(!status->drawn().cut);
    }

    void boldTextKeepsTheLineOfItsFace()
    {
        // A bold stand-in stands taller than the regular face the layouts were
        // drawn up with; the text keeps the regular face's line and its ink
        // stays in the box.
        QWidget window;
        window.resize(660, 450);
        auto* cost = static_cast<ui::FittingLabel*>(ui::valueLabel(
            &window, QStringLiteral("Label3"), {4200, 1560, 5370, 1425}, QStringLiteral("999,999円"),
            ui::font(QStringLiteral("ＭＳ Ｐゴシック"), 60, true), Qt::AlignRight, ui::Fill::Transparent));
        QVERIFY(cost->textArea().contains(inkOf(*cost)));
        QVERIFY(!cost->drawn().cut);
    }

    void aCountBoxShowsFourDigitsWhole_data()
    {
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QFont>("font");
        QTest::newRow("main window") << QRect(2880, 240, 495, 375)
                                     << ui::font(QStringLiteral("ＭＳ Ｐゴシック"), 12, true);
        QTest::newRow("mini bar") << QRect(600, 480, 495, 225) << ui::font(QStringLiteral("ＭＳ Ｐ明朝"), 9.75);
    }

    void aCountBoxShowsFourDigitsWhole()
    {
        QFETCH(QRect, box);
        QFETCH(QFont, font);
        QWidget window;
        auto* count = static_cast<ui::CountBox*>(
            ui::countBox(&window, QStringLiteral("g1text"), box, QStringLiteral("0"), font));
        QCOMPARE(count->font().pixelSize(), font.pixelSize()); // "0" at its size
        auto room = [&] { return count->contentsRect().width() - 2 * 2 - 1; };
        for (const QString& digits : {QStringLiteral("1000"), QStringLiteral("9999")}) {
            count->setText(digits);
            QVERIFY2(QFontMetrics(count->font()).horizontalAdvance(digits) <= room(), qPrintable(digits));
            QVERIFY(count->font().pixelSize() >= font.pixelSize() * ui::FittingLabel::smallestScale);
            QCOMPARE(count->askedFont(), font); // what the layout asks for stays
            QCOMPARE(ui::askedFont(count), font);
        }
        // Longer texts scroll at three quarters of the size, no smaller.
        count->setText(QStringLiteral("123456789"));
        QCOMPARE(count->font().pixelSize(), int(std::ceil(font.pixelSize() * ui::FittingLabel::smallestScale)));
        count->setText(QStringLiteral("7"));
        QCOMPARE(count->font().pixelSize(), font.pixelSize());
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
