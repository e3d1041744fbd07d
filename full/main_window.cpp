/*
 * Sets up the full edition's main meter window and its link to the projector display. The
 * constructor builds the nine grade rows, the cost panel, the target frame and the buttons, sets
 * the tab order, then hands the controls to MeterWindow::start. After that the meter drives the
 * window through the show overrides here. Cost, elapsed time, target time and alert colour are
 * copied to the large display through form2_.get(); the large display's own comment says the next
 * write creates it again after its close box discards it.
 */
#include "full/main_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/app.h"
#include "ui/controls.h"
#include "ui/placement.h"
#include "ui/shape.h"
#include "ui/twips.h"

namespace full {

namespace {

const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString pMincho = QStringLiteral("ＭＳ Ｐ明朝");
const QString mincho = QStringLiteral("ＭＳ 明朝");
const QString rounded = QStringLiteral("ＡＲＰ丸ゴシック体Ｍ");
const QString pop = QStringLiteral("HG創英角ﾎﾟｯﾌﾟ体");
const QString western = QStringLiteral("Californian FB");

// These are the fill colours of the cost panel for each alert state; showAlertColour also gives
// the pre-target and target colours to the large display's background.
const QColor panelWhite(0xFF, 0xFF, 0xFF);
const QColor preTargetYellow(0xFF, 0xFF, 0xC0);
const QColor targetRed(0xFF, 0xC0, 0xC0);

// The grade rows of this window, grade 1 first: each row's frame and the
// index of its "人" label in that control array.
struct GradeRowPlace {
    const char* frame;
    int unitIndex;
};
// Indexed by grade number minus one. The names do not follow the grade number: grade 1's row is
// "Frame1(5)" with "人(5)", and grade 7's is "Frame3" with "人(8)".
constexpr std::array<GradeRowPlace, meter::gradeCount> gradeRowPlaces{{
    {"Frame1(5)", 5}, {"Frame1(4)", 4}, {"Frame1(3)", 3}, {"Frame1(2)", 2}, {"Frame1(1)", 1},
    {"Frame1(0)", 0}, {"Frame3", 8},    {"Frame4", 7},    {"Frame5", 6},
}};

} // namespace

MainWindow::MainWindow(ui::TimerMode timerMode)
    : ui::MeterWindow(meter::fullEdition, timerMode, {{5880, 5460}, {2160, 1650}},
                      Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("ミルトア"));
    ui::placeWindow(this, {1470, 4935, 9780, 6735}, nullptr);
    setFont(ui::font(QStringLiteral("HG明朝E"), 14.25));

    // buildGradeRows returns the row controls rather than storing them; they go on to setTabOrder
    // and start.
    const auto grades = buildGradeRows();
    buildCostDisplay();
    buildTargetFrame();
    buildButtons();
    setTabOrder(grades);
    // start comes last because it takes command3_, command1_ and command2_, which exist only after
    // buildButtons. Its last argument is grade 9's ▲出 button, the top row's first control.
    start(grades, command3_, command1_, command2_, grades[8].up);
}

MainWindow::~MainWindow() = default;

