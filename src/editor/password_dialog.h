#pragma once

#include <QPoint>

#include "costtable/access_code.h"
#include "ui/lazy_window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace editor {

// Form3, the password dialog in front of the cost table editor. Modeless;
// its cancel button and its close box discard it, so every opening starts
// with an empty box and no message.
class PasswordDialog : public ui::DiscardedOnClose {
    Q_OBJECT
public:
    // Its name (objectName), as the scenario runner knows it.
    static const QString name;

    // place: the window's top-left corner on the screen, in twips.
    PasswordDialog(QPoint place, QWidget* mainWindow, costtable::AccessCodeSetting accessCode);

    QLineEdit* codeBox() const { return box_; }

signals:
    // The right access code was entered.
    void opened();
    // The access code setting cannot be read: the whole reason, with its path.
    void settingUnreadable(const QString& message);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void check();

    costtable::AccessCodeSetting accessCode_;
    QLineEdit* box_ = nullptr;
    QLabel* message_ = nullptr;
    bool shownOnce_ = false;
};

} // namespace editor
