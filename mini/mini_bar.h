#pragma once

#include "mini/price_window.h"
#include "ui/lazy_window.h"
#include "ui/meter_window.h"

class QPushButton;

namespace mini {

// Form12, the mini edition's main window: a thin bar across the top of the
// screen that stays above all other windows, with the nine grades and the
// start, amount, reset, attribute and minimise buttons. The meter's cost,
// time and status go to the price window Form5.
class MiniBar : public ui::MeterWindow {
    Q_OBJECT
public:
    explicit MiniBar(ui::TimerMode timerMode = ui::TimerMode::Real);
    ~MiniBar() override;

    // The price window, nullptr while it does not exist.
    PriceWindow* priceWindow() const { return form5_.ifExists(); }

    QList<QPair<QString, QWidget*>> windows() override;

private:
    void showPriceWindow();

    // meter::MeterView
    void showCost(std::u16string_view text) override;
    void showTime(std::u16string_view text) override;
    void showStatus(const meter::StatusText& status) override;
    void showDisplay() override;

    ui::LazyWindow<PriceWindow> form5_{[this] { return std::make_unique<PriceWindow>(this); }};
};

} // namespace mini
