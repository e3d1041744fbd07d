#include "shell/notice.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "ui/placement.h"

namespace shell {

namespace {

// Brings the notice up once its window is on the screen: a notice shown
// before its window would open beneath it.
class ShowWhenShown : public QObject {
public:
    ShowWhenShown(QWidget* window, QMessageBox* box) : QObject(box), window_(window), box_(box)
    {
        setObjectName(QStringLiteral("showWhenShown"));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show) {
            window_->removeEventFilter(this);
            // After the window has been mapped and stacked.
            QTimer::singleShot(0, box_, [box = box_] {
                box->show();
                box->raise();
                box->activateWindow();
            });
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    QMessageBox* box_;
};

} // namespace

void showNotice(QWidget* window, const QString& title, const QString& text)
{
    auto* box = window->findChild<QMessageBox*>(QStringLiteral("notice"), Qt::FindDirectChildrenOnly);
    if (!box) {
        box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, window);
        box->setObjectName(QStringLiteral("notice"));
        box->setWindowModality(Qt::NonModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->button(QMessageBox::Ok)->setText(QStringLiteral("閉じる"));
        // Qt sizes the text's label to the text: a little room keeps the ink
        // off its edges, whatever the path in the message.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            label->setMargin(2);
        // Above a window that keeps itself above the others (the mini bar).
        if (window->windowFlags() & Qt::WindowStaysOnTopHint)
            box->setWindowFlag(Qt::WindowStaysOnTopHint);
        ui::keepOnScreen(box, window, std::nullopt);
    } else {
        box->setWindowTitle(title);
        box->setText(text);
    }
    if (!window->isVisible()) {
        if (!box->findChild<QObject*>(QStringLiteral("showWhenShown")))
            new ShowWhenShown(window, box);
        return;
    }
    box->show();
    box->raise();
}

} // namespace shell
