/*
 * Form3, the dialog that asks for the access code before the cost table editor opens. Ｏ Ｋ runs
 * check: the typed text goes to AccessCodeSetting::check, is wiped, and the box is cleared. A
 * Right answer emits opened. Any other answer shows a red message and returns focus to the box. A
 * setting that cannot be read also emits settingUnreadable with its message. キャンセル closes the
 * dialog.
 */
#include "editor/password_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "costtable/access_code.h"
#include "base/secret.h"
#include "ui/app.h"
#include "ui/composition.h"
#include "ui/controls.h"
#include "ui/placement.h"
#include "ui/twips.h"

namespace editor {

using base::Result;

namespace {

// The names the controls carry (objectName): the scenario runner and the
// scenario files know them by these.
namespace names {
// These names are matched by the scenario files, so renaming one breaks them.
const QString prompt = QStringLiteral("Label1");
const QString codeCaption = QStringLiteral("Label2");
const QString message = QStringLiteral("まちがい");
const QString codeBox = QStringLiteral("パスワード");
const QString okButton = QStringLiteral("Command1");
const QString cancelButton = QStringLiteral("Command2");
} // namespace names

} // namespace

const QString PasswordDialog::name = QStringLiteral("Form3");

PasswordDialog::PasswordDialog(QPoint place, QWidget* mainWindow, costtable::AccessCodeSetting accessCode)
    : ui::DiscardedOnClose(nullptr, Qt::Window), accessCode_(std::move(accessCode))
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Pass　Word"));
    setWindowIcon(ui::editorIcon());
    // The size is in twips. The main window is handed over so the dialog can keep clear of it on a
    // small screen.
    ui::placeWindow(this, {place.x(), place.y(), 4170, 2205}, mainWindow);

    const QFont prompt = ui::font(ui::face::pGothic, 11.25);
    ui::label(this, names::prompt, {240, 240, 3015, 375}, QStringLiteral("パスワードを入力して下さい。"), prompt);
    ui::label(this, names::codeCaption, {480, 840, 1455, 255}, QStringLiteral("パスワード　："), prompt);
    // The label starts empty; only a refused check fills it.
    message_ = ui::label(this, names::message, {120, 1320, 3975, 255}, {}, font());

    box_ = ui::textBox(this, names::codeBox, {1800, 840, 1815, 360}, {}, ui::font(ui::face::pMincho, 9.75));
    // Every character shows as "*" (the style's password character); the
    // code never passes through an input method and is never logged.
    box_->setEchoMode(QLineEdit::Password);
    box_->setAccessibleName(QStringLiteral("パスワード"));
    box_->setAttribute(Qt::WA_InputMethodEnabled, false);
    box_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                              | Qt::ImhNoAutoUppercase);

    auto* ok = ui::button(this, names::okButton, {840, 1680, 1095, 375}, QStringLiteral("ＯＫ"), font());
    auto* cancel = ui::button(this, names::cancelButton, {2280, 1680, 1095, 375}, QStringLiteral("キャンセル"), font());
    ui::setTabChain({box_, ok, cancel});

    connect(ok, &QPushButton::clicked, this, &PasswordDialog::check);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    new ui::Composition(this, ui::Composition::Size::Fixed); // made smaller where the screen is smaller
}

void PasswordDialog::showEvent(QShowEvent* event)
{
    ui::DiscardedOnClose::showEvent(event);
    // Focus goes to the box on the first show only, so bringing the open dialog to the front later
    // leaves focus where it was.
    if (!shownOnce_) {
        shownOnce_ = true;
        box_->setFocus(Qt::OtherFocusReason);
    }
}

void PasswordDialog::check()
{
    QString typed = box_->text();
    const Result<costtable::AccessCheck> result = accessCode_.check(typed);
    // The typed code goes, with the box's own copy and its undo history.
    base::wipe(typed);
    box_->setText(QString());
    // Anything but a readable setting answering Right counts as refusal, including other
    // AccessCheck values.
    if (result.ok() && result.value() == costtable::AccessCheck::Right) {
        emit opened();
        return;
    }
    ui::setTextColour(message_, QColor(0xFF, 0x00, 0x00));
    // One text serves a wrong code and another an unreadable setting. The problem's own message
    // goes only to the tooltip.
    message_->setText(result.ok() ? QStringLiteral("パスワードが違います。半角英数で入力して下さい。")
                                  : QStringLiteral("アクセスコードの設定を読み込めません。"));
    message_->setToolTip(result.ok() ? QString() : result.problem().message);
    box_->setFocus(Qt::OtherFocusReason);
    // The gate turns this signal into its fileProblem signal, so the main window can report the
    // path and the fix.
    if (!result.ok())
        emit settingUnreadable(result.problem().message);
}

} // namespace editor
