#pragma once

#include "full/large_display.h"
#include "shell/meter_window.h"
#include "ui/lazy_window.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace ui {
class Shape;
}

namespace full {

// The full edition's main window: the nine grade rows, the running cost
// with its status lines and the elapsed time, the target frame, and the
// buttons. The large display follows what it shows.
class MainWindow : public shell::MeterWindow {
    Q_OBJECT
public:
    explicit MainWindow(shell::SessionSetup setup);
    ~MainWindow() override;

    // The large display, nullptr while it does not exist.
    LargeDisplay* largeDisplay() const { return largeDisplay_.ifExists(); }

    QList<QPair<QString, QWidget*>> windows() override;

private:
    meter::PerGrade<shell::GradeControls> buildGradeRows();
    void buildCostDisplay();
    void buildTargetFrame();
    void buildButtons();
    void setTabOrder(const meter::PerGrade<shell::GradeControls>& grades);
    void showLargeDisplay();
    std::unique_ptr<LargeDisplay> makeLargeDisplay();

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

    ui::LazyWindow<LargeDisplay> largeDisplay_{[this] { return makeLargeDisplay(); }};

    ui::Shape* costPanel_ = nullptr;
    QLabel* statusLine1_ = nullptr;
    QLabel* statusLine2_ = nullptr;
    QLabel* costLabel_ = nullptr;
    QLabel* timeLabel_ = nullptr;
    QLabel* targetHoursLabel_ = nullptr;
    QLabel* targetMinutesLabel_ = nullptr;
    QLabel* plannedCostLabel_ = nullptr;
    QRadioButton* alertOnOption_ = nullptr;
    QRadioButton* alertOffOption_ = nullptr;
    QPushButton* targetUpButton_ = nullptr;
    QPushButton* targetDownButton_ = nullptr;
    QPushButton* attributeButton_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* resetButton_ = nullptr;
    QPushButton* displayButton_ = nullptr;
};

} // namespace full
