#include "base/text.h"

#include <cstring>

namespace base {

QString shortenedForMessage(QString text, qsizetype max)
{
    if (text.size() > max)
        text = text.left(max) + u'…';
    return text;
}

bool isUtf8(std::string_view bytes, const std::function<void(char32_t)>& each)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        int length = 1;
        char32_t code = c;
        char32_t smallest = 0;
        if (c < 0x80) {
            // one byte
        } else if ((c & 0xE0) == 0xC0) {
            length = 2, code = c & 0x1F, smallest = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, code = c & 0x0F, smallest = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, code = c & 0x07, smallest = 0x10000;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // Over-long forms, surrogates and code points past U+10FFFF.
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        if (each)
            each(code);
        p += length;
    }
    return true;
}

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