std::array<ui::MeterWindow::GradeControls, meter::gradeCount> MainWindow::buildGradeRows()
{
    std::array<GradeControls, meter::gradeCount> rows;
    for (const meter::Grade& grade : meter::grades) {
        const int n = grade.number;
        const GradeRowPlace& place = gradeRowPlaces[n - 1];
        GradeControls& row = rows[n - 1];

        // Rows step 720 down from 120, grade 9 on top. Grade 9 sits at 120 and grade 1 at 120 + 8
        // × 720 = 5880; with frames 735 high, neighbouring frames overlap by 15.
        auto* frame = ui::frame(this, QString::fromLatin1(place.frame), {120, 120 + (9 - n) * 720, 3735, 735},
                                QStringLiteral("Grade %1").arg(n), ui::font(gothic, 9));
        // A long title is drawn smaller, then cut at the label's edge.
        row.title = ui::valueLabel(frame, ui::name(grade.titleLabel), {120, 240, 1575, 375}, {},
                                   ui::font(pMincho, 14.25, true));
        ui::label(frame, QStringLiteral("人(%1)").arg(place.unitIndex), {3360, 360, 255, 255}, QStringLiteral("人"),
                  ui::font(gothic, 9, true));
        // Grade 6's caption has a trailing blank.
        row.up = ui::button(frame, ui::name(grade.upButton), {1560, 240, 615, 375},
                            n == 6 ? QStringLiteral("▲出 ") : QStringLiteral("▲出"), ui::font(gothic, 9));
        row.down = ui::button(frame, ui::name(grade.downButton), {2160, 240, 615, 375}, QStringLiteral("▽退"),
                              ui::font(gothic, 9));
        row.count = ui::countBox(frame, ui::name(grade.countBox), {2880, 240, 495, 375}, QStringLiteral("0"),
                                 ui::font(gothic, 12, true));
        ui::setBackground(row.count, QColor(0xFF, 0xC0, 0x80));
    }
    return rows;
}

void MainWindow::buildCostDisplay()
{
    using ui::Fill;
    ui::label(this, QStringLiteral("taitoru"), {4080, 240, 2175, 375}, QStringLiteral("ただ今の会議の値段"),
              ui::font(gothic, 12));

    // Shape1 is the panel behind the cost texts. The labels over it are transparent, so its fill,
    // changed by showAlertColour, shows through.
    shape1_ = new ui::Shape(this);
    shape1_->setObjectName(QStringLiteral("Shape1"));
    shape1_->setGeometry(ui::twipsRect(4080, 600, 5535, 2295));
    shape1_->setFillColour(panelWhite);

    labbikou_ = ui::label(this, QStringLiteral("Labbikou"), {4200, 840, 4935, 735},
                          QStringLiteral("出席者数を入力し「開始」を押して下さい。"), ui::font(rounded, 12), Qt::AlignLeft,
                          Fill::Transparent);
    labbikou2_ = ui::label(this, QStringLiteral("Labbikou2"), {4200, 1200, 4935, 615}, {},
                           ui::font(rounded, 9, false, true), Qt::AlignLeft, Fill::Transparent);
    label3_ = ui::valueLabel(this, QStringLiteral("Label3"), {4200, 1560, 5370, 1425}, QStringLiteral("0円"),
                             ui::font(gothic, 60, true), Qt::AlignRight, Fill::Transparent);
    ui::label(this, QStringLiteral("Label2(0)"), {4200, 3000, 1215, 255}, QStringLiteral("経過時間"),
              ui::font(gothic, 12));
    timelab_ = ui::valueLabel(this, QStringLiteral("timelab"), {5280, 3240, 3735, 615}, {},
                              ui::font(gothic, 21.75, true), Qt::AlignRight);
}

