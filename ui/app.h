#pragma once

#include <QFont>
#include <QIcon>
#include <QString>

class QApplication;

namespace ui {

// Style, colours and font faces, once per program before any window exists.
void setUpApplication(QApplication& app);

// The Japanese faces the windows are drawn up in, mapped to the installed
// faces that stand in for them (IPA fonts, else Noto CJK JP); see the README.
void installFontSubstitutes();

// A font by face and point size. The size is kept in pixels at 96 dots per
// inch (9 pt = 12 px), so that a window looks the same whatever the screen's
// reported resolution; high-resolution screens scale it with the window.
QFont font(const QString& face, double points, bool bold = false, bool italic = false);

// The point size a font was made with (14.25, 9).
double pointSize(const QFont& font);

// The program's main icon (main windows, the large display, the mini
// edition's windows) and the cost table editor's (password dialog, editor).
QIcon mainIcon();
QIcon editorIcon();

} // namespace ui
