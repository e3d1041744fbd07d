/*
 * Makes and recognises the temporary names a whole-file save writes under: the target's name, a
 * dot and six random letters or digits from kLetters.
 */
#include "base/file_access.h"
#include "base/file_access_detail.h"

#include <QRandomGenerator>

namespace base {

namespace {

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr qsizetype kRandomLetters = 6;

bool isLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

} // namespace

QString temporaryNameFor(const QString& target)
{
    QString name = target + u'.';
    for (qsizetype i = 0; i < kRandomLetters; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return name;
}

bool isSaveTemporaryOf(const QString& name, const QString& fileName)
{
    // For "a.csv" only a 12-character name, "a.csv." followed by six ASCII letters or digits,
    // passes.
    if (name.size() != fileName.size() + 1 + kRandomLetters || !name.startsWith(fileName)
        || name.at(fileName.size()) != u'.')
        return false;
    for (qsizetype i = fileName.size() + 1; i < name.size(); ++i)
        if (!isLetterOrDigit(name.at(i)))
            return false;
    return true;
}

} // namespace base