void MainWindow::buildTargetFrame()
{
    using ui::Fill;
    auto* frame = ui::frame(this, QStringLiteral("Frame2"), {4080, 3960, 5535, 1215}, QStringLiteral("目標時間設定"),
                            ui::font(mincho, 11.25));

    // Created first so that it lies behind its neighbours.
    ui::label(frame, QStringLiteral("mokutimelab"), {3480, 240, 495, 375}, {}, ui::font(pMincho, 14.25),
              Qt::AlignRight);
    ui::label(frame, QStringLiteral("Label8"), {360, 480, 615, 255}, QStringLiteral("Alert"), ui::font(western, 9.75));
    mjikanlab_ = ui::valueLabel(frame, QStringLiteral("mjikanlab"), {3000, 360, 495, 375}, QStringLiteral("0"),
                           ui::font(gothic, 12), Qt::AlignRight);
    ui::label(frame, QStringLiteral("Label9"), {3600, 480, 495, 255}, QStringLiteral("時間"), ui::font(mincho, 12));
    mfunlab_ = ui::valueLabel(frame, QStringLiteral("mfunlab"), {4200, 360, 495, 375}, QStringLiteral("0"),
                         ui::font(gothic, 12), Qt::AlignRight);
    ui::label(frame, QStringLiteral("Label11"), {4800, 480, 375, 255}, QStringLiteral("分"), ui::font(mincho, 12));
    ui::label(frame, QStringLiteral("Label7"), {2280, 840, 1215, 255}, QStringLiteral("予定コスト"),
              ui::font(mincho, 12));
    ycoslab_ = ui::valueLabel(frame, QStringLiteral("ycoslab"), {3480, 840, 1575, 375}, QStringLiteral("0円"),
                              ui::font(pMincho, 14.25, true), Qt::AlignRight, Fill::Transparent);
    for (QLabel* target : {mjikanlab_, mfunlab_}) {
        ui::setBackground(target, QColor(0xFF, 0xE0, 0xC0));
        ui::setSingleBorder(target);
    }

    alon_ = ui::option(frame, QStringLiteral("alon"), {1080, 360, 615, 255}, QStringLiteral("on"),
                       ui::font(western, 9.75));
    aloff_ = ui::option(frame, QStringLiteral("aloff"), {1080, 600, 615, 285}, QStringLiteral("off"),
                        ui::font(western, 9.75));
    // Alert starts off; selectAlertOff puts the buttons back to this state.
    aloff_->setChecked(true);
    ui::tabStopOnChecked({alon_, aloff_});
    mokuupcom_ = ui::button(frame, QStringLiteral("mokuupcom"), {2280, 240, 495, 255}, QStringLiteral("▲"),
                            ui::font(pop, 9.75));
    mokudowncom_ = ui::button(frame, QStringLiteral("mokudowncom"), {2280, 480, 495, 255}, QStringLiteral("▽"),
                              ui::font(pop, 9.75));

    // Each target and alert control forwards one meter call through operate; none of them changes
    // a label here.
    connect(mokuupcom_, &QPushButton::clicked, this, [this] { operate([](meter::Meter& m) { m.targetUp(); }); });
    connect(mokudowncom_, &QPushButton::clicked, this, [this] { operate([](meter::Meter& m) { m.targetDown(); }); });
    connect(alon_, &QRadioButton::clicked, this, [this] { operate([](meter::Meter& m) { m.selectAlert(true); }); });
    connect(aloff_, &QRadioButton::clicked, this, [this] { operate([](meter::Meter& m) { m.selectAlert(false); }); });
}

void MainWindow::buildButtons()
{
    command2_ = ui::button(this, QStringLiteral("Command2"), {8160, 240, 1455, 285}, QStringLiteral("属性データ変更"),
                           ui::font(gothic, 9));
    command3_ = ui::button(this, QStringLiteral("Command3"), {4080, 5640, 3015, 735}, QStringLiteral("開始"),
                           ui::font(gothic, 18, true));
    command1_ = ui::button(this, QStringLiteral("Command1"), {7200, 5640, 1335, 735}, QStringLiteral("リセット"),
                           ui::font(gothic, 18, true));
    bigcom_ = ui::button(this, QStringLiteral("bigcom"), {8760, 5640, 855, 735}, QStringLiteral("大画面表示"),
                         ui::font(pop, 9.75));
    // Start, reset and the large-display button begin disabled; enableDisplayButton is what
    // switches bigcom_ later.
    command3_->setEnabled(false);
    command1_->setEnabled(false);
    bigcom_->setEnabled(false);

    connect(bigcom_, &QPushButton::clicked, this, &MainWindow::showLargeDisplay);
}

