#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

namespace ui {

// A window's composition as drawn up, scaled as one when the window is made
// larger (resized, maximised, full screen): every control's box and font by
// the largest factor that fits the window, centred in it, texts drawn at the
// scaled size. At its drawn-up size, every box and font is exactly as drawn
// up. Made once the window's controls are all in place.
class Composition : public QObject {
public:
    explicit Composition(QWidget* window);

    // The factor the composition is drawn at now (1 at the drawn-up size).
    double factor() const { return factor_; }

    // The factor and the offset of the composition in a client area of this
    // size, for a composition drawn up at drawnUp.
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

    void apply();

    QWidget* window_;
    QSize drawnUp_;
    QList<Part> parts_;
    double factor_ = 1.0;
    bool scaled_ = false;
};

} // namespace ui
