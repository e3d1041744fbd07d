#pragma once

#include "mini/price_window.h"
#include "shell/meter_window.h"
#include "ui/lazy_window.h"

class QPushButton;

namespace mini {

// The mini edition's main window: a thin bar across the top of the screen
// that stays above all other windows, with the nine grades and the start,
// amount, reset, attribute and minimise buttons. The meter's cost, time and
// status go to the price window.
class MiniBar : public shell::MeterWindow {
    Q_OBJECT
public:
    explicit MiniBar(shell::SessionSetup setup);
    ~MiniBar() override;

    // The price window, nullptr while it does not exist.
    PriceWindow* priceWindow() const { return priceWindow_.ifExists(); }

    QList<QPair<QString, QWidget*>> windows() override;

private:
    void showPriceWindow();

    // meter::MeterView
    void showCost(std::u16string_view text) override;
    void showTime(std::u16string_view text) override;
    void showStatus(const meter::StatusText& status) override;
    void showDisplay() override;

    ui::LazyWindow<PriceWindow> priceWindow_{[this] { return std::make_unique<PriceWindow>(this); }};
};

} // namespace mini
