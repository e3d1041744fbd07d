/*
 * Lets the user edit the nine grades' titles and per-minute costs. The constructor lays out one
 * frame per grade, grade 9 at the top, and loads the stored table into the boxes at once. save
 * checks the boxes from grade 9 down, writes the table and reads it back. On success it emits
 * saved with what the file now holds and closes. A refusal shows its reason in problem_ in place
 * of the blue note and keeps the window open with the edits as typed.
 */
#include "costtable/cost_table_editor.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "costtable/cost_table_file.h"
#include "costtable/cost_text.h"
#include "meter/grades.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/placement.h"
#include "ui/twips.h"

namespace costtable {

namespace {

const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString pMincho = QStringLiteral("ＭＳ Ｐ明朝");

QString gradeName(int grade) { return QStringLiteral("Grade %1").arg(grade); }

} // namespace

CostTableEditor::CostTableEditor(QPoint place, QWidget* mainWindow)
    : ui::DiscardedOnClose(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("属性入力フォーム"));
    setWindowIcon(ui::editorIcon());
    ui::placeWindow(this, {place.x(), place.y(), 5580, 9015}, mainWindow);
    setFixedSize(size());
    setFont(ui::font(gothic, 9, true));

    const QFont boxFont = ui::font(pMincho, 14.25, true);
    for (int n = 9; n >= 1; --n) {
        // Frames step down 840 per grade from 240. Grade 9 sits at 240 and grade 1 at 240 + 8 ×
        // 840 = 6960; each is 735 high, leaving a 105 gap between them.
        const int top = 240 + (9 - n) * 840;
        auto* frame = ui::frame(this, {}, {240, top, 4935, 735}, gradeName(n), ui::font(gothic, 9));
        ui::label(frame, {}, {240, 360, 735, 255}, QStringLiteral("役職名"), ui::font(gothic, 9));
        ui::label(frame, {}, {2760, 240, 1095, 375}, QStringLiteral("1分当たりの人件費"), ui::font(gothic, 9));
        // Grade 9's title box belongs to the window, on the spot where it
        // would stand in its frame.
        QWidget* titleParent = n == 9 ? static_cast<QWidget*>(this) : frame;
        // For grade 9 the frame offset is added by hand. Its frame starts at (240, 240), so the
        // box lands at (1200, 480) in window terms, the same spot as (960, 240) inside the frame.
        const QRect titleBox = n == 9 ? QRect(240 + 960, top + 240, 1575, 375) : QRect(960, 240, 1575, 375);
        titles_[n - 1] = ui::textBox(titleParent, QStringLiteral("g%1mtxt").arg(n), titleBox, {}, boxFont);
        ui::setBackground(titles_[n - 1], QColor(0xFF, 0xFF, 0x80));
        costs_[n - 1] = ui::textBox(frame, QStringLiteral("g%1ctxt").arg(n), {3840, 240, 855, 375},
                                    QStringLiteral("0"), boxFont, Qt::AlignRight);
        ui::setBackground(costs_[n - 1], QColor(0x80, 0xFF, 0xFF));
        titles_[n - 1]->setAccessibleName(QStringLiteral("%1 の役職名").arg(gradeName(n)));
        costs_[n - 1]->setAccessibleName(QStringLiteral("%1 の1分当たりの人件費").arg(gradeName(n)));
    }
    titles_[8]->raise(); // above the Grade 9 frame

    note_ = ui::label(this, {}, {1440, 7800, 3975, 255}, QStringLiteral("※人件費は必ず半角数字で入力してください。"),
                      font(), Qt::AlignLeft, ui::Fill::Transparent);
    ui::setTextColour(note_, QColor(0x00, 0x00, 0xC0));
    // Where a refused Ｏ　Ｋ says what is wrong, in place of the note.
    problem_ = ui::label(this, {}, {120, 7710, 5340, 555}, {}, font(), Qt::AlignLeft, ui::Fill::Transparent);
    ui::setTextColour(problem_, QColor(0xFF, 0x00, 0x00));
    problem_->hide();

    auto* ok = ui::button(this, QStringLiteral("OKcom"), {1320, 8280, 1335, 495}, QStringLiteral("Ｏ　Ｋ"),
                          ui::font(pMincho, 9, true));
    auto* cancel = ui::button(this, QStringLiteral("cancom"), {3240, 8280, 1335, 495}, QStringLiteral("キャンセル"),
                              font());

