#include "full/large_display.h"

#include <QApplication>
#include <QLabel>

#include "ui/app.h"
#include "ui/controls.h"
#include "ui/placement.h"

namespace full {

namespace {

// The names the labels carry (objectName).
namespace names {
const QString timeLabel = QStringLiteral("bigtlab");
const QString targetTimeLabel = QStringLiteral("bigmokutimelab");
const QString costLabel = QStringLiteral("bioglab1");
} // namespace names

} // namespace

const QString LargeDisplay::name = QStringLiteral("Form2");

LargeDisplay::LargeDisplay(QWidget* mainWindow)
    : ui::DiscardedOnClose(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("ミルトア　大画面表示"));
    ui::placeWindow(this, {2160, 1650, 14280, 8745}, mainWindow);
    // The edges do not make it smaller, but it may grow: window managers
    // offer the maximise box only to a window they may resize. The labels
    // keep their places and sizes whatever its size.
    setMinimumSize(size());

    using ui::face::pGothic;
    timeLabel_ = ui::valueLabel(this, names::timeLabel, {600, 480, 5055, 1095}, {}, ui::font(pGothic, 36));
    // Lies over the time where the two boxes meet.
    targetTimeLabel_ = ui::valueLabel(this, names::targetTimeLabel, {840, 1320, 4815, 495}, {},
                                      ui::font(ui::face::pMincho, 18), Qt::AlignRight);
    ui::setTextColour(targetTimeLabel_, QColor(0x80, 0x80, 0x80));
    costLabel_ = ui::valueLabel(this, names::costLabel, {480, 4200, 13695, 4215}, QStringLiteral("0円"),
                                ui::font(pGothic, 150), Qt::AlignRight);

    setBackColour(QApplication::palette().color(QPalette::Button));
}

void LargeDisplay::setBackColour(const QColor& colour)
{
    for (QWidget* area : {static_cast<QWidget*>(this), static_cast<QWidget*>(timeLabel_),
                          static_cast<QWidget*>(targetTimeLabel_), static_cast<QWidget*>(costLabel_)})
        ui::setBackground(area, colour);
}

} // namespace full
