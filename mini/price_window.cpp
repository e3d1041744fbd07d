#include "mini/price_window.h"

#include <QLabel>

#include "ui/app.h"
#include "ui/controls.h"
#include "ui/placement.h"
#include "ui/twips.h"

namespace mini {

PriceWindow::PriceWindow(QWidget* bar)
    : ui::DiscardedOnClose(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                        | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint
                                        | Qt::WindowDoesNotAcceptFocus)
{
    // A tool window: no taskbar entry, no minimise or maximise box, and in
    // the topmost band from its creation, shown or not.
    setObjectName(QStringLiteral("Form5"));
    // Nothing in it takes input: showing it leaves the keyboard where it was,
    // and it never takes the focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("　只今の会議の値段"));
    // On a narrow screen it goes below the bar rather than over its buttons.
    ui::placeWindow(this, {14130, 330, 4965, 495}, bar);
    ui::setBackground(this, Qt::white);

    using ui::Fill;
    const QString pMincho = QStringLiteral("ＭＳ Ｐ明朝");
    // Transparent labels on the white window; Labbikou and Label3 overlap.
    labbikou_ = ui::label(this, QStringLiteral("Labbikou"), {2040, 0, 1575, 255}, {}, font(), Qt::AlignLeft,
                          Fill::Transparent);
    labbikou_->setWordWrap(false);
    timelab_ = ui::valueLabel(this, QStringLiteral("timelab"), {0, 240, 1695, 375}, {}, ui::font(pMincho, 12),
                              Qt::AlignRight, Fill::Transparent);
    ui::label(this, QStringLiteral("Label2"), {1800, 240, 495, 255}, QStringLiteral("経過"), ui::font(pMincho, 9.75),
              Qt::AlignLeft, Fill::Transparent);
    label3_ = ui::valueLabel(this, QStringLiteral("Label3"), {2760, 120, 1890, 465}, {},
                             ui::font(QStringLiteral("@SimSun"), 18), Qt::AlignRight, Fill::Transparent);
    ui::label(this, QStringLiteral("Label1"), {4680, 240, 375, 255}, QStringLiteral("円"), ui::font(pMincho, 9.75),
              Qt::AlignLeft, Fill::Transparent);
}

} // namespace mini
