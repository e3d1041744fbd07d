#include "editor/cost_table_editor.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "costtable/cost_table_file.h"
#include "costtable/cost_text.h"
#include "ui/app.h"
#include "ui/composition.h"
#include "ui/controls.h"
#include "ui/placement.h"
#include "ui/twips.h"

namespace editor {

using base::ErrorKind;
using base::Problem;
using base::Result;

namespace {

// The names the controls carry (objectName): the scenario runner and the
// scenario files know them by these.
namespace names {
QString titleBox(meter::Grade grade) { return QStringLiteral("g%1mtxt").arg(grade.number()); }
QString costBox(meter::Grade grade) { return QStringLiteral("g%1ctxt").arg(grade.number()); }
const QString okButton = QStringLiteral("OKcom");
const QString cancelButton = QStringLiteral("cancom");
} // namespace names

QString gradeName(meter::Grade grade) { return QStringLiteral("Grade %1").arg(grade.number()); }

} // namespace

const QString CostTableEditor::name = QStringLiteral("Form4");

CostTableEditor::CostTableEditor(QPoint place, QWidget* mainWindow, costtable::CostTableFile file)
    : ui::DiscardedOnClose(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      file_(std::move(file))
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("属性入力フォーム"));
    setWindowIcon(ui::editorIcon());
    ui::placeWindow(this, {place.x(), place.y(), 5580, 9015}, mainWindow);
    setFixedSize(size());
    setFont(ui::font(ui::face::pGothic, 9, true));

    const QFont boxFont = ui::font(ui::face::pMincho, 14.25, true);
    QList<QWidget*> tabChain;
    for (meter::Grade grade : meter::Grade::descending()) {
        const int n = grade.number();
        const int top = 240 + (9 - n) * 840;
        auto* frame = ui::frame(this, {}, {240, top, 4935, 735}, gradeName(grade), ui::font(ui::face::pGothic, 9));
        ui::label(frame, {}, {240, 360, 735, 255}, QStringLiteral("役職名"), ui::font(ui::face::pGothic, 9));
        ui::label(frame, {}, {2760, 240, 1095, 375}, QStringLiteral("1分当たりの人件費"),
                  ui::font(ui::face::pGothic, 9));
        // Grade 9's title box belongs to the window, on the spot where it
        // would stand in its frame.
        QWidget* titleParent = n == 9 ? static_cast<QWidget*>(this) : frame;
        const QRect titleBox = n == 9 ? QRect(240 + 960, top + 240, 1575, 375) : QRect(960, 240, 1575, 375);
        titles_[grade] = ui::textBox(titleParent, names::titleBox(grade), titleBox, {}, boxFont);
        titles_[grade]->setMaxLength(maxTitleLength);
        ui::setBackground(titles_[grade], QColor(0xFF, 0xFF, 0x80));
        costs_[grade] = ui::textBox(frame, names::costBox(grade), {3840, 240, 855, 375}, QStringLiteral("0"), boxFont,
                                    Qt::AlignRight);
        costs_[grade]->setMaxLength(maxCostLength);
        ui::setBackground(costs_[grade], QColor(0x80, 0xFF, 0xFF));
        titles_[grade]->setAccessibleName(QStringLiteral("%1 の役職名").arg(gradeName(grade)));
        costs_[grade]->setAccessibleName(QStringLiteral("%1 の1分当たりの人件費").arg(gradeName(grade)));
        tabChain << titles_[grade] << costs_[grade];
    }
    titles_[meter::Grade(9)]->raise(); // above the Grade 9 frame

    note_ = ui::label(this, {}, {1440, 7800, 3975, 255}, QStringLiteral("※人件費は必ず半角数字で入力してください。"),
                      font(), Qt::AlignLeft, ui::Fill::Transparent);
    ui::setTextColour(note_, QColor(0x00, 0x00, 0xC0));
    // Where a refused Ｏ　Ｋ says what is wrong, in place of the note.
    problem_ = ui::label(this, {}, {120, 7710, 5340, 555}, {}, font(), Qt::AlignLeft, ui::Fill::Transparent);
    ui::setTextColour(problem_, QColor(0xFF, 0x00, 0x00));
    problem_->hide();

    auto* ok = ui::button(this, names::okButton, {1320, 8280, 1335, 495}, QStringLiteral("Ｏ　Ｋ"),
                          ui::font(ui::face::pMincho, 9, true));
    auto* cancel = ui::button(this, names::cancelButton, {3240, 8280, 1335, 495}, QStringLiteral("キャンセル"), font());
    ui::setTabChain(tabChain << ok << cancel);

