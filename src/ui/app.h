#pragma once

#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QString>

class QApplication;

namespace ui {

// Before the QApplication is made: the desktop's platform theme may set no
// colours, fonts or style sheets of its own on the programs' windows.
void prepareApplication();

// Style, colours and font faces, once per program before any window exists.
void setUpApplication(QApplication& app);

// The colours every window is drawn in, whatever the desktop's theme: Qt's
// Fusion light palette. The windows put fixed light backgrounds (the white
// cost panel, the orange count boxes) beside the palette's colours, so a dark
// palette would put light text on light ground.
QPalette lightPalette();

// The faces the windows are drawn up in (those of a Japanese Windows desktop).
namespace face {
inline const QString pGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString gothic = QStringLiteral("ＭＳ ゴシック");
inline const QString uiGothic = QStringLiteral("MS UI Gothic");
inline const QString roundGothic = QStringLiteral("ＡＲＰ丸ゴシック体Ｍ");
inline const QString popGothic = QStringLiteral("HG創英角ﾎﾟｯﾌﾟ体");
inline const QString pMincho = QStringLiteral("ＭＳ Ｐ明朝");
inline const QString mincho = QStringLiteral("ＭＳ 明朝");
inline const QString heavyMincho = QStringLiteral("HG明朝E");
inline const QString simSun = QStringLiteral("@SimSun");
inline const QString westernSerif = QStringLiteral("Californian FB");
} // namespace face

// The Japanese faces the windows are drawn up in, mapped to the installed
// faces that stand in for them (IPA fonts, else Noto CJK JP); see docs/fonts.md.
// Bold texts go to faces with a real bold weight.
void installFontSubstitutes();

// A font by face and point size. The size is kept in pixels at 96 dots per
// inch (9 pt = 12 px), so that a window looks the same whatever the screen's
// reported resolution; high-resolution screens scale it with the window.
QFont font(const QString& face, double points, bool bold = false, bool italic = false);

// The face a font was asked for ("ＭＳ Ｐゴシック"), bold or not.
QString faceName(const QFont& font);

// The point size a font was made with (14.25, 9).
double pointSize(const QFont& font);

// The program's main icon (main windows, the large display, the mini
// edition's windows) and the cost table editor's (password dialog, editor).
QIcon mainIcon();
QIcon editorIcon();

} // namespace ui
