#pragma once

#include <QByteArray>
#include <QPoint>

#include <optional>

#include "costtable/cost_table_file.h"
#include "meter/cost_table.h"
#include "ui/lazy_window.h"

class QLabel;
class QLineEdit;

namespace editor {

// Form4, the cost table editor. Loading it reads the cost table file into
// its boxes; Ｏ　Ｋ writes the file (whole or not at all), reads it back and
// closes; キャンセル and the close box discard it without writing.
class CostTableEditor : public ui::DiscardedOnClose {
    Q_OBJECT
public:
    // Its name (objectName), as the scenario runner knows it.
    static const QString name;
    // The most a box takes: a table of titles this long is far within what
    // the reader takes.
    static constexpr int maxTitleLength = 255;
    static constexpr int maxCostLength = 32;

    // place: the window's top-left corner on the screen, in twips.
    CostTableEditor(QPoint place, QWidget* mainWindow, costtable::CostTableFile file);

    QLineEdit* titleBox(meter::Grade grade) const { return titles_[grade]; }
    QLineEdit* costBox(meter::Grade grade) const { return costs_[grade]; }
    // What went wrong with the last Ｏ　Ｋ, empty when nothing did.
    QString problem() const;

    // Ｏ　Ｋ: false (editor still open, the problem shown) when nothing was written.
    bool save();

signals:
    // The file was written and read back: the titles for the main window.
    void saved(const meter::CostTable& table);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void showProblem(const QString& text, QLineEdit* box = nullptr);

    costtable::CostTableFile file_;
    meter::PerGrade<QLineEdit*> titles_;
    meter::PerGrade<QLineEdit*> costs_;
    meter::CostTable copy_;          // the editor's own copy of the table
    std::optional<QByteArray> seen_; // the file's bytes as this editor last saw them
    QLabel* note_ = nullptr;
    QLabel* problem_ = nullptr;
    bool shownOnce_ = false;
};

} // namespace editor
