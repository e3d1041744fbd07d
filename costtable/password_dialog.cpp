/*
 * Shows the prompt that stands before the cost table editor. OK runs check, which verifies the
 * typed code with checkAccessCode. A right code makes it emit opened; otherwise it shows why in
 * red under the box. The box is emptied after every try, and after a failed one focus returns to
 * it.
 */
#include "costtable/password_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "costtable/access_code.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/placement.h"
#include "ui/twips.h"

namespace costtable {

PasswordDialog::PasswordDialog(QPoint place, QWidget* mainWindow) : ui::DiscardedOnClose(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Pass　Word"));
    setWindowIcon(ui::editorIcon());
    ui::placeWindow(this, {place.x(), place.y(), 4170, 2205}, mainWindow);

    const QFont prompt = ui::font(QStringLiteral("ＭＳ Ｐゴシック"), 11.25);
    ui::label(this, QStringLiteral("Label1"), {240, 240, 3015, 375}, QStringLiteral("パスワードを入力して下さい。"),
              prompt);
    ui::label(this, QStringLiteral("Label2"), {480, 840, 1455, 255}, QStringLiteral("パスワード　："), prompt);
    message_ = ui::label(this, QStringLiteral("まちがい"), {120, 1320, 3975, 255}, {}, font());

    box_ = ui::textBox(this, QStringLiteral("パスワード"), {1800, 840, 1815, 360}, {},
                       ui::font(QStringLiteral("ＭＳ Ｐ明朝"), 9.75));
    // Every character shows as "*" (the style's password character); the
    // code never passes through an input method and is never logged.
    box_->setEchoMode(QLineEdit::Password);
    box_->setAccessibleName(QStringLiteral("パスワード"));
    box_->setAttribute(Qt::WA_InputMethodEnabled, false);
    box_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                              | Qt::ImhNoAutoUppercase);

    auto* ok = ui::button(this, QStringLiteral("Command1"), {840, 1680, 1095, 375}, QStringLiteral("ＯＫ"), font());
    auto* cancel = ui::button(this, QStringLiteral("Command2"), {2280, 1680, 1095, 375}, QStringLiteral("キャンセル"),
                              font());
    setTabOrder(box_, ok);
    setTabOrder(ok, cancel);

    connect(ok, &QPushButton::clicked, this, &PasswordDialog::check);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void PasswordDialog::showEvent(QShowEvent* event)
{
    ui::DiscardedOnClose::showEvent(event);
    // Only the first show puts focus in the box.
    if (!shownOnce_) {
        shownOnce_ = true;
        box_->setFocus(Qt::OtherFocusReason);
    }
}

void PasswordDialog::check()
{
    QString typed = box_->text();
    const AccessCheck result = checkAccessCode(typed);
    // Overwrites the local copy's characters once the check is done, so the code does not linger
    // in it; the box's own text is cleared separately below.
    typed.fill(QChar(0));
    if (result == AccessCheck::Right) {
        box_->clear();
        emit opened();
        return;
    }
    // The colour is set on every failure; until the first failure the label is empty.
    ui::setTextColour(message_, QColor(0xFF, 0x00, 0x00));
    // Any result other than Wrong, such as NoSetting, is reported as an unreadable setting.
    message_->setText(result == AccessCheck::Wrong
                          ? QStringLiteral("パスワードが違います。半角英数で入力して下さい。")
                          : QStringLiteral("アクセスコードの設定を読み込めません。"));
    // The setting's path goes in the tooltip only for an unreadable setting, where it helps find
    // the file; after a wrong code the tooltip is cleared.
    message_->setToolTip(result == AccessCheck::Wrong ? QString() : accessCodePath());
    box_->clear();
    box_->setFocus(Qt::OtherFocusReason);
}

} // namespace costtable
