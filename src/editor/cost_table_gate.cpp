#include "editor/cost_table_gate.h"

namespace editor {

CostTableGate::CostTableGate(Places places, costtable::Files files, QWidget* mainWindow, QObject* parent)
    : QObject(parent), places_(places), files_(std::move(files)), mainWindow_(mainWindow), passwordDialog_([this] {
          auto dialog = std::make_unique<PasswordDialog>(places_.passwordDialog, mainWindow_, files_.accessCode);
          connect(dialog.get(), &PasswordDialog::opened, this, &CostTableGate::openEditor);
          connect(dialog.get(), &PasswordDialog::settingUnreadable, this, &CostTableGate::fileProblem);
          return dialog;
      }),
      editor_([this] {
          // Creating the editor loads it: it reads the file now.
          auto editor = std::make_unique<CostTableEditor>(places_.editor, mainWindow_, files_.costTable);
          connect(editor.get(), &CostTableEditor::saved, this, &CostTableGate::saved);
          return editor;
      })
{
}

void CostTableGate::openPasswordDialog() { passwordDialog_.show(); }

void CostTableGate::openEditor()
{
    // An editor already open comes to the front with its unsaved edits.
    editor_.show();
    if (PasswordDialog* dialog = passwordDialog_.ifExists())
        dialog->close();
}

} // namespace editor
