// What one tick costs: in the engine alone, and through the real windows of
// both editions offscreen (with the large display and the price window up),
// with and without repainting what changed.
//   build/tools/bench/bench_tick            (QT_QPA_PLATFORM=offscreen is set when unset)
#include <QPushButton>
#include <QtTest>

#include "full/main_window.h"
#include "mini/mini_bar.h"
#include "meter/meter.h"
#include "ui/app.h"

namespace {

struct SilentView final : meter::MeterView {
    void showCost(std::u16string_view) override {}
    void showTime(std::u16string_view) override {}
    void showStatus(const meter::StatusText&) override {}
    void showStartCaption(std::u16string_view) override {}
    void enableStart(bool) override {}
    void enableReset(bool) override {}
    void runTimer(bool) override {}
    void showCountText(int, std::u16string_view) override {}
    std::optional<meter::CostTable> readCostTable() override { return std::nullopt; }
};

} // namespace

class BenchTick : public QObject {
    Q_OBJECT
    QTemporaryDir home_;

private slots:
    void initTestCase()
    {
        qputenv("XDG_DATA_HOME", home_.path().toLocal8Bit());
        ui::setUpApplication(*qApp);
    }

    void engineTick()
    {
        SilentView view;
        meter::Meter meter(meter::fullEdition, view);
        meter::CostTable table;
        table.costs.fill(1);
        meter.setCostTable(table);
        for (int grade = 1; grade <= 9; ++grade)
            meter.countUp(grade);
        meter.targetUp();
        meter.pressStart();
        QBENCHMARK {
            meter.tick();
        }
    }

    void windowTick()
    {
        full::MainWindow form1(ui::TimerMode::Manual);
        form1.show();
        for (const char* up : {"g1com", "g5Com", "g9com"})
            form1.findChild<QPushButton*>(QString::fromLatin1(up))->click();
        form1.findChild<QPushButton*>(QStringLiteral("mokuupcom"))->click();
        form1.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        form1.findChild<QPushButton*>(QStringLiteral("bigcom"))->click(); // the large display shown
        QBENCHMARK {
            form1.fireTimer();
        }
    }

    void miniWindowTick()
    {
        mini::MiniBar form12(ui::TimerMode::Manual);
        form12.show();
        for (const char* up : {"g1com", "g5Com", "g9com"})
            form12.findChild<QPushButton*>(QString::fromLatin1(up))->click();
        form12.findChild<QPushButton*>(QStringLiteral("Command3"))->click(); // brings up the price window
        QBENCHMARK {
            form12.fireTimer();
        }
    }

    void windowTickAndRepaint()
    {
        full::MainWindow form1(ui::TimerMode::Manual);
        form1.show();
        form1.findChild<QPushButton*>(QStringLiteral("g1com"))->click();
        form1.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        QVERIFY(QTest::qWaitForWindowExposed(&form1));
        QBENCHMARK {
            form1.fireTimer();
            // Draws what the tick changed, as the event loop does after it.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
};

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchTick bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_tick.moc"
