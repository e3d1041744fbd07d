/*
 * Builds the full edition's main window and feeds the large display from it. The constructor runs
 * the builders in a fixed order: grade rows, cost display, target frame, then buttons. After that
 * it chains the tab order, and last it gives the finished controls to start(). User actions on the
 * target and alert controls go to the meter through operate(). The meter::MeterView overrides
 * write the meter's texts and colours into this window's labels. Cost, time, target time and
 * colour are also passed to the large display through largeDisplay_, which is created on first use
 * by makeLargeDisplay().
 */
#include "full/main_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/app.h"
#include "ui/composition.h"
#include "ui/controls.h"
#include "ui/placement.h"
#include "ui/shape.h"
#include "ui/twips.h"

namespace full {

namespace {

// The names the window and its controls carry (objectName): the scenario
// runner and the scenario files know them by these.
namespace names {
const QString window = QStringLiteral("Form1");
const QString title = QStringLiteral("taitoru");
const QString costPanel = QStringLiteral("Shape1");
const QString statusLine1 = QStringLiteral("Labbikou");
const QString statusLine2 = QStringLiteral("Labbikou2");
const QString costLabel = QStringLiteral("Label3");
const QString elapsedCaption = QStringLiteral("Label2(0)");
const QString timeLabel = QStringLiteral("timelab");
const QString targetFrame = QStringLiteral("Frame2");
const QString targetTimeLabel = QStringLiteral("mokutimelab");
const QString alertCaption = QStringLiteral("Label8");
const QString targetHoursLabel = QStringLiteral("mjikanlab");
const QString hoursCaption = QStringLiteral("Label9");
const QString targetMinutesLabel = QStringLiteral("mfunlab");
const QString minutesCaption = QStringLiteral("Label11");
const QString plannedCostCaption = QStringLiteral("Label7");
const QString plannedCostLabel = QStringLiteral("ycoslab");
const QString alertOnOption = QStringLiteral("alon");
const QString alertOffOption = QStringLiteral("aloff");
const QString targetUpButton = QStringLiteral("mokuupcom");
const QString targetDownButton = QStringLiteral("mokudowncom");
const QString attributeButton = QStringLiteral("Command2");
const QString startButton = QStringLiteral("Command3");
const QString resetButton = QStringLiteral("Command1");
const QString displayButton = QStringLiteral("bigcom");

// Each grade row's frame and its "人" label, both in control arrays whose
// indexes do not follow the grade.
const meter::PerGrade<QString> gradeFrame{{{
    QStringLiteral("Frame1(5)"),
    QStringLiteral("Frame1(4)"),
    QStringLiteral("Frame1(3)"),
    QStringLiteral("Frame1(2)"),
    QStringLiteral("Frame1(1)"),
    QStringLiteral("Frame1(0)"),
    QStringLiteral("Frame3"),
    QStringLiteral("Frame4"),
    QStringLiteral("Frame5"),
}}};
// Gives the "人" label index for each grade, in the same order as gradeFrame; personLabel() formats
// it, so the grade whose entry is 8 gets the name "人(8)".
const meter::PerGrade<int> personLabelIndex{{{5, 4, 3, 2, 1, 0, 8, 7, 6}}};
QString personLabel(meter::Grade grade) { return QStringLiteral("人(%1)").arg(personLabelIndex[grade]); }
} // namespace names

// The cost panel's colour for each alert state. The large display takes the same yellow and red,
// but for the default state it uses the palette's button colour, not white.
const QColor panelWhite(0xFF, 0xFF, 0xFF);
const QColor preTargetYellow(0xFF, 0xFF, 0xC0);
const QColor targetRed(0xFF, 0xC0, 0xC0);

} // namespace

MainWindow::MainWindow(shell::SessionSetup setup)
    : shell::MeterWindow(meter::fullEdition, std::move(setup), {{5880, 5460}, {2160, 1650}},
                         Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                             | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(names::window);
    setWindowTitle(QStringLiteral("ミルトア"));
    ui::placeWindow(this, {1470, 4935, 9780, 6735}, nullptr);
    setFont(ui::font(ui::face::heavyMincho, 14.25));

    // Order matters: setTabOrder() and start() read the pointers the builders set, and those
    // pointers stay null until the builders have run.
    const auto grades = buildGradeRows();
    buildCostDisplay();
    buildTargetFrame();
    buildButtons();
    setTabOrder(grades);
    new ui::Composition(this, ui::Composition::Size::Fixed); // made smaller where the screen is smaller
    start({grades, startButton_, resetButton_, attributeButton_, grades[meter::Grade(9)].up});
}

MainWindow::~MainWindow() = default;

meter::PerGrade<shell::GradeControls> MainWindow::buildGradeRows()
{
    using ui::face::pGothic;
    meter::PerGrade<shell::GradeControls> rows;
    for (meter::Grade grade : meter::Grade::ascending()) {
        const int n = grade.number();
        const shell::GradeControlNames& names = shell::gradeControlNames(grade);
        shell::GradeControls& row = rows[grade];

        // Rows stack by grade number, with grade 9 at the top: y = 120 + (9 - n) * 720 gives 120
        // for grade 9 and 5880 for grade 1. Each frame is 735 high on a 720 step, so neighbouring
        // frames overlap by 15 twips.
        auto* frame = ui::frame(this, names::gradeFrame[grade], {120, 120 + (9 - n) * 720, 3735, 735},
                                QStringLiteral("Grade %1").arg(n), ui::font(pGothic, 9));
        // A long title is drawn smaller, then cut at the label's edge.
        row.title = ui::valueLabel(frame, names.title, {120, 240, 1575, 375}, {},
                                   ui::font(ui::face::pMincho, 14.25, true));
        // The "人" label is not kept; no code here writes it after it is built.
        ui::label(frame, names::personLabel(grade), {3360, 360, 255, 255}, QStringLiteral("人"),
                  ui::font(pGothic, 9, true));
        // Grade 6's caption has a trailing blank.
        row.up = ui::button(frame, names.up, {1560, 240, 615, 375},
                            n == 6 ? QStringLiteral("▲出 ") : QStringLiteral("▲出"), ui::font(pGothic, 9));
        row.down = ui::button(frame, names.down, {2160, 240, 615, 375}, QStringLiteral("▽退"), ui::font(pGothic, 9));
        row.count = ui::countBox(frame, names.count, {2880, 240, 495, 375}, QStringLiteral("0"),
                                 ui::font(pGothic, 12, true));
        ui::setBackground(row.count, QColor(0xFF, 0xC0, 0x80));
    }
    return rows;
}

void MainWindow::buildCostDisplay()
{
    using ui::Fill;
    using ui::face::pGothic;
    using ui::face::roundGothic;
    ui::label(this, names::title, {4080, 240, 2175, 375}, QStringLiteral("ただ今の会議の値段"), ui::font(pGothic, 12));

    // Created before the status and cost labels, so as an earlier sibling it is drawn behind them.
    // Their transparent fill then lets the alert colour set by showAlertColour() show through.
    costPanel_ = new ui::Shape(this);
    costPanel_->setObjectName(names::costPanel);
    costPanel_->setGeometry(ui::twipsRect(4080, 600, 5535, 2295));
    costPanel_->setFillColour(panelWhite);

    // The first status line starts with the prompt to enter attendees and press 開始. showStatus()
    // replaces both lines.
    statusLine1_ = ui::label(this, names::statusLine1, {4200, 840, 4935, 735},
                             QStringLiteral("出席者数を入力し「開始」を押して下さい。"), ui::font(roundGothic, 12),
                             Qt::AlignLeft, Fill::Transparent);
    statusLine2_ = ui::label(this, names::statusLine2, {4200, 1200, 4935, 615}, {},
                             ui::font(roundGothic, 9, false, true), Qt::AlignLeft, Fill::Transparent);
    costLabel_ = ui::valueLabel(this, names::costLabel, {4200, 1560, 5370, 1425}, QStringLiteral("0円"),
                                ui::font(pGothic, 60, true), Qt::AlignRight, Fill::Transparent);
    ui::label(this, names::elapsedCaption, {4200, 3000, 1215, 255}, QStringLiteral("経過時間"), ui::font(pGothic, 12));
    timeLabel_ = ui::valueLabel(this, names::timeLabel, {5280, 3240, 3735, 615}, {}, ui::font(pGothic, 21.75, true),
                                Qt::AlignRight);
}

void MainWindow::buildTargetFrame()
{
    using ui::Fill;
    using ui::face::mincho;
    using ui::face::pGothic;
    using ui::face::pMincho;
    using ui::face::westernSerif;
    auto* frame = ui::frame(this, names::targetFrame, {4080, 3960, 5535, 1215}, QStringLiteral("目標時間設定"),
                            ui::font(mincho, 11.25));

    // Created first so that it lies behind its neighbours; nothing writes it.
    ui::label(frame, names::targetTimeLabel, {3480, 240, 495, 375}, {}, ui::font(pMincho, 14.25), Qt::AlignRight);
    ui::label(frame, names::alertCaption, {360, 480, 615, 255}, QStringLiteral("Alert"), ui::font(westernSerif, 9.75));
    targetHoursLabel_ = ui::valueLabel(frame, names::targetHoursLabel, {3000, 360, 495, 375}, QStringLiteral("0"),
                                       ui::font(pGothic, 12), Qt::AlignRight);
    ui::label(frame, names::hoursCaption, {3600, 480, 495, 255}, QStringLiteral("時間"), ui::font(mincho, 12));
    targetMinutesLabel_ = ui::valueLabel(frame, names::targetMinutesLabel, {4200, 360, 495, 375}, QStringLiteral("0"),
                                         ui::font(pGothic, 12), Qt::AlignRight);
    ui::label(frame, names::minutesCaption, {4800, 480, 375, 255}, QStringLiteral("分"), ui::font(mincho, 12));
    ui::label(frame, names::plannedCostCaption, {2280, 840, 1215, 255}, QStringLiteral("予定コスト"),
              ui::font(mincho, 12));
    plannedCostLabel_ = ui::valueLabel(frame, names::plannedCostLabel, {3480, 840, 1575, 375}, QStringLiteral("0円"),
                                       ui::font(pMincho, 14.25, true), Qt::AlignRight, Fill::Transparent);
    // The two target values get a pale orange back and a single border, which sets them apart from
    // their captions.
    for (QLabel* target : {targetHoursLabel_, targetMinutesLabel_}) {
        ui::setBackground(target, QColor(0xFF, 0xE0, 0xC0));
        ui::setSingleBorder(target);
    }

    alertOnOption_ = ui::option(frame, names::alertOnOption, {1080, 360, 615, 255}, QStringLiteral("on"),
                                ui::font(westernSerif, 9.75));
    alertOffOption_ = ui::option(frame, names::alertOffOption, {1080, 600, 615, 285}, QStringLiteral("off"),
                                 ui::font(westernSerif, 9.75));
    // Alert starts off; selectAlertOff() puts the window back in this state.
    alertOffOption_->setChecked(true);
    ui::tabStopOnChecked({alertOnOption_, alertOffOption_});
    targetUpButton_ = ui::button(frame, names::targetUpButton, {2280, 240, 495, 255}, QStringLiteral("▲"),
                                 ui::font(ui::face::popGothic, 9.75));
    targetDownButton_ = ui::button(frame, names::targetDownButton, {2280, 480, 495, 255}, QStringLiteral("▽"),
                                   ui::font(ui::face::popGothic, 9.75));

    // Each control sends its change to the meter through operate() and writes no label itself; the
    // target labels change only through showTarget().
    connect(targetUpButton_, &QPushButton::clicked, this, [this] { operate([](meter::Meter& m) { m.targetUp(); }); });
    connect(targetDownButton_, &QPushButton::clicked, this,
            [this] { operate([](meter::Meter& m) { m.targetDown(); }); });
    connect(alertOnOption_, &QRadioButton::clicked, this,
            [this] { operate([](meter::Meter& m) { m.selectAlert(true); }); });
    connect(alertOffOption_, &QRadioButton::clicked, this,
            [this] { operate([](meter::Meter& m) { m.selectAlert(false); }); });
}

void MainWindow::buildButtons()
{
    using ui::face::pGothic;
    attributeButton_ = ui::button(this, names::attributeButton, {8160, 240, 1455, 285},
                                  QStringLiteral("属性データ変更"), ui::font(pGothic, 9));
    startButton_ = ui::button(this, names::startButton, {4080, 5640, 3015, 735}, QStringLiteral("開始"),
                              ui::font(pGothic, 18, true));
    resetButton_ = ui::button(this, names::resetButton, {7200, 5640, 1335, 735}, QStringLiteral("リセット"),
                              ui::font(pGothic, 18, true));
    displayButton_ = ui::button(this, names::displayButton, {8760, 5640, 855, 735}, QStringLiteral("大画面表示"),
                                ui::font(ui::face::popGothic, 9.75));
    // Start, reset and the large display button start disabled. Of these, only the display button
    // is enabled in this file, through enableDisplayButton().
    startButton_->setEnabled(false);
    resetButton_->setEnabled(false);
    displayButton_->setEnabled(false);

    connect(displayButton_, &QPushButton::clicked, this, &MainWindow::showLargeDisplay);
}

void MainWindow::setTabOrder(const meter::PerGrade<shell::GradeControls>& rows)
{
    // Tabbing runs through the up/down pairs from grade 9 down, which is the on-screen order from
    // top to bottom. Next come the target and alert controls, then start, display, attribute and
    // reset, and last the count boxes from grade 1 up. With nine grades that makes 18 + 8 + 9 = 35
    // stops.
    QList<QWidget*> chain;
    for (meter::Grade grade : meter::Grade::descending())
        chain << rows[grade].up << rows[grade].down;
    chain << targetUpButton_ << targetDownButton_ << alertOnOption_ << alertOffOption_ << startButton_ << displayButton_
          << attributeButton_ << resetButton_;
    for (meter::Grade grade : meter::Grade::ascending())
        chain << rows[grade].count;
    ui::setTabChain(chain);
}

std::unique_ptr<LargeDisplay> MainWindow::makeLargeDisplay()
{
    // Passes this window as the display's main window so it can find its home screen. Every hide
    // that is not spontaneous sends leaving(), and that stores the display's screen and mode in
    // the session.
    auto display = std::make_unique<LargeDisplay>(this);
    // Where the user had it is where it opens next time.
    connect(display.get(), &LargeDisplay::leaving, this,
            [this](const shell::DisplayPlace& place) { session().rememberLargeDisplayPlace(place); });
    return display;
}

void MainWindow::showLargeDisplay()
{
    // Opened anew, it goes where the room sees it. Brought up with what the
    // meter shows now; its colours and the target label's visibility stay as
    // they are.
    if (!largeDisplay_.exists() || !largeDisplay_.ifExists()->isVisible())
        largeDisplay_.get().openForTheRoom(session().largeDisplayPlace());
    LargeDisplay& display = largeDisplay_.show();
    // A meter with no shown cost or time leaves the label as it is, so a new display keeps its
    // "0円". The target time is written only when the target is above zero minutes.
    if (const auto& cost = meter().shownCost())
        display.costLabel()->setText(shell::toQString(*cost));
    if (const auto& time = meter().shownTime())
        display.timeLabel()->setText(shell::toQString(*time));
    if (meter().targetMinutes() > 0)
        display.targetTimeLabel()->setText(shell::toQString(meter().targetTimeText()));
}

QList<QPair<QString, QWidget*>> MainWindow::windows()
{
    // Lists the windows by the names the scenario runner looks up. The large display's entry is
    // null while it does not exist.
    return {{names::window, this},
            {LargeDisplay::name, largeDisplay_.ifExists()},
            {editor::PasswordDialog::name, gate().passwordDialog()},
            {editor::CostTableEditor::name, gate().editor()}};
}

// --- what the meter shows ------------------------------------------------

void MainWindow::showCost(std::u16string_view text)
{
    costLabel_->setText(shell::toQString(text));
    // Each cost update goes to both labels. The large display is reached through get() rather than
    // ifExists(), so it receives the text even when it is not shown.
    largeDisplay_.get().costLabel()->setText(shell::toQString(text));
}

void MainWindow::showTime(std::u16string_view text)
{
    timeLabel_->setText(shell::toQString(text));
    largeDisplay_.get().timeLabel()->setText(shell::toQString(text));
}

void MainWindow::showStatus(const meter::StatusText& status)
{
    // Status lines are shown only here; the large display has no status text.
    statusLine1_->setText(shell::toQString(status.line1));
    statusLine2_->setText(shell::toQString(status.line2));
}

void MainWindow::enableDisplayButton(bool enabled) { displayButton_->setEnabled(enabled); }

void MainWindow::showTarget(std::u16string_view hours, std::u16string_view minutes)
{
    targetMinutesLabel_->setText(shell::toQString(minutes));
    targetHoursLabel_->setText(shell::toQString(hours));
}

void MainWindow::showTargetTime(std::u16string_view text)
{
    // Only the large display shows the target time. The target time label in this window's target
    // frame is never written.
    largeDisplay_.get().targetTimeLabel()->setText(shell::toQString(text));
}

// Shows or hides the large display's target time label; nothing in this window changes with it.
void MainWindow::showTargetTimeLabel(bool visible) { largeDisplay_.get().targetTimeLabel()->setVisible(visible); }

void MainWindow::showPlannedCost(std::u16string_view text) { plannedCostLabel_->setText(shell::toQString(text)); }

void MainWindow::showAlertColour(meter::AlertColour colour)
{
    // Every state sets both the panel and the large display. For Default, the large display gets
    // the palette's button colour, the same colour its constructor sets, so going back to Default
    // looks like a freshly opened display.
    switch (colour) {
    case meter::AlertColour::Default:
        costPanel_->setFillColour(panelWhite);
        largeDisplay_.get().setBackColour(QApplication::palette().color(QPalette::Button));
        break;
    case meter::AlertColour::PreTarget:
        costPanel_->setFillColour(preTargetYellow);
        largeDisplay_.get().setBackColour(preTargetYellow);
        break;
    case meter::AlertColour::Target:
        costPanel_->setFillColour(targetRed);
        largeDisplay_.get().setBackColour(targetRed);
        break;
    }
}

// setChecked() does not emit clicked, so this does not send selectAlert(false) back to the meter
// through operate().
void MainWindow::selectAlertOff() { alertOffOption_->setChecked(true); }

} // namespace full
