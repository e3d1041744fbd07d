#include "mini/mini_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/app.h"
#include "ui/composition.h"
#include "ui/controls.h"
#include "ui/placement.h"

namespace mini {

namespace {

// The names the bar and its controls carry (objectName): the scenario runner
// and the scenario files know them by these.
namespace names {
const QString window = QStringLiteral("Form12");
const QString startButton = QStringLiteral("Command3");
const QString amountButton = QStringLiteral("Command5");
const QString resetButton = QStringLiteral("Command1");
const QString attributeButton = QStringLiteral("Command2");
const QString minimiseButton = QStringLiteral("Command4");
const QString plannedCostCaption = QStringLiteral("Label7");
} // namespace names

} // namespace

MiniBar::MiniBar(shell::SessionSetup setup)
    : shell::MeterWindow(meter::miniEdition, std::move(setup), {{3765, 2865}, {2685, 2340}},
                         Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                             | Qt::WindowStaysOnTopHint)
{
    using ui::face::pGothic;
    using ui::face::pMincho;
    // A thin caption with only a close box, a taskbar entry (the bar is
    // restored from there after 最小化), and the topmost band from load on.
    setObjectName(names::window);
    setProperty("border", QStringLiteral("tool"));
    setWindowTitle(QStringLiteral("ミルトア ミニ"));
    ui::placeWindow(this, {60, 330, 13800, 825}, nullptr);
    setFont(ui::font(ui::face::heavyMincho, 14.25));

    // Grade 9 at the left, grade 1 at the right.
    meter::PerGrade<shell::GradeControls> grades;
    for (meter::Grade grade : meter::Grade::ascending()) {
        const int x = 120 + 1200 * (9 - grade.number());
        const shell::GradeControlNames& names = shell::gradeControlNames(grade);
        shell::GradeControls& g = grades[grade];
        g.title = ui::valueLabel(this, names.title, {x, 120, 1095, 255}, {}, ui::font(pMincho, 9.75));
        ui::setSingleBorder(g.title);
        g.up = ui::button(this, names.up, {x, 480, 255, 255}, QStringLiteral("▲"), ui::font(pGothic, 9));
        g.down = ui::button(this, names.down, {x + 240, 480, 255, 255}, QStringLiteral("▽"), ui::font(pGothic, 9));
        g.count = ui::countBox(this, names.count, {x + 600, 480, 495, 225}, QStringLiteral("0"),
                               ui::font(pMincho, 9.75));
    }

    auto* startButton = ui::button(this, names::startButton, {10920, 120, 1935, 255}, QStringLiteral("開     始"),
                                   ui::font(pGothic, 9.75, true));
    auto* amountButton = ui::button(this, names::amountButton, {12840, 120, 855, 255}, QStringLiteral("金　額"),
                                    ui::font(pMincho, 9.75));
    auto* resetButton = ui::button(this, names::resetButton, {10920, 480, 855, 255}, QStringLiteral("リセット"),
                                   ui::font(pMincho, 9.75));
    auto* attributeButton = ui::button(this, names::attributeButton, {11760, 480, 1095, 255},
                                       QStringLiteral("属性変更"), ui::font(pMincho, 9.75));
    auto* minimiseButton = ui::button(this, names::minimiseButton, {12840, 480, 855, 255}, QStringLiteral("最小化"),
                                      ui::font(pMincho, 9.75));
    startButton->setEnabled(false);
    resetButton->setEnabled(false);
    // Outside the bar unless it is enlarged; nothing writes it.
    ui::label(this, names::plannedCostCaption, {14280, 1200, 1095, 255}, QStringLiteral("予定コスト"),
              ui::font(ui::face::mincho, 9.75), Qt::AlignLeft, ui::Fill::Transparent);

    QList<QWidget*> chain;
    for (meter::Grade grade : meter::Grade::ascending())
        chain << grades[grade].down << grades[grade].up;
    chain << resetButton << startButton << attributeButton << minimiseButton << amountButton;
    for (meter::Grade grade : meter::Grade::descending())
        chain << grades[grade].count;
    ui::setTabChain(chain);

    connect(minimiseButton, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(amountButton, &QPushButton::clicked, this, &MiniBar::showPriceWindow);
    new ui::Composition(this, ui::Composition::Size::Fixed); // made smaller where the screen is smaller
    start({grades, startButton, resetButton, attributeButton, grades[meter::Grade(1)].down});
}

MiniBar::~MiniBar() = default;

QList<QPair<QString, QWidget*>> MiniBar::windows()
{
    return {{names::window, this},
            {PriceWindow::name, priceWindow_.ifExists()},
            {editor::PasswordDialog::name, gate().passwordDialog()},
            {editor::CostTableEditor::name, gate().editor()}};
}

// The bar stays the window the user works in.
void MiniBar::showPriceWindow() { priceWindow_.show(false); }

void MiniBar::showCost(std::u16string_view t) { priceWindow_.get().amountLabel()->setText(shell::toQString(t)); }

void MiniBar::showTime(std::u16string_view t) { priceWindow_.get().timeLabel()->setText(shell::toQString(t)); }

void MiniBar::showStatus(const meter::StatusText& status)
{
    priceWindow_.get().statusLabel()->setText(shell::toQString(status.line1));
}

// Every press of Start brings up the price window.
void MiniBar::showDisplay() { showPriceWindow(); }

} // namespace mini
