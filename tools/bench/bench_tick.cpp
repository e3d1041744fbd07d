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
#include "ui/placement.h"

namespace {

struct SilentView final : meter::MeterView {
    void showCost(std::u16string_view) override {}
    void showTime(std::u16string_view) override {}
    void showStatus(const meter::StatusText&) override {}
    void showStartCaption(std::u16string_view) override {}
    void enableStart(bool) override {}
    void enableReset(bool) override {}
    void showCountText(meter::Grade, std::u16string_view) override {}
};

} // namespace

class BenchTick : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    // The files in a home folder of the benchmark's own.
    costtable::Files files() const
    {
        return {costtable::CostTableFile(home_.filePath(QStringLiteral("miltoa/dmr.txt"))),
                costtable::AccessCodeSetting(home_.filePath(QStringLiteral("miltoa/access-code")))};
    }

private slots:
    void initTestCase()
    {
        ui::setUpApplication(*qApp);
        ui::setKeepingOnScreen(false); // the windows stay where drawn up: placing them is not measured
    }

    void engineTick()
    {
        SilentView view;
        meter::Meter meter(meter::fullEdition, view);
        meter::CostTable table;
        table.costs.fill(1);
        meter.setCostTable(table);
        for (meter::Grade grade : meter::Grade::ascending())
            meter.countUp(grade);
        meter.targetUp();
        meter.pressStart(table);
        QBENCHMARK { meter.tick(); }
    }

    void windowTick()
    {
        full::MainWindow mainWindow(shell::SessionSetup{files(), std::nullopt, {}, shell::TimerMode::Manual});
        mainWindow.show();
        for (const char* up : {"g1com", "g5Com", "g9com"})
            mainWindow.findChild<QPushButton*>(QString::fromLatin1(up))->click();
        mainWindow.findChild<QPushButton*>(QStringLiteral("mokuupcom"))->click();
        mainWindow.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        mainWindow.findChild<QPushButton*>(QStringLiteral("bigcom"))->click(); // the large display shown
        QBENCHMARK { mainWindow.fireTimer(); }
    }

    void miniWindowTick()
    {
        mini::MiniBar bar(shell::SessionSetup{files(), std::nullopt, {}, shell::TimerMode::Manual});
        bar.show();
        for (const char* up : {"g1com", "g5Com", "g9com"})
            bar.findChild<QPushButton*>(QString::fromLatin1(up))->click();
        bar.findChild<QPushButton*>(QStringLiteral("Command3"))->click(); // brings up the price window
        QBENCHMARK { bar.fireTimer(); }
    }

    void windowTickAndRepaint()
    {
        full::MainWindow mainWindow(shell::SessionSetup{files(), std::nullopt, {}, shell::TimerMode::Manual});
        mainWindow.show();
        mainWindow.findChild<QPushButton*>(QStringLiteral("g1com"))->click();
        mainWindow.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        QBENCHMARK
        {
            mainWindow.fireTimer();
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
