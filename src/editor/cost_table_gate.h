#pragma once

#include <QObject>
#include <QPoint>

#include "editor/cost_table_editor.h"
#include "costtable/files.h"
#include "editor/password_dialog.h"
#include "meter/cost_table.h"
#include "ui/lazy_window.h"

namespace editor {

// The way from a main window's attribute button to the cost table editor:
// the password dialog first, then the editor, one of each at most. The
// same in both programs but for where the two windows open.
class CostTableGate : public QObject {
    Q_OBJECT
public:
    struct Places {
        QPoint passwordDialog; // top-left corners on the screen, in twips
        QPoint editor;
    };

    // mainWindow: the program's main window, which the two windows keep off
    // where the screen is too small for their places.
    CostTableGate(Places places, costtable::Files files, QWidget* mainWindow = nullptr, QObject* parent = nullptr);

    // The attribute button: the password dialog, or the open one brought to the front.
    void openPasswordDialog();

    PasswordDialog* passwordDialog() const { return passwordDialog_.ifExists(); }
    CostTableEditor* editor() const { return editor_.ifExists(); }

signals:
    // The editor saved the table: the titles go on the main window's labels.
    void saved(const meter::CostTable& table);
    // A file could not be used: for the user, with its path and the fix.
    void fileProblem(const QString& message);

private:
    void openEditor();

    Places places_;
    costtable::Files files_;
    QWidget* mainWindow_;
    ui::LazyWindow<PasswordDialog> passwordDialog_;
    ui::LazyWindow<CostTableEditor> editor_;
};

} // namespace editor
