#include "costtable/cost_table_gate.h"

namespace costtable {

CostTableGate::CostTableGate(Places places, QWidget* mainWindow, QObject* parent)
    : QObject(parent), places_(places), mainWindow_(mainWindow),
      form3_([this] {
          auto dialog = std::make_unique<PasswordDialog>(places_.passwordDialog, mainWindow_);
          connect(dialog.get(), &PasswordDialog::opened, this, &CostTableGate::openEditor);
          return dialog;
      }),
      form4_([this] {
          // Creating the editor loads it: it reads the file now.
          auto editor = std::make_unique<CostTableEditor>(places_.editor, mainWindow_);
          connect(editor.get(), &CostTableEditor::saved, this, &CostTableGate::saved);
          return editor;
      })
{
}

void CostTableGate::openPasswordDialog() { form3_.show(); }

void CostTableGate::openEditor()
{
    // An editor already open comes to the front with its unsaved edits.
    form4_.show();
    if (PasswordDialog* dialog = form3_.ifExists())
        dialog->close();
}

} // namespace costtable
