/*
 * Shows a non-modal warning over a window; while one is open, a later notice rewrites it rather
 * than stacking a second box.
 */
#include "ui/notice.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace ui {

void showNotice(QWidget* window, const QString& title, const QString& text)
{
    auto* box = window->findChild<QMessageBox*>(QStringLiteral("notice"), Qt::FindDirectChildrenOnly);
    if (!box) {
        box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, window);
        box->setObjectName(QStringLiteral("notice"));
        box->setWindowModality(Qt::NonModal);
        // Deleted on close, so the next notice finds no child and builds a new box.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->button(QMessageBox::Ok)->setText(QStringLiteral("閉じる"));
    } else {
        box->setWindowTitle(title);
        box->setText(text);
    }
    box->show();
    box->raise();
}

} // namespace ui
