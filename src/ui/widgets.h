#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace ui {

// A push button whose caption wraps onto further lines when it is wider than
// the button, as the windows' narrow buttons ("大画面表示") need.
class Button : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A frame: an etched border with its caption on the top line. Its controls
// are placed from the frame's own top-left corner.
class Frame : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A label that keeps its box and draws its text whole inside it and inside
// its window: a text too wide (or too tall) is drawn in a smaller size of the
// label's font, down to three quarters of it; a one-line text that does not
// fit even then is cut with "…", and its tooltip shows it whole. A label
// that wraps its text does so where one line is not enough. The ink is kept
// off the box's edges (the substitute faces stand taller than the ones the
// layouts were drawn up in).
class FittingLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr double smallestScale = 0.75;

    explicit FittingLabel(const QString& text, QWidget* parent = nullptr);

    // How the text is drawn now: its font, the text itself (cut with "…"
    // when it does not fit) and where its baseline starts, or the box its
    // lines fill when it is wrapped.
    struct Drawn {
        QFont font;
        QString text;
        QPoint baseline;
        QRect block;
        bool cut = false;
    };
    Drawn drawn() const;
    // The part of the box its text may use: inside the border and the margin,
    // and inside its window's client area.
    QRect textArea() const;

    // A sibling label whose box reaches under this one's: where its text's
    // ink lies below this box, this text stays above that ink with a row
    // of pixels between them, drawn smaller if need be. Its text changes
    // repaint this one.
    void keepAbove(FittingLabel* lower);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<FittingLabel> lower_;
    QString lowerText_;
};

// A count box: a one-line text box whose text keeps its font size while it
// fits and is drawn smaller, down to three quarters, when it does not (a
// count of four digits shows whole); a longer text scrolls as in any text
// box. Its inner margins are narrower than a standard text box's.
class CountBox : public QLineEdit {
    Q_OBJECT
public:
    explicit CountBox(const QString& text, QWidget* parent = nullptr);

    // The font the box was given; font() is what its text is drawn in now.
    QFont askedFont() const { return asked_; }
    void setAskedFont(const QFont& font);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitText();
    int textWidth() const;

    QFont asked_;
};

// The font a control was given: a count box's own, otherwise its font.
QFont askedFont(const QWidget* widget);

} // namespace ui
