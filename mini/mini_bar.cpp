/*
 * Builds the mini edition's bar in twips through the ui helpers: nine grade columns, the button
 * block, a fixed tab order, and then the hand-over of these controls to MeterWindow::start. Cost,
 * elapsed time and the first status line go to the price window Form5, which form5_ creates on
 * first use. Start and the amount button both show that window, while the bar keeps the focus.
 * windows() names the bar, the price window and the gate's password dialog and editor, with Form5
 * as nullptr until it exists.
 */
#include "mini/mini_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/app.h"
#include "ui/controls.h"
#include "ui/placement.h"
#include "ui/twips.h"

namespace mini {

namespace {

const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString pMincho = QStringLiteral("ＭＳ Ｐ明朝");

} // namespace

MiniBar::MiniBar(ui::TimerMode timerMode)
    : ui::MeterWindow(meter::miniEdition, timerMode, {{3765, 2865}, {2685, 2340}},
                      Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowStaysOnTopHint)
{
    // A thin caption with only a close box, a taskbar entry (the bar is
    // restored from there after 最小化), and the topmost band from load on.
    setObjectName(QStringLiteral("Form12"));
    setProperty("border", QStringLiteral("tool"));
    setWindowTitle(QStringLiteral("ミルトア ミニ"));
    // 13800 twips wide, which holds the grade columns and the button block; the rightmost button
    // ends at 12840 + 855 = 13695.
    ui::placeWindow(this, {60, 330, 13800, 825}, nullptr);
    setFont(ui::font(QStringLiteral("HG明朝E"), 14.25));

    std::array<GradeControls, meter::gradeCount> grades;
    for (const meter::Grade& grade : meter::grades) {
        const int n = grade.number;
        // Grades run right to left: grade 9 sits at x = 120 and grade 1 at 120 + 1200 × 8 = 9720.
        // Grade 1's title ends at 10815, just before Command3 at 10920.
        const int x = 120 + 1200 * (9 - n);
        GradeControls& g = grades[n - 1];
        g.title = ui::valueLabel(this, ui::name(grade.titleLabel), {x, 120, 1095, 255}, {}, ui::font(pMincho, 9.75));
        ui::setSingleBorder(g.title);
        g.up = ui::button(this, ui::name(grade.upButton), {x, 480, 255, 255}, QStringLiteral("▲"), ui::font(gothic, 9));
        g.down = ui::button(this, ui::name(grade.downButton), {x + 240, 480, 255, 255}, QStringLiteral("▽"),
                            ui::font(gothic, 9));
        g.count = ui::countBox(this, ui::name(grade.countBox), {x + 600, 480, 495, 225}, QStringLiteral("0"),
                               ui::font(pMincho, 9.75));
    }

    auto* command3 = ui::button(this, QStringLiteral("Command3"), {10920, 120, 1935, 255},
                                QStringLiteral("開     始"), ui::font(gothic, 9.75, true));
    auto* command5 = ui::button(this, QStringLiteral("Command5"), {12840, 120, 855, 255}, QStringLiteral("金　額"),
                                ui::font(pMincho, 9.75));
    auto* command1 = ui::button(this, QStringLiteral("Command1"), {10920, 480, 855, 255}, QStringLiteral("リセット"),
                                ui::font(pMincho, 9.75));
    auto* command2 = ui::button(this, QStringLiteral("Command2"), {11760, 480, 1095, 255}, QStringLiteral("属性変更"),
                                ui::font(pMincho, 9.75));
    auto* command4 = ui::button(this, QStringLiteral("Command4"), {12840, 480, 855, 255}, QStringLiteral("最小化"),
                                ui::font(pMincho, 9.75));
    // Start and Reset begin disabled; the meter enables them once a count rises or Start is
    // pressed.
    command3->setEnabled(false);
    command1->setEnabled(false);
    // Outside the bar unless it is enlarged; nothing writes it.
    ui::label(this, QStringLiteral("Label7"), {14280, 1200, 1095, 255}, QStringLiteral("予定コスト"),
              ui::font(QStringLiteral("ＭＳ 明朝"), 9.75), Qt::AlignLeft, ui::Fill::Transparent);

    // The chain links each widget to the next: down then up for grades 1 to 9, then Reset, Start,
    // attribute, minimise and amount, then the count boxes from grade 9 to grade 1.
    QList<QWidget*> order;
    for (int n = 1; n <= 9; ++n)
        order << grades[n - 1].down << grades[n - 1].up;
    order << command1 << command3 << command2 << command4 << command5;
    for (int n = 9; n >= 1; --n)
        order << grades[n - 1].count;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    connect(command4, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(command5, &QPushButton::clicked, this, &MiniBar::showPriceWindow);
    // This runs last, once every control and the tab chain exist.
    start(grades, command3, command1, command2, grades[0].down);
}

MiniBar::~MiniBar() = default;

QList<QPair<QString, QWidget*>> MiniBar::windows()
{
    return {{QStringLiteral("Form12"), this},
            {QStringLiteral("Form5"), form5_.ifExists()},
            {QStringLiteral("Form3"), gate().passwordDialog()},
            {QStringLiteral("Form4"), gate().editor()}};
}

// The bar stays the window the user works in.
void MiniBar::showPriceWindow() { form5_.show(false); }

// Only these three outputs reach Form5; the other MeterView calls keep the behaviour of
// MeterWindow.
void MiniBar::showCost(std::u16string_view t) { form5_.get().label3()->setText(ui::text(t)); }

void MiniBar::showTime(std::u16string_view t) { form5_.get().timelab()->setText(ui::text(t)); }

// Form5 shows only the first status line.
void MiniBar::showStatus(const meter::StatusText& status) { form5_.get().labbikou()->setText(ui::text(status.line1)); }

// The mini edition has no large display, so the meter's request to show one opens the price
// window.
void MiniBar::showDisplay() { showPriceWindow(); }

} // namespace mini
