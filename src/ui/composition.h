#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

namespace ui {

// A window's composition as drawn up, drawn at one factor as a whole: every
// control's box and font, texts at the scaled size, the composition centred
// in the window. At factor 1 every box and font is exactly as drawn up.
//
// Every such window is made smaller, composition and all, where it would
// not fit its screen (fitInto, from the window's placement). A window that
// follows its size (the large display) also grows with it, by the largest
// factor that fits, when it is resized, maximised or full screen. Made once
// the window's controls are all in place.
class Composition : public QObject {
public:
    enum class Size {
        Fixed,  // drawn at the factor it is fitted to; resizing moves nothing
        Follow, // drawn at the largest factor that fits the window's size
    };

    Composition(QWidget* window, Size size);

    // The composition of a window, if it has one.
    static Composition* of(const QWidget* window);

    // The factor the composition is drawn at now (1 as drawn up).
    double factor() const { return factor_; }
    QSize drawnUp() const { return drawnUp_; }

    // Makes the window's client area no larger than room, the composition
    // smaller by the one factor that makes it fit; a window that fits is
    // left as drawn up. A fixed-size window keeps a fixed size.
    void fitInto(QSize room);

    // The largest factor at which a composition drawn up at drawnUp fits
    // area.
    static double factorFor(QSize drawnUp, QSize area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Part {
        QPointer<QWidget> widget;
        QRect box;
        QFont font;
        bool ownFont = false;  // a font of its own, not its parent's
        bool topLevel = false; // placed in the window itself, not in a frame
    };

    void apply(double factor);

    QWidget* window_;
    Size size_;
    QSize drawnUp_;
    QSize minimum_;
    QSize maximum_;
    QList<Part> parts_;
    double factor_ = 1.0;
    double fitted_ = 1.0;
    bool scaled_ = false;
};

} // namespace ui