void MainWindow::setTabOrder(const std::array<GradeControls, meter::gradeCount>& rows)
{
    // Tab visits every grade's ▲出 and ▽退 from grade 9 down, then the target and alert controls and
    // the four command buttons, and last the count boxes from grade 1 up.
    QList<QWidget*> order;
    for (int n = 9; n >= 1; --n)
        order << rows[n - 1].up << rows[n - 1].down;
    order << mokuupcom_ << mokudowncom_ << alon_ << aloff_ << command3_ << bigcom_ << command2_ << command1_;
    for (int n = 1; n <= 9; ++n)
        order << rows[n - 1].count;
    // This member setTabOrder hides QWidget::setTabOrder inside MainWindow, hence the qualified
    // call.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void MainWindow::showLargeDisplay()
{
    // Brought up with what the main window shows now; its colours and the
    // target label's visibility stay as they are.
    LargeDisplay& form2 = form2_.show();
    form2.bioglab1()->setText(label3_->text());
    form2.bigtlab()->setText(timelab_->text());
    // Only the cost and time texts are always copied. The target time is copied only when a target
    // is set, so with targetMinutes at 0 the label keeps whatever text it had.
    if (meter().targetMinutes() > 0)
        form2.bigmokutimelab()->setText(ui::text(meter().targetTimeText()));
}

QList<QPair<QString, QWidget*>> MainWindow::windows()
{
    // Form2's entry comes from ifExists, which can give null, as its null test in CostTableGate
    // shows; a caller must allow for a null window.
    return {{QStringLiteral("Form1"), this},
            {QStringLiteral("Form2"), form2_.ifExists()},
            {QStringLiteral("Form3"), gate().passwordDialog()},
            {QStringLiteral("Form4"), gate().editor()}};
}

// --- what the meter shows ------------------------------------------------

void MainWindow::showCost(std::u16string_view text)
{
    // Each text goes to the main window and the large display in the same call, keeping the two in
    // step.
    label3_->setText(ui::text(text));
    form2_.get().bioglab1()->setText(ui::text(text));
}

void MainWindow::showTime(std::u16string_view text)
{
    timelab_->setText(ui::text(text));
    form2_.get().bigtlab()->setText(ui::text(text));
}

void MainWindow::showStatus(const meter::StatusText& status)
{
    // The two status lines appear only in the main window; the large display has no labels for
    // them.
    labbikou_->setText(ui::text(status.line1));
    labbikou2_->setText(ui::text(status.line2));
}

void MainWindow::enableDisplayButton(bool enabled) { bigcom_->setEnabled(enabled); }

void MainWindow::showTarget(std::u16string_view hours, std::u16string_view minutes)
{
    // Hours and minutes are separate labels in the target frame; the large display takes the
    // combined text through showTargetTime instead.
    mfunlab_->setText(ui::text(minutes));
    mjikanlab_->setText(ui::text(hours));
}

void MainWindow::showTargetTime(std::u16string_view text) { form2_.get().bigmokutimelab()->setText(ui::text(text)); }

// Affects only the large display's target label.
void MainWindow::showTargetTimeLabel(bool visible) { form2_.get().bigmokutimelab()->setVisible(visible); }

void MainWindow::showPlannedCost(std::u16string_view text) { ycoslab_->setText(ui::text(text)); }

void MainWindow::showAlertColour(meter::AlertColour colour)
{
    // Default returns the panel to white and the large display to the palette's button colour, the
    // same colour its constructor sets, so it looks like a freshly opened display.
    switch (colour) {
    case meter::AlertColour::Default:
        shape1_->setFillColour(panelWhite);
        form2_.get().setBackColour(QApplication::palette().color(QPalette::Button));
        break;
    case meter::AlertColour::PreTarget:
        shape1_->setFillColour(preTargetYellow);
        form2_.get().setBackColour(preTargetYellow);
        break;
    case meter::AlertColour::Target:
        shape1_->setFillColour(targetRed);
        form2_.get().setBackColour(targetRed);
        break;
    }
}

// setChecked does not emit clicked, so this changes the buttons without sending selectAlert back
// to the meter.
void MainWindow::selectAlertOff() { aloff_->setChecked(true); }

} // namespace full
