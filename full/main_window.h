#pragma once

#include "full/large_display.h"
#include "ui/lazy_window.h"
#include "ui/meter_window.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace ui {
class Shape;
}

namespace full {

// Form1, the full edition's main window: the nine grade rows, the running
// cost with its status lines and the elapsed time, the target frame, and the
// buttons. The large display Form2 follows what it shows.
class MainWindow : public ui::MeterWindow {
    Q_OBJECT
public:
    explicit MainWindow(ui::TimerMode timerMode = ui::TimerMode::Real);
    ~MainWindow() override;

    // The large display, nullptr while it does not exist.
    LargeDisplay* largeDisplay() const { return form2_.ifExists(); }

    QList<QPair<QString, QWidget*>> windows() override;

private:
    std::array<GradeControls, meter::gradeCount> buildGradeRows();
    void buildCostDisplay();
    void buildTargetFrame();
    void buildButtons();
    void setTabOrder(const std::array<GradeControls, meter::gradeCount>& grades);
    void showLargeDisplay();

    // meter::MeterView
    void showCost(std::u16string_view text) override;
    void showTime(std::u16string_view text) override;
    void showStatus(const meter::StatusText& status) override;
    void enableDisplayButton(bool enabled) override;
    void showTarget(std::u16string_view hours, std::u16string_view minutes) override;
    void showTargetTime(std::u16string_view text) override;
    void showTargetTimeLabel(bool visible) override;
    void showPlannedCost(std::u16string_view text) override;
    void showAlertColour(meter::AlertColour colour) override;
    void selectAlertOff() override;

    ui::LazyWindow<LargeDisplay> form2_{[this] { return std::make_unique<LargeDisplay>(this); }};

    ui::Shape* shape1_ = nullptr;
    QLabel* labbikou_ = nullptr;
    QLabel* labbikou2_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* timelab_ = nullptr;
    QLabel* mjikanlab_ = nullptr;
    QLabel* mfunlab_ = nullptr;
    QLabel* ycoslab_ = nullptr;
    QRadioButton* alon_ = nullptr;
    QRadioButton* aloff_ = nullptr;
    QPushButton* mokuupcom_ = nullptr;
    QPushButton* mokudowncom_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* bigcom_ = nullptr;
};

} // namespace full
