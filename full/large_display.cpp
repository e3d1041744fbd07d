#include "full/large_display.h"

#include <QApplication>
#include <QLabel>

#include "ui/app.h"
#include "ui/controls.h"
#include "ui/placement.h"
#include "ui/twips.h"

namespace full {

LargeDisplay::LargeDisplay(QWidget* mainWindow)
    : ui::DiscardedOnClose(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("ミルトア　大画面表示"));
    ui::placeWindow(this, {2160, 1650, 14280, 8745}, mainWindow);
    // The edges do not make it smaller, but it may grow: window managers
    // offer the maximise box only to a window they may resize. The labels
    // keep their places and sizes whatever its size.
    setMinimumSize(size());

    const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
    bigtlab_ = ui::valueLabel(this, QStringLiteral("bigtlab"), {600, 480, 5055, 1095}, {}, ui::font(gothic, 36));
    // Lies over bigtlab where the two boxes meet.
    bigmokutimelab_ = ui::valueLabel(this, QStringLiteral("bigmokutimelab"), {840, 1320, 4815, 495}, {},
                                     ui::font(QStringLiteral("ＭＳ Ｐ明朝"), 18), Qt::AlignRight);
    ui::setTextColour(bigmokutimelab_, QColor(0x80, 0x80, 0x80));
    bioglab1_ = ui::valueLabel(this, QStringLiteral("bioglab1"), {480, 4200, 13695, 4215}, QStringLiteral("0円"),
                               ui::font(gothic, 150), Qt::AlignRight);

    setBackColour(QApplication::palette().color(QPalette::Button));
}

void LargeDisplay::setBackColour(const QColor& colour)
{
    for (QWidget* area : {static_cast<QWidget*>(this), static_cast<QWidget*>(bigtlab_),
                          static_cast<QWidget*>(bigmokutimelab_), static_cast<QWidget*>(bioglab1_)})
        ui::setBackground(area, colour);
}

} // namespace full
