#include "mini/price_window.h"

#include <QLabel>

#include "ui/app.h"
#include "ui/composition.h"
#include "ui/controls.h"
#include "ui/placement.h"
#include "ui/widgets.h"

namespace mini {

namespace {

// The names the labels carry (objectName).
namespace names {
const QString statusLabel = QStringLiteral("Labbikou");
const QString timeLabel = QStringLiteral("timelab");
const QString elapsedCaption = QStringLiteral("Label2");
const QString amountLabel = QStringLiteral("Label3");
const QString yenCaption = QStringLiteral("Label1");
} // namespace names

} // namespace

const QString PriceWindow::name = QStringLiteral("Form5");

PriceWindow::PriceWindow(QWidget* bar)
    : ui::DiscardedOnClose(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                                        | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    // A tool window: no taskbar entry, no minimise or maximise box, and in
    // the topmost band from its creation, shown or not.
    setObjectName(name);
    // Nothing in it takes input: showing it leaves the keyboard where it was,
    // and it never takes the focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("　只今の会議の値段"));
    // On a narrow screen it goes below the bar rather than over its buttons.
    ui::placeWindow(this, {14130, 330, 4965, 495}, bar);
    ui::setBackground(this, Qt::white);

    using ui::Fill;
    using ui::face::pMincho;
    // Transparent labels on the white window; the status and the amount overlap.
    statusLabel_ = ui::label(this, names::statusLabel, {2040, 0, 1575, 255}, {}, font(), Qt::AlignLeft,
                             Fill::Transparent);
    statusLabel_->setWordWrap(false);
    timeLabel_ = ui::valueLabel(this, names::timeLabel, {0, 240, 1695, 375}, {}, ui::font(pMincho, 12), Qt::AlignRight,
                                Fill::Transparent);
    ui::label(this, names::elapsedCaption, {1800, 240, 495, 255}, QStringLiteral("経過"), ui::font(pMincho, 9.75),
              Qt::AlignLeft, Fill::Transparent);
    amountLabel_ = ui::valueLabel(this, names::amountLabel, {2760, 120, 1890, 465}, {}, ui::font(ui::face::simSun, 18),
                                  Qt::AlignRight, Fill::Transparent);
    ui::label(this, names::yenCaption, {4680, 240, 375, 255}, QStringLiteral("円"), ui::font(pMincho, 9.75),
              Qt::AlignLeft, Fill::Transparent);
    // Six digits of yen reach under the status: it keeps above them.
    static_cast<ui::FittingLabel*>(statusLabel_)->keepAbove(static_cast<ui::FittingLabel*>(amountLabel_));
    new ui::Composition(this, ui::Composition::Size::Fixed); // made smaller where the screen is smaller
}

} // namespace mini
