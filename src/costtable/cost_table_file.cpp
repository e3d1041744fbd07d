#include "costtable/cost_table_file.h"

#include "costtable/cp932.h"
#include "base/file_access.h"
#include "base/locations.h"
#include "base/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

namespace costtable {

using base::ErrorKind;
using base::FileBytes;
using base::Install;
using base::Problem;
using base::Result;
namespace {

constexpr int kItems = 2 * meter::gradeCount;

// ---------------------------------------------------------------- messages

QString shownPath(const QString& path) { return QDir::toNativeSeparators(path); }

// Item text as shown inside 「」 in a message: decoded when possible, and
// shortened so a huge item does not swamp the message.
QString shownText(std::string_view bytes)
{
    if (auto decoded = decodeCp932(bytes))
        return base::shortenedForMessage(QString::fromStdU16String(*decoded));
    return base::shortenedForMessage(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
}

Problem readError(ErrorKind kind, std::optional<meter::Grade> grade, const QString& path, const QString& detail)
{
    return {kind, grade ? std::optional<int>(grade->number()) : std::nullopt,
            QStringLiteral("コスト表ファイル「%1」を読み込めません。%2").arg(shownPath(path), detail)};
}

Problem writeError(ErrorKind kind, std::optional<meter::Grade> grade, const QString& path, const QString& detail)
{
    return {kind, grade ? std::optional<int>(grade->number()) : std::nullopt,
            QStringLiteral("コスト表ファイル「%1」に保存できません。%2").arg(shownPath(path), detail)};
}

// ---------------------------------------------------------------- reading

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

struct Item {
    std::string_view text; // between the quotes, or the bare text without surrounding blanks
    bool quoted = false;
    bool endsAtEnd = false; // a bare item that ran into the end of the data
};

// Splits the data into at most 18 items. Code page 932 never uses the bytes
// of ',', '"', CR, LF, space or tab inside a double-byte character, so the
// split can work on raw bytes.
std::vector<Item> splitItems(std::string_view data)
{
    std::vector<Item> items;
    const std::size_t n = data.size();
    std::size_t p = 0;
    while (items.size() < std::size_t(kItems)) {
        // Blanks and line ends in front of an item belong to no item: a line
        // end right after a separator or another line end is not an item.
        while (p < n && (isBlank(data[p]) || isLineEnd(data[p])))
            ++p;
        if (p >= n)
            break;

        Item item;
        if (data[p] == '"') {
            const std::size_t close = data.find('"', p + 1);
            if (close == std::string_view::npos)
                break; // an unclosed quote runs to the end: no further items
            item.text = data.substr(p + 1, close - p - 1);
            item.quoted = true;
            // Whatever stands between the closing quote and the separator
            // is ignored.
            p = close + 1;
            while (p < n && data[p] != ',' && !isLineEnd(data[p]))
                ++p;
        } else {
            const std::size_t start = p;
            while (p < n && data[p] != ',' && !isLineEnd(data[p]))
                ++p;
            item.text = trimBlanks(data.substr(start, p - start));
            item.endsAtEnd = p >= n;
        }
        if (p < n && data[p] == ',')
            ++p; // a line end is left for the skip at the top of the loop
        items.push_back(item);
    }
    return items;
}

enum class CostParse { Ok, NotInteger, OutOfRange };

CostParse parseCost(const Item& item, std::int32_t* value)
{
    if (item.quoted)
        return CostParse::NotInteger;
    std::string_view s = item.text;
    const bool negative = !s.empty() && s.front() == '-';
    if (negative)
        s.remove_prefix(1);
    if (s.empty())
        return CostParse::NotInteger;
    // 2147483648 is the magnitude of the smallest value; anything above it
    // is out of range whatever the sign, so accumulation stops there.
    constexpr std::int64_t kLimit = std::int64_t(1) << 31;
    std::int64_t magnitude = 0;
    bool tooLarge = false;
    for (char c : s) {
        if (c < '0' || c > '9')
            return CostParse::NotInteger;
        if (!tooLarge) {
            magnitude = magnitude * 10 + (c - '0');
            tooLarge = magnitude > kLimit;
        }
    }
    if (tooLarge || (!negative && magnitude == kLimit))
        return CostParse::OutOfRange;
    *value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return CostParse::Ok;
}

// A table saved as UTF-8 by a hand or a tool: its bytes are all valid UTF-8
// and, read so, hold a kana or a kanji. A table in code page 932 reads so
// only where a kanji stands right before half-width katakana and every other
// byte happens to form UTF-8 too; half-width katakana alone (ﾃｨ is C3 A8,
// UTF-8 for è) never give a kana or kanji.
bool savedAsUtf8(std::string_view data)
{
    bool japanese = false;
    const bool utf8 = base::isUtf8(data, [&japanese](char32_t c) {
        japanese = japanese || (c >= 0x3040 && c <= 0x30FF) // hiragana, katakana
                   || (c >= 0x31F0 && c <= 0x31FF)          // katakana extensions
                   || (c >= 0xFF66 && c <= 0xFF9F)          // half-width katakana
                   || (c >= 0x3400 && c <= 0x4DBF)          // kanji, extension A
                   || (c >= 0x4E00 && c <= 0x9FFF)          // kanji
                   || (c >= 0xF900 && c <= 0xFAFF);         // compatibility kanji
    });
    return utf8 && japanese;
}

// truncated: data holds only the first kMaxReadBytes of a larger file.
Result<meter::CostTable> parseItems(std::string_view data, bool truncated, const QString& path)
{
    if (savedAsUtf8(data))
        return readError(
            ErrorKind::WrongEncoding, std::nullopt, path,
            QStringLiteral("UTF-8 で保存されています。コードページ 932（シフト JIS）で保存し直してください%1。")
                .arg(base::platformAdvice().convertToCp932));

    std::vector<Item> items = splitItems(data);
    // A bare last item that ran into the cut may be incomplete.
    if (truncated && !items.empty() && items.back().endsAtEnd)
        items.pop_back();

    if (items.size() < std::size_t(kItems)) {
        const QString count = QString::number(items.size());
        return readError(
            ErrorKind::TooFewItems, std::nullopt, path,
            truncated ? QStringLiteral("項目が 18 個必要ですが、先頭 16 MiB の中に %1 個しかありません。").arg(count)
                      : QStringLiteral("項目が 18 個必要ですが、%1 個しかありません。").arg(count));
    }

    meter::CostTable table;
    // Items 1-9 are the titles of grades 9..1, items 10-18 their costs.
    const auto fileOrder = meter::Grade::descending();
    for (std::size_t i = 0; i < fileOrder.size(); ++i) {
        const meter::Grade grade = fileOrder[i];
        auto title = decodeCp932(items[i].text);
        if (!title)
            return readError(
                ErrorKind::BadTitleBytes, grade, path,
                QStringLiteral("Grade %1 の役職名にコードページ 932（シフト JIS）として読めないバイトがあります。")
                    .arg(grade.number()));
        table.title(grade) = std::move(*title);
    }
    for (std::size_t i = 0; i < fileOrder.size(); ++i) {
        const meter::Grade grade = fileOrder[i];
        const Item& item = items[fileOrder.size() + i];
        switch (parseCost(item, &table.cost(grade))) {
        case CostParse::Ok:
            break;
        case CostParse::NotInteger: {
            const QString shown = item.quoted ? u'"' + shownText(item.text) + u'"' : shownText(item.text);
            return readError(ErrorKind::BadCost, grade, path,
                             shown.isEmpty() ? QStringLiteral("Grade %1 の人件費が空です。").arg(grade.number())
                                             : QStringLiteral("Grade %1 の人件費「%2」が整数ではありません。")
                                                   .arg(QString::number(grade.number()), shown));
        }
        case CostParse::OutOfRange:
            return readError(ErrorKind::CostOutOfRange, grade, path,
                             QStringLiteral("Grade %1 の人件費「%2」が範囲（-2147483648～2147483647）を超えています。")
                                 .arg(QString::number(grade.number()), shownText(item.text)));
        }
    }
    return table;
}

} // namespace

// ---------------------------------------------------------------- public

Result<meter::CostTable> parseCostTable(QByteArrayView bytes, const QString& pathForMessages)
{
    return parseItems(std::string_view(bytes.data(), std::size_t(bytes.size())), false, pathForMessages);
}

Result<meter::CostTable> CostTableFile::read() const
{
    const Result<FileBytes> file = base::readRegularFile(path_, kMaxReadBytes);
    if (!file.ok())
        return readError(ErrorKind::CannotOpen, std::nullopt, path_, file.problem().message);
    const QByteArray& data = file.value().bytes;
    return parseItems(std::string_view(data.constData(), std::size_t(data.size())), file.value().truncated, path_);
}

std::optional<QByteArray> CostTableFile::bytesNow() const
{
    const Result<FileBytes> file = base::readRegularFile(path_, kMaxReadBytes);
    if (!file.ok())
        return std::nullopt;
    return file.value().bytes;
}

Result<void> CostTableFile::checkProtected() const
{
    const std::optional<base::FileOwner> owner = base::ownerOf(path_);
    if (!owner)
        return {};
    const Result<void> own = base::checkOwnFile(path_, *owner);
    if (own.ok())
        return {};
    return Problem{ErrorKind::Untrusted, std::nullopt,
                   QStringLiteral("コスト表ファイルを読み込みましたが、ほかの人が書き換えられるかもしれません。%1")
                       .arg(own.problem().message)};
}

Result<QByteArray> formatCostTable(const meter::CostTable& table, const QString& pathForMessages)
{
    QByteArray out;
    out.reserve(kItems * 16);
    for (meter::Grade grade : meter::Grade::descending()) {
        const std::u16string& title = table.title(grade);
        const QString shownTitle = QString::fromStdU16String(title);
        if (title.find(u'"') != std::u16string::npos)
            return writeError(ErrorKind::QuoteInTitle, grade, pathForMessages,
                              QStringLiteral("Grade %1 の役職名「%2」に「\"」は使えません。")
                                  .arg(QString::number(grade.number()), shownTitle));
        // Control characters (NUL, ESC, DEL …) have no place in a title; line
        // ends and tabs do (the file keeps them inside the quotes).
        for (char16_t c : title)
            if ((c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || (c >= 0x7F && c <= 0x9F))
                return writeError(ErrorKind::ControlInTitle, grade, pathForMessages,
                                  QStringLiteral("Grade %1 の役職名に制御文字（U+%2）は使えません。")
                                      .arg(grade.number())
                                      .arg(unsigned(c), 4, 16, QChar(u'0')));
        const Result<std::string> encoded = encodeCp932(title);
        if (!encoded.ok()) {
            const std::size_t badIndex = std::size_t(encoded.problem().position.value_or(0));
            // Show the whole character, both halves of a surrogate pair.
            qsizetype length = 1;
            if (QChar::isHighSurrogate(title[badIndex]) && badIndex + 1 < title.size()
                && QChar::isLowSurrogate(title[badIndex + 1]))
                length = 2;
            const QString badChar = shownTitle.mid(qsizetype(badIndex), length);
            return writeError(ErrorKind::CannotEncodeTitle, grade, pathForMessages,
                              QStringLiteral("Grade %1 の役職名「%2」に保存できない文字「%3」があります。")
                                  .arg(QString::number(grade.number()), shownTitle, badChar));
        }
        out += '"';
        out.append(encoded.value().data(), qsizetype(encoded.value().size()));
        out += "\",";
    }
    for (meter::Grade grade : meter::Grade::descending()) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, table.cost(grade)).ptr;
        out.append(digits, end - digits);
        out += grade.number() > 1 ? "," : "\r\n";
    }
    return out;
}

Result<void> CostTableFile::write(const meter::CostTable& table) const
{
    const Result<QByteArray> formatted = formatCostTable(table, path_);
    if (!formatted.ok())
        return formatted.problem();
    const QByteArray& bytes = formatted.value();
    // Nothing is replaced by a table the programs could not read back: one
    // past the reader's 16 MiB, or one the reader refuses.
    if (bytes.size() > kMaxReadBytes)
        return writeError(ErrorKind::Unreadable, std::nullopt, path_,
                          QStringLiteral("保存すると 16 MiB を超え、読み込めない表になります。"));
    const Result<meter::CostTable> readBack = parseCostTable(bytes, path_);
    if (!readBack.ok())
        return writeError(ErrorKind::Unreadable, std::nullopt, path_,
                          QStringLiteral("保存すると読み込めない表になります（%1）。").arg(readBack.problem().message));

    const Result<void> folder = base::makeFolders(QFileInfo(path_).absolutePath());
    if (!folder.ok())
        return writeError(ErrorKind::CannotWrite, std::nullopt, path_, folder.problem().message);
    // Whole or not at all, the old table untouched until the new one is on
    // disk. A file that replaces another keeps its permissions; a new one
    // (the old deleted while the editor was open, say) is its owner's
    // alone, whatever the umask.
    base::SaveRules rules;
    rules.permissions = base::NewFile::OwnerAlone;
    rules.keepPermissions = true;
    const Result<void> saved = base::saveWholeFile(path_, bytes, rules);
    if (!saved.ok())
        return writeError(ErrorKind::CannotWrite, std::nullopt, path_, saved.problem().message);
    return {};
}

QByteArray defaultCostTableBytes()
{
    QFile resource(QStringLiteral(":/costtable/default-dmr.txt"));
    if (!resource.open(QIODevice::ReadOnly))
        return {};
    return resource.readAll();
}

Result<Install> CostTableFile::installDefault() const
{
    const base::DefaultSources sources{
        officeFolders_,
        QStringLiteral("dmr.txt"),
        kMaxReadBytes,
        defaultCostTableBytes(),
        QStringLiteral("既定のコスト表をコスト表ファイル"),
        QStringLiteral("事務所のコスト表「%1」をコスト表ファイル"),
        QStringLiteral("事務所のコスト表"),
        true,
        QStringLiteral("代わりに既定のコスト表を使います。事務所のコスト表が直った後で「%1」を削除して"
                       "起動し直すと、事務所のコスト表がコピーされます。")};
    return base::installFirstCopy(path_, sources);
}

} // namespace costtable
