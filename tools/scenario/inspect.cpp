/*
 * Turns one window and its named controls into the text lines that a scenario's dump and layout
 * commands print. namedControls collects each descendant object that has an objectName and whose
 * nearest widget belongs to this same window, skips names starting with qt_ or _q_, and orders the
 * rest by code point. dumpWindow and layoutWindow walk that list, and control looks names up in
 * it. Values take fixed forms: flags as 1 or 0, colours as upper-case #RRGGBB, boxes in twips, and
 * texts as JSON strings.
 */
#include "tools/scenario/inspect.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "ui/app.h"
#include "ui/shape.h"
#include "ui/twips.h"
#include "ui/widgets.h"

namespace scenario {

namespace {

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// QColor::name with HexRgb gives lower-case #rrggbb and drops alpha, so #ff8000 is written
// #FF8000.
QString colour(const QColor& c) { return c.name(QColor::HexRgb).toUpper(); }

// A control's box in twips, in its container's client area (or the screen's,
// for a window).
QString geometry(const QWidget* widget)
{
    // The four values are x, y, width and height, each converted by ui::twips and joined by commas
    // with no spaces.
    const QRect r = widget->geometry();
    return QStringLiteral("%1,%2,%3,%4")
        .arg(ui::twips(r.x()))
        .arg(ui::twips(r.y()))
        .arg(ui::twips(r.width()))
        .arg(ui::twips(r.height()));
}

// Only the horizontal part is read, and right is tested before centre, so a value carrying both
// reads right; AlignLeft, AlignJustify or no horizontal flag all read left.
QString alignment(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    return QStringLiteral("left");
}

// Face as a JSON string, then the point size with up to six significant digits ('g', so 10.0 gives
// 10 and 8.25 gives 8.25), then bold or regular, with ",italic" appended only for italic fonts;
// for example "Sans",10,bold,italic.
QString fontText(const QFont& font)
{
    QString text = jsonString(ui::faceName(font)) + u',' + QString::number(ui::pointSize(font), 'g', 6) + u','
                   + (font.bold() ? QStringLiteral("bold") : QStringLiteral("regular"));
    if (font.italic())
        text += QStringLiteral(",italic");
    return text;
}

// Starts at the object itself and climbs parents to the first QWidget, then returns that widget's
// top-level window; a QTimer therefore belongs to the window of the widget that parents it, and an
// object with no widget above it gives nullptr.
QWidget* owningWindow(QObject* object)
{
    for (QObject* o = object; o; o = o->parent())
        if (auto* widget = qobject_cast<QWidget*>(o))
            return widget->window();
    return nullptr;
}

// isVisibleTo the window ignores whether the window itself is shown, so a control can read shown=1
// while its window is hidden; it reads 0 when the control or any parent below the window is
// hidden.
bool shownInWindow(const QWidget* widget) { return widget->isVisibleTo(widget->window()); }

QString ucs4Key(const QString& s)
{
    // Sort keys by code point: UTF-16 order differs above the surrogates.
    QString key;
    // Each code point becomes eight hex digits, so plain string comparison of keys follows code
    // point order; "Ab" becomes 0000004100000062, and a name that is a prefix of another sorts
    // first.
    for (char32_t c : s.toUcs4())
        key += QString::asprintf("%08x", unsigned(c));
    return key;
}

} // namespace

QString jsonString(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QString::asprintf("\\u%04X", unsigned(c.unicode()));
            else
                out += c;
        }
    }
    return out + u'"';
}

QList<QObject*> namedControls(QWidget* window)
{
    // Each object is paired with its code-point key so that the sort compares keys, not QString's
    // UTF-16 order.
    QList<QPair<QString, QObject*>> named;
    for (QObject* object : window->findChildren<QObject*>()) {
        const QString name = object->objectName();
        if (name.isEmpty())
            continue;
        // A child widget that is itself a window owns its own subtree, so its controls are
        // reported under that window and not under this one.
        if (owningWindow(object) != window)
            continue; // part of another window, such as a notice
        if (name.startsWith(QLatin1String("qt_")) || name.startsWith(QLatin1String("_q_")))
            continue; // Qt's own parts
        named.append({ucs4Key(name), object});
    }
    // stable_sort keeps findChildren order among equal names, so duplicates come out in the same
    // order every time and control() returns the first of them.
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QObject*> objects;
    objects.reserve(named.size());
    for (const auto& entry : named)
        objects << entry.second;
    return objects;
}

// Rebuilds and scans the sorted list on each call, so with duplicate names the first in that order
// is the one returned.
QObject* control(QWidget* window, const QString& name)
{
    for (QObject* object : namedControls(window))
        if (object->objectName() == name)
            return object;
    return nullptr;
}

