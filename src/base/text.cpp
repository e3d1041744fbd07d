/*
 * Small text helpers shared by the programs' messages and UTF-8 checks.
 */
#include "base/text.h"

#include <cstring>

namespace base {

QString shortenedForMessage(QString text, qsizetype max)
{
    // Counted in QString units: with max 40, a 41-unit text becomes its first 40 units plus "…".
    if (text.size() > max)
        text = text.left(max) + u'…';
    return text;
}

bool isUtf8(std::string_view bytes, const std::function<void(char32_t)>& each)
{
    // An empty std::function cannot be called, so a no-op takes its place.
    if (!each)
        return eachUtf8CodePoint(bytes, [](char32_t) {});
    return eachUtf8CodePoint(bytes, each);
}

// strerror's text is decoded from the local 8-bit encoding.
QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString shortWriteTakenBack()
{
    return QStringLiteral("一部しか書き込めませんでした（ディスクの空きかファイルの大きさの制限が足りません）。"
                          "書きかけの分は取り除きました。");
}

QString shortWriteLeft(const QString& why)
{
    return QStringLiteral("一部しか書き込めず、書きかけの分も取り除けませんでした（%1）。").arg(why);
}

} // namespace base
