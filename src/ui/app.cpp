#include "ui/app.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>

#include <array>
#include <cmath>

namespace ui {

namespace {

// A face of the windows and the installed faces that stand in for it, for
// regular and for bold texts. The IPA faces have no bold weight, and Qt
// draws no synthetic bold above 64 pixels, so bold goes to Noto CJK.
struct StandIn {
    const QString& face;
    QStringList regular;
    QStringList bold;
};

const QString ipaPGothic = QStringLiteral("IPAPGothic");
const QString ipaGothic = QStringLiteral("IPAGothic");
const QString ipaPMincho = QStringLiteral("IPAPMincho");
const QString ipaMincho = QStringLiteral("IPAMincho");
const QString notoSans = QStringLiteral("Noto Sans CJK JP");
const QString notoSansMono = QStringLiteral("Noto Sans Mono CJK JP");
const QString notoSerif = QStringLiteral("Noto Serif CJK JP");
const QString dejaVuSerif = QStringLiteral("DejaVu Serif");

// Proportional "Ｐ" faces to the proportional IPA faces, fixed-pitch ones to
// the fixed; rounded and pop gothics to the gothic, heavy mincho to the
// mincho. Naming Japanese faces keeps kanji in their Japanese forms even
// under a Chinese or English locale, where fontconfig's fallback may pick a
// Chinese face.
const std::array<StandIn, 10>& standIns()
{
    static const std::array<StandIn, 10> table{{
        {face::pGothic, {ipaPGothic, notoSans, ipaGothic}, {notoSans, ipaPGothic}},
        {face::gothic, {ipaGothic, notoSansMono, ipaPGothic}, {notoSansMono, notoSans, ipaGothic}},
        {face::uiGothic, {ipaPGothic, notoSans, ipaGothic}, {notoSans, ipaPGothic}},
        {face::roundGothic, {ipaPGothic, notoSans, ipaGothic}, {notoSans, ipaPGothic}},
        {face::popGothic, {ipaPGothic, notoSans, ipaGothic}, {notoSans, ipaPGothic}},
        {face::pMincho, {ipaPMincho, notoSerif, ipaMincho}, {notoSerif, ipaPMincho}},
        {face::mincho, {ipaMincho, notoSerif, ipaPMincho}, {notoSerif, ipaMincho}},
        {face::heavyMincho, {ipaMincho, notoSerif, ipaPMincho}, {notoSerif, ipaMincho}},
        {face::simSun, {ipaMincho, notoSerif, ipaPMincho}, {notoSerif, ipaMincho}},
        {face::westernSerif, {dejaVuSerif, ipaPMincho}, {dejaVuSerif, notoSerif}},
    }};
    return table;
}

// Substitution goes by family name alone, so a bold text asks for a family
// of its own: the face's name with this mark, mapped to the bold stand-ins.
const QString boldMark = QStringLiteral(" （太字）");

QString boldFamily(const QString& face) { return face + boldMark; }

// Fusion, but password boxes show "*" for every character, at once.
class MiltoaStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    // Fusion's own palette follows the desktop's theme (dark under a dark
    // theme); the windows keep their light one.
    QPalette standardPalette() const override { return lightPalette(); }
};

} // namespace

void installFontSubstitutes()
{
    for (const StandIn& standIn : standIns()) {
        QFont::insertSubstitutions(standIn.face, standIn.regular);
        QFont::insertSubstitutions(boldFamily(standIn.face), standIn.bold);
    }
}

QFont font(const QString& face, double points, bool bold, bool italic)
{
    QFont f(bold ? boldFamily(face) : face);
    f.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

QString faceName(const QFont& font)
{
    QString family = font.family();
    if (family.endsWith(boldMark))
        family.chop(boldMark.size());
    return family;
}

double pointSize(const QFont& f)
{
    if (f.pixelSize() > 0)
        return f.pixelSize() * 72.0 / 96.0;
    return f.pointSizeF();
}

QPalette lightPalette()
{
    // Qt's Fusion light palette, as its standard palette is where no desktop
    // theme changes it. Per role: active, disabled, inactive.
    struct RoleColours {
        QPalette::ColorRole role;
        QRgb active, disabled, inactive;
    };
    static constexpr RoleColours colours[] = {
        {QPalette::WindowText, 0xff000000, 0xffbebebe, 0xff000000},
        {QPalette::Button, 0xffefefef, 0xffefefef, 0xffefefef},
        {QPalette::Light, 0xffffffff, 0xffffffff, 0xffffffff},
        {QPalette::Midlight, 0xffcacaca, 0xffcacaca, 0xffcacaca},
        {QPalette::Dark, 0xff9f9f9f, 0xffbebebe, 0xff9f9f9f},
        {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8, 0xffb8b8b8},
        {QPalette::Text, 0xff000000, 0xffbebebe, 0xff000000},
        {QPalette::BrightText, 0xffffffff, 0xffffffff, 0xffffffff},
        {QPalette::ButtonText, 0xff000000, 0xffbebebe, 0xff000000},
        {QPalette::Base, 0xffffffff, 0xffefefef, 0xffffffff},
        {QPalette::Window, 0xffefefef, 0xffefefef, 0xffefefef},
        {QPalette::Shadow, 0xff767676, 0xffb1b1b1, 0xff767676},
        {QPalette::Highlight, 0xff308cc6, 0xff919191, 0xff308cc6},
        {QPalette::HighlightedText, 0xffffffff, 0xffffffff, 0xffffffff},
        {QPalette::Link, 0xff0000ff, 0xff0000ff, 0xff0000ff},
        {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff, 0xffff00ff},
        {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7, 0xfff7f7f7},
        {QPalette::NoRole, 0xff000000, 0xff000000, 0xff000000},
        {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc, 0xffffffdc},
        {QPalette::ToolTipText, 0xff000000, 0xff000000, 0xff000000},
        {QPalette::PlaceholderText, 0x80000000, 0x80000000, 0x80000000},
    };
    QPalette palette;
    for (const RoleColours& c : colours) {
        palette.setColor(QPalette::Active, c.role, QColor::fromRgba(c.active));
        palette.setColor(QPalette::Disabled, c.role, QColor::fromRgba(c.disabled));
        palette.setColor(QPalette::Inactive, c.role, QColor::fromRgba(c.inactive));
    }
    return palette;
}

namespace {

QIcon iconSet(const QString& name)
{
    QIcon icon;
    for (int size : {24, 48, 256})
        icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size), QSize(size, size));
    return icon;
}

} // namespace

QIcon mainIcon() { return iconSet(QStringLiteral("org.miltoa.Miltoa")); }

QIcon editorIcon() { return iconSet(QStringLiteral("org.miltoa.Miltoa.Editor")); }

void prepareApplication()
{
    // A platform theme (GTK, qt6ct) would otherwise set its palette, fonts
    // and style sheets on the application after it starts.
    QApplication::setDesktopSettingsAware(false);
}

void setUpApplication(QApplication& app)
{
    installFontSubstitutes();
    // One look on every desktop: Fusion with its light colours, so that the
    // white cost panel never gets light text from a dark desktop theme.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        auto* style = new MiltoaStyle(fusion);
        QApplication::setStyle(style);
    }
    QApplication::setPalette(lightPalette());
    app.setStyleSheet(QString());
    // The windows' default font, where a window names none of its own.
    QApplication::setFont(font(face::uiGothic, 9));
    QApplication::setWindowIcon(mainIcon());
}

} // namespace ui
