#pragma once

#include <QList>
#include <QPair>
#include <QWidget>

#include <array>

#include "costtable/cost_table_gate.h"
#include "meter/meter.h"
#include "ui/screen_awake.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace ui {

// Timer2 fires by itself (the programs) or only when told (the scenario runner).
enum class TimerMode { Real, Manual };

// What the main windows of both editions share: the meter they own, Timer2,
// the nine grades' controls, the start, reset and attribute buttons, the
// cost table read at start-up, and the end of the program when they close.
// Each edition builds its own controls and puts the meter's texts where its
// windows show them.
class MeterWindow : public QWidget, protected meter::MeterView {
    Q_OBJECT
    // Whether Timer2 runs, as the meter switches it (also in manual mode).
    Q_PROPERTY(bool timerRunning READ timerRunning)
public:
    struct GradeControls {
        QLabel* title = nullptr;
        QPushButton* up = nullptr;
        QPushButton* down = nullptr;
        QLineEdit* count = nullptr;
    };

    ~MeterWindow() override;

    const meter::Meter& meter() const { return meter_; }
    bool timerRunning() const { return meter_.timerRunning(); }
    // One expiry of Timer2: the meter's tick.
    void fireTimer();

    // The program's windows by name, nullptr for one that does not exist now.
    virtual QList<QPair<QString, QWidget*>> windows() = 0;

    costtable::CostTableGate& gate() { return gate_; }
    const ScreenAwake& screenAwake() const { return screenAwake_; }

signals:
    // The main window was closed: the program ends.
    void ended();

protected:
    MeterWindow(const meter::Edition& edition, TimerMode timerMode, costtable::CostTableGate::Places places,
                Qt::WindowFlags flags);

    // Wires the controls the edition built to the meter, then loads.
    void start(const std::array<GradeControls, meter::gradeCount>& grades, QPushButton* startButton,
               QPushButton* resetButton, QPushButton* attributeButton, QWidget* firstFocus);

    // Runs a user's operation on the meter, then what follows from it.
    template <typename Operation>
    void operate(Operation&& operation)
    {
        operation(meter_);
        afterOperation();
    }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // meter::MeterView, the same in both editions.
    void showStartCaption(std::u16string_view caption) override;
    void enableStart(bool enabled) override;
    void enableReset(bool enabled) override;
    void runTimer(bool running) override;
    void showCountText(int grade, std::u16string_view text) override;
    std::optional<meter::CostTable> readCostTable() override;

private:
    void afterOperation();
    void load();
    void showTitles(const meter::CostTable& table);
    void showFileError(const QString& message);

    meter::Meter meter_;
    TimerMode timerMode_;
    costtable::CostTableGate gate_;
    ScreenAwake screenAwake_;
    QTimer* timer2_ = nullptr;
    std::array<GradeControls, meter::gradeCount> grades_{};
    QPushButton* start_ = nullptr;
    QPushButton* reset_ = nullptr;
    QWidget* firstFocus_ = nullptr;
    bool shownOnce_ = false;
};

// A text of the meter as a QString.
inline QString text(std::u16string_view t) { return QString::fromUtf16(t.data(), qsizetype(t.size())); }
// A control's name from the grade table as a QString.
inline QString name(std::string_view ascii) { return QString::fromLatin1(ascii.data(), qsizetype(ascii.size())); }

} // namespace ui
