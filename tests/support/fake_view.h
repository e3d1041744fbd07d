#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "meter/meter.h"

// Records what the meter last showed, as a window would.
struct FakeView final : meter::MeterView {
    QString cost; // stays null until the meter writes it
    QString time;
    QString status1;
    QString status2;
    QString caption;
    bool startEnabled = false;
    bool resetEnabled = false;
    bool displayEnabled = false;
    meter::PerGrade<QString> boxes;
    QString targetHours = QStringLiteral("0");
    QString targetMinutes = QStringLiteral("0");
    QString targetTime;
    bool targetTimeVisible = true;
    QString planned;
    meter::AlertColour alert = meter::AlertColour::Default;
    int alertOffSelections = 0;
    int displayShown = 0;
    // The costs, statuses, Start's state, counts and alert colours in the
    // order shown, while logging is on (a test of many hours turns it off).
    QStringList log;
    bool logging = true;

    FakeView() { boxes.fill(QStringLiteral("0")); }

    static QString q(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }
    void note(const QString& line)
    {
        if (logging)
            log << line;
    }

    void showCost(std::u16string_view t) override
    {
        cost = q(t);
        note("cost " + cost);
    }
    void showTime(std::u16string_view t) override { time = q(t); }
    void showStatus(const meter::StatusText& s) override
    {
        status1 = q(s.line1);
        status2 = q(s.line2);
        note("status " + status1);
    }
    void showStartCaption(std::u16string_view t) override { caption = q(t); }
    void enableStart(bool on) override
    {
        startEnabled = on;
        note(on ? QStringLiteral("start on") : QStringLiteral("start off"));
    }
    void enableReset(bool on) override { resetEnabled = on; }
    void showCountText(meter::Grade grade, std::u16string_view t) override
    {
        boxes[grade] = q(t);
        note(QStringLiteral("box %1 \"%2\"").arg(grade.number()).arg(q(t)));
    }
    void enableDisplayButton(bool on) override { displayEnabled = on; }
    void showTarget(std::u16string_view h, std::u16string_view m) override
    {
        targetHours = q(h);
        targetMinutes = q(m);
    }
    void showTargetTime(std::u16string_view t) override { targetTime = q(t); }
    void showTargetTimeLabel(bool visible) override { targetTimeVisible = visible; }
    void showPlannedCost(std::u16string_view t) override { planned = q(t); }
    void showAlertColour(meter::AlertColour c) override
    {
        alert = c;
        note(QStringLiteral("alert %1").arg(int(c)));
    }
    void selectAlertOff() override { ++alertOffSelections; }
    void showDisplay() override { ++displayShown; }
};

// A meter with its view, the timer as the window runs it (a tick fires only
// while the timer runs) and the cost table file as the window reads it at
// every press of Start.
struct Rig {
    FakeView view;
    meter::Meter meter;
    std::optional<meter::CostTable> fileTable; // what the next read of the file gives
    int tableReads = 0;

    explicit Rig(const meter::Edition& edition = meter::fullEdition) : meter(edition, view) {}

    void costs(std::initializer_list<std::pair<int, int>> gradeCosts)
    {
        meter::CostTable table;
        for (auto [grade, cost] : gradeCosts)
            table.cost(meter::Grade(grade)) = cost;
        meter.setCostTable(table);
        fileTable = table;
    }
    void seconds(int n)
    {
        for (int i = 0; i < n; ++i)
            if (meter.timerRunning())
                meter.tick();
    }
    // A press of Start, which reads the cost table file.
    void start()
    {
        ++tableReads;
        meter.pressStart(fileTable);
    }
    void type(int grade, const QString& text) { meter.countTextChanged(meter::Grade(grade), text.toStdU16String()); }
    void up(int grade, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            meter.countUp(meter::Grade(grade));
    }
};
