#pragma once

#include <QList>
#include <QPair>
#include <QWidget>

#include <array>

#include "costtable/cost_table_gate.h"
#include "full/large_display.h"
#include "meter/meter.h"
#include "ui/lazy_window.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace ui {
class Shape;
}

namespace full {

// Timer2 fires by itself (the program) or only when told (the scenario runner).
enum class TimerMode { Real, Manual };

// Form1, the full edition's main window. It holds the meter and puts on
// screen what the meter shows; its controls forward the user's events.
class MainWindow : public QWidget, private meter::MeterView {
    Q_OBJECT
    // Whether Timer2 runs, as the meter switches it (also in manual mode).
    Q_PROPERTY(bool timerRunning READ timerRunning)
public:
    explicit MainWindow(TimerMode timerMode = TimerMode::Real);
    ~MainWindow() override;

    const meter::Meter& meter() const { return meter_; }
    bool timerRunning() const { return meter_.timerRunning(); }
    // One expiry of Timer2: the meter's tick.
    void fireTimer();

    // The large display, nullptr while it does not exist.
    LargeDisplay* largeDisplay() const { return form2_.ifExists(); }

    // The program's windows by name, nullptr for one that does not exist now.
    QList<QPair<QString, QWidget*>> windows();

signals:
    // The main window was closed: the program ends.
    void ended();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void buildGradeRows();
    void buildCostDisplay();
    void buildTargetFrame();
    void buildButtons();
    void setTabOrder();
    void load();
    void showFileError(const QString& message);
    void showLargeDisplay();
    void showTitles(const meter::CostTable& table);

    // meter::MeterView
    void showCost(std::u16string_view text) override;
    void showTime(std::u16string_view text) override;
    void showStatus(const meter::StatusText& status) override;
    void showStartCaption(std::u16string_view caption) override;
    void enableStart(bool enabled) override;
    void enableReset(bool enabled) override;
    void runTimer(bool running) override;
    void showCountText(int grade, std::u16string_view text) override;
    std::optional<meter::CostTable> readCostTable() override;
    void enableDisplayButton(bool enabled) override;
    void showTarget(std::u16string_view hours, std::u16string_view minutes) override;
    void showTargetTime(std::u16string_view text) override;
    void showTargetTimeLabel(bool visible) override;
    void showPlannedCost(std::u16string_view text) override;
    void showAlertColour(meter::AlertColour colour) override;
    void selectAlertOff() override;

    struct GradeRow {
        QLabel* title = nullptr;
        QPushButton* up = nullptr;
        QPushButton* down = nullptr;
        QLineEdit* count = nullptr;
    };

    meter::Meter meter_;
    TimerMode timerMode_;
    ui::LazyWindow<LargeDisplay> form2_{[] { return std::make_unique<LargeDisplay>(); }};
    costtable::CostTableGate gate_{{{5880, 5460}, {2160, 1650}}};
    bool shownOnce_ = false;

    std::array<GradeRow, meter::gradeCount> rows_;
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
    QTimer* timer2_ = nullptr;
};

} // namespace full