    connect(ok, &QPushButton::clicked, this, &CostTableEditor::save);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    new ui::Composition(this, ui::Composition::Size::Fixed); // made smaller where the screen is smaller

    load();
}

void CostTableEditor::load()
{
    seen_ = file_.bytesNow();
    const Result<meter::CostTable> read = file_.read();
    if (read.ok())
        copy_ = read.value();
    else
        showProblem(read.problem().message + QStringLiteral("\nＯ　Ｋで新しい内容に置き換えられます。"));
    for (meter::Grade grade : meter::Grade::ascending()) {
        // A longer title from a hand-made or an office table is shown whole,
        // never cut: Ｏ　Ｋ asks for it to be shortened.
        const QString title = QString::fromStdU16String(copy_.title(grade));
        titles_[grade]->setMaxLength(std::max(maxTitleLength, int(std::min<qsizetype>(title.size(), 32767))));
        titles_[grade]->setText(title);
        costs_[grade]->setText(QString::number(copy_.cost(grade)));
    }
}

void CostTableEditor::showEvent(QShowEvent* event)
{
    ui::DiscardedOnClose::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        titles_[meter::Grade(9)]->setFocus(Qt::OtherFocusReason);
    }
}

QString CostTableEditor::problem() const { return problem_->isHidden() ? QString() : problem_->text(); }

void CostTableEditor::showProblem(const QString& text, QLineEdit* box)
{
    problem_->setText(text);
    problem_->setToolTip(text);
    problem_->show();
    note_->hide();
    if (box) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    }
}

bool CostTableEditor::save()
{
    // Cost texts that the count text rule rejects become "0", as the user sees.
    for (meter::Grade grade : meter::Grade::descending())
        if (const auto cost = costtable::costFromText(costs_[grade]->text().toStdU16String());
            cost.ok() && cost.value().rejectedByRule)
            costs_[grade]->setText(QStringLiteral("0"));

    meter::CostTable table;
    for (meter::Grade grade : meter::Grade::descending()) {
        const QString title = titles_[grade]->text();
        if (title.size() > maxTitleLength) {
            showProblem(QStringLiteral("%1 の役職名が長すぎます（%2 文字）。%3 文字以内にしてください。")
                            .arg(gradeName(grade))
                            .arg(title.size())
                            .arg(maxTitleLength),
                        titles_[grade]);
            return false;
        }
        table.title(grade) = title.toStdU16String();
    }
    for (meter::Grade grade : meter::Grade::descending()) {
        const QString text = costs_[grade]->text();
        const Result<costtable::CostText> cost = costtable::costFromText(text.toStdU16String());
        if (!cost.ok() && cost.problem().kind == ErrorKind::BadCost) {
            showProblem(QStringLiteral("%1 の1分当たりの人件費「%2」は数として読めません。半角数字で入力してください。")
                            .arg(gradeName(grade), text),
                        costs_[grade]);
            return false;
        }
        if (!cost.ok()) {
            showProblem(QStringLiteral("%1 の1分当たりの人件費「%2」が大きすぎます（2147483647 まで）。")
                            .arg(gradeName(grade), text),
                        costs_[grade]);
            return false;
        }
        table.cost(grade) = cost.value().value;
    }

    // Another editor (the other program's, say) saved since this one read
    // the file: that save is not undone without a word. The next Ｏ　Ｋ saves
    // over the version seen now. A file that is gone has nothing to lose.
    const std::optional<QByteArray> now = file_.bytesNow();
    if (now && now != seen_) {
        seen_ = now;
        showProblem(QStringLiteral("コスト表ファイルは、この画面を開いた後にほかで変更されました。"
                                   "この内容で上書きするには、もう一度Ｏ　Ｋを押してください。"));
        return false;
    }

    // The file is replaced whole or not at all: a refused title or a failed
    // write leaves the earlier table on disk.
    const Result<void> written = file_.write(table);
    if (!written.ok()) {
        const Problem& problem = written.problem();
        showProblem(problem.message, problem.grade ? titles_[meter::Grade(*problem.grade)] : nullptr);
        return false;
    }

    const Result<meter::CostTable> readBack = file_.read();
    if (!readBack.ok()) {
        showProblem(readBack.problem().message);
        return false;
    }
    copy_ = readBack.value();
    emit saved(copy_);
    close();
    return true;
}

} // namespace editor