    QWidget* previous = nullptr;
    for (int n = 9; n >= 1; --n)
        for (QWidget* box : {static_cast<QWidget*>(titles_[n - 1]), static_cast<QWidget*>(costs_[n - 1])}) {
            if (previous)
                setTabOrder(previous, box);
            previous = box;
        }
    setTabOrder(previous, ok);
    setTabOrder(ok, cancel);

    connect(ok, &QPushButton::clicked, this, &CostTableEditor::save);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    // The boxes show the file as it is when the editor is created, not as it is when the window is
    // shown again later.
    load();
}

void CostTableEditor::load()
{
    const ReadResult result = readCostTable(costTablePath());
    if (result.table)
        copy_ = *result.table;
    else
        showProblem(result.error.message + QStringLiteral("\nＯ　Ｋで新しい内容に置き換えられます。"));
    for (int n = 1; n <= 9; ++n) {
        titles_[n - 1]->setText(QString::fromStdU16String(copy_.title(n)));
        costs_[n - 1]->setText(QString::number(copy_.cost(n)));
    }
}

void CostTableEditor::showEvent(QShowEvent* event)
{
    ui::DiscardedOnClose::showEvent(event);
    // Focus goes to grade 9's title only on the first show; a later show keeps the focus where the
    // user left it.
    if (!shownOnce_) {
        shownOnce_ = true;
        titles_[8]->setFocus(Qt::OtherFocusReason);
    }
}

// Empty while no problem is shown, so a caller can detect a refusal by testing for an empty
// string.
QString CostTableEditor::problem() const { return problem_->isHidden() ? QString() : problem_->text(); }

void CostTableEditor::showProblem(const QString& text, QLineEdit* box)
{
    problem_->setText(text);
    problem_->setToolTip(text);
    problem_->show();
    note_->hide();
    // Moving focus to the offending box and selecting its text lets the user type the correction
    // straight over it.
    if (box) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    }
}

bool CostTableEditor::save()
{
    // Cost texts that the count text rule rejects become "0", as the user sees.
    for (int n = 9; n >= 1; --n)
        if (costFromText(costs_[n - 1]->text().toStdU16String()).rejectedByRule)
            costs_[n - 1]->setText(QStringLiteral("0"));

    meter::CostTable table;
    for (int n = 9; n >= 1; --n)
        table.title(n) = titles_[n - 1]->text().toStdU16String();
    // Costs are checked from grade 9 down, the order on screen, so the first problem reported is
    // the topmost one. Returning false here leaves the file unwritten.
    for (int n = 9; n >= 1; --n) {
        const QString text = costs_[n - 1]->text();
        const CostText cost = costFromText(text.toStdU16String());
        if (cost.problem == CostText::Problem::NotANumber) {
            showProblem(QStringLiteral("%1 の1分当たりの人件費「%2」は数として読めません。半角数字で入力してください。")
                            .arg(gradeName(n), text),
                        costs_[n - 1]);
            return false;
        }
        if (cost.problem == CostText::Problem::TooLarge) {
            showProblem(QStringLiteral("%1 の1分当たりの人件費「%2」が大きすぎます（2147483647 まで）。")
                            .arg(gradeName(n), text),
                        costs_[n - 1]);
            return false;
        }
        table.cost(n) = cost.value;
    }

    // The file is replaced whole or not at all: a refused title or a failed
    // write leaves the earlier table on disk.
    const QString path = costTablePath();
    const FileError written = writeCostTable(path, table);
    if (written) {
        // Writing refuses only titles, so a grade above 0 points at a title box, which gets the
        // focus; a grade of 0 shows the message with no box focused.
        showProblem(written.message, written.grade > 0 ? titles_[written.grade - 1] : nullptr);
        return false;
    }

    // Reading back confirms the file parses. It also makes copy_ and the saved signal carry
    // exactly what was stored rather than what was typed.
    const ReadResult readBack = readCostTable(path);
    if (!readBack.table) {
        showProblem(readBack.error.message);
        return false;
    }
    copy_ = *readBack.table;
    emit saved(copy_);
    close();
    return true;
}

} // namespace costtable
