#include "ui/app.h"

#include <QApplication>
#include <QProxyStyle>
#include <QFontDatabase>
#include <QStyle>
#include <QStyleFactory>

#include <cmath>

namespace ui {

namespace {

const QStringList gothic{QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic")};
const QStringList gothicFixed{QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAPGothic")};
const QStringList mincho{QStringLiteral("IPAPMincho"), QStringLiteral("Noto Serif CJK JP"), QStringLiteral("IPAMincho")};
const QStringList minchoFixed{QStringLiteral("IPAMincho"), QStringLiteral("Noto Serif CJK JP"), QStringLiteral("IPAPMincho")};
const QStringList westernSerif{QStringLiteral("DejaVu Serif"), QStringLiteral("IPAPMincho")};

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
};

} // namespace

void installFontSubstitutes()
{
    // Proportional "Ｐ" faces to the proportional IPA faces, fixed-pitch ones
    // to the fixed; rounded and pop gothics to the gothic, heavy mincho to the
    // mincho. Naming Japanese faces keeps kanji in their Japanese forms even
    // under a Chinese or English locale, where fontconfig's fallback may pick
    // a Chinese face.
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), gothic);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), gothicFixed);
    QFont::insertSubstitutions(QStringLiteral("MS UI Gothic"), gothic);
    QFont::insertSubstitutions(QStringLiteral("ＡＲＰ丸ゴシック体Ｍ"), gothic);
    QFont::insertSubstitutions(QStringLiteral("HG創英角ﾎﾟｯﾌﾟ体"), gothic);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"), mincho);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"), minchoFixed);
    QFont::insertSubstitutions(QStringLiteral("HG明朝E"), minchoFixed);
    QFont::insertSubstitutions(QStringLiteral("@SimSun"), minchoFixed);
    QFont::insertSubstitutions(QStringLiteral("Californian FB"), westernSerif);
}

QFont font(const QString& face, double points, bool bold, bool italic)
{
    QFont f(face);
    f.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

double pointSize(const QFont& f)
{
    if (f.pixelSize() > 0)
        return f.pixelSize() * 72.0 / 96.0;
    return f.pointSizeF();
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

void setUpApplication(QApplication& app)
{
    installFontSubstitutes();
    // One look on every desktop: Fusion with its light colours, so that the
    // white cost panel never gets light text from a dark desktop theme.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        auto* style = new MiltoaStyle(fusion);
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
    }
    // The windows' default font, where a window names none of its own.
    QApplication::setFont(font(QStringLiteral("MS UI Gothic"), 9));
    QApplication::setWindowIcon(mainIcon());
    Q_UNUSED(app);
}

} // namespace ui