// A null window gives a single exists=0 line; otherwise one window line is followed by one line
// per named control, in namedControls order, headed Window.control.
QStringList dumpWindow(const QString& name, QWidget* window)
{
    if (!window)
        return {name + QStringLiteral(" exists=0")};
    QStringList lines;
    lines << QStringLiteral("%1 exists=1 shown=%2 minimized=%3 title=%4 bg=%5")
                 .arg(name, flag(window->isVisible()), flag(window->isMinimized()), jsonString(window->windowTitle()),
                      colour(window->palette().color(window->backgroundRole())));
    for (QObject* object : namedControls(window)) {
        const QString head = name + u'.' + object->objectName();
        // Timers are not widgets, so they are matched before the widget cast below.
        if (auto* timer = qobject_cast<QTimer*>(object)) {
            // The meter's timer state: the runner's own timer never runs.
            const QVariant running = window->property("timerRunning");
            // When the window sets a timerRunning property, that value is reported in place of
            // QTimer::isActive.
            lines << head + QStringLiteral(" kind=timer running=")
                         + flag(running.isValid() ? running.toBool() : timer->isActive());
            continue;
        }
        auto* widget = qobject_cast<QWidget*>(object);
        // Named objects that are neither timers nor widgets, such as actions or layouts, produce
        // no line.
        if (!widget)
            continue;
        const QString common =
            QStringLiteral(" shown=%1 enabled=%2").arg(flag(shownInWindow(widget)), flag(widget->isEnabled()));
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // Without autoFillBackground the palette background is not painted, so the label
            // reports bg=none rather than a colour.
            const QString bg = label->autoFillBackground() ? colour(label->palette().color(label->backgroundRole()))
                                                           : QStringLiteral("none");
            lines << head + QStringLiteral(" kind=label text=") + jsonString(label->text()) + common
                         + QStringLiteral(" bg=") + bg + QStringLiteral(" fg=")
                         + colour(label->palette().color(label->foregroundRole()));
        } else if (auto* option = qobject_cast<QRadioButton*>(widget)) {
            lines << head + QStringLiteral(" kind=option text=") + jsonString(option->text()) + common
                         + QStringLiteral(" checked=") + flag(option->isChecked());
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            lines << head + QStringLiteral(" kind=button text=") + jsonString(button->text()) + common;
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            lines << head + QStringLiteral(" kind=edit text=") + jsonString(edit->text()) + common;
        } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
            lines << head + QStringLiteral(" kind=frame text=") + jsonString(frame->title()) + common;
        } else if (auto* shape = qobject_cast<ui::Shape*>(widget)) {
            // A shape line has no text and no enabled flag; its colour comes from fillColour, not
            // from the palette.
            lines << head + QStringLiteral(" kind=shape shown=") + flag(shownInWindow(shape)) + QStringLiteral(" bg=")
                         + colour(shape->fillColour());
        }
    }
    return lines;
}

QStringList layoutWindow(const QString& name, QWidget* window)
{
    if (!window)
        return {name + QStringLiteral(" exists=0")};
    // The border comes from the window's border property if set, else tool for Qt::Tool, else
    // fixed when the minimum size equals the maximum, else sizable. Without CustomizeWindowHint
    // the boxes are defaults: a tool window has no minimise or maximise box, a fixed window has no
    // maximise box, and close is always shown. A plain Qt::Tool window reads border=tool minbox=0
    // maxbox=0 closebox=1 taskbar=0.
    const Qt::WindowFlags flags = window->windowFlags();
    // Masking isolates the window type, so extra hint bits do not stop a tool window from
    // matching.
    const bool tool = (flags & Qt::WindowType_Mask) == Qt::Tool;
    const bool custom = flags & Qt::CustomizeWindowHint;
    const bool fixed = window->minimumSize() == window->maximumSize();
    // A window may say which border it stands for where Qt's window types do
    // not tell it (the mini bar: a tool window's border, with a taskbar entry).
    const QVariant declared = window->property("border");
    const QString border = declared.isValid() ? declared.toString()
                           : tool             ? QStringLiteral("tool")
                           : fixed            ? QStringLiteral("fixed")
                                              : QStringLiteral("sizable");
    const bool minBox = custom ? bool(flags & Qt::WindowMinimizeButtonHint) : !tool;
    const bool maxBox = custom ? bool(flags & Qt::WindowMaximizeButtonHint) : !tool && !fixed;
    const bool closeBox = custom ? bool(flags & Qt::WindowCloseButtonHint) : true;

    QStringList lines;
    lines << QStringLiteral("%1 geom=%2 border=%3 minbox=%4 maxbox=%5 closebox=%6 topmost=%7 taskbar=%8")
                 .arg(name, geometry(window), border, flag(minBox), flag(maxBox), flag(closeBox),
                      flag(flags & Qt::WindowStaysOnTopHint), flag(!tool));
    for (QObject* object : namedControls(window)) {
        const QString head = name + u'.' + object->objectName();
        if (auto* timer = qobject_cast<QTimer*>(object)) {
            // The interval is QTimer's, in milliseconds.
            lines << head + QStringLiteral(" interval=") + QString::number(timer->interval());
            continue;
        }
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget)
            continue;
        QString line = head + QStringLiteral(" geom=") + geometry(widget);
        // Shapes carry no font or text, so they report only their box.
        if (qobject_cast<ui::Shape*>(widget)) {
            lines << line;
            continue;
        }
        // Labels and edits report their horizontal alignment and push buttons always report
        // center; any other widget gets no align field.
        line += QStringLiteral(" font=") + fontText(ui::askedFont(widget));
        if (auto* label = qobject_cast<QLabel*>(widget))
            line += QStringLiteral(" align=") + alignment(label->alignment());
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            line += QStringLiteral(" align=") + alignment(edit->alignment());
        else if (qobject_cast<QPushButton*>(widget))
            line += QStringLiteral(" align=center");
        lines << line;
    }
    return lines;
}

} // namespace scenario
