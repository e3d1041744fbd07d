#pragma once

#include <QPoint>
#include <QRect>

#include <optional>

class QWidget;

namespace ui {

// Where a window's frame goes on the screen: where it was drawn up to go
// (wanted) when the whole frame fits in the available area; otherwise moved
// the least distance that makes it fit, a frame larger than the area going to
// the area's top-left corner (each way on its own). A frame so moved keeps
// off the avoided one (the program's main window) where some place can.
QRect fitFrame(const QRect& frame, const QRect& available);
// With avoidAlways, a frame that fits where it was to go keeps off the
// avoided one too (where nothing lets the user move a window away).
QRect placeFrame(const QRect& wanted, const QRect& available, const std::optional<QRect>& avoid = std::nullopt,
                 bool avoidAlways = false);

// The largest part of the available area that a window staying on top
// (onTop, its frame) leaves uncovered: below, above, right or left of it.
QRect roomBeside(const QRect& available, const QRect& onTop);

enum class Overlap { Allowed, AvoidMainWindow };

// Keeps a top-level window whole on the screen its main window is on (the
// main window itself, on the primary screen): from its first show, and again
// once the window manager's frame is known. A window with a composition
// (ui::Composition) that is larger than the screen is made smaller as a
// whole to fit; a window whose main window stays on top goes beside it. twipsTopLeft is its client area's
// place on that screen, in twips; without it, the place it was given when
// shown (a notice centred on its window). Where the window was not moved, it
// keeps its place; the user may move it afterwards as they like.
void keepOnScreen(QWidget* window, QWidget* mainWindow, std::optional<QPoint> twipsTopLeft,
                  Overlap overlap = Overlap::Allowed);

// Whether keepOnScreen watches the windows it is given from now on: it does
// unless turned off, before the windows are made, where no screen is looked
// at and the windows are to keep the places they were drawn up with (the
// scenario runner's offscreen platform, a fixed area of its own).
void setKeepingOnScreen(bool keep);

// Gives a top-level window its client area as drawn up (twips, from the
// screen's top-left corner) and keeps it on the screen as above. mainWindow is
// nullptr for the main window itself.
void placeWindow(QWidget* window, const QRect& twipsBox, QWidget* mainWindow,
                 Overlap overlap = Overlap::AvoidMainWindow);

} // namespace ui
