/*
 * Reads and writes miltoa.conf as raw bytes, one line at a time. forEachGeneralValue is the single
 * scanner behind all of it. iniValue stops at the first matching line, iniSwitch at the first
 * recognised yes or no, and writeUserSettings rewrites every matching line. Settings::read takes
 * the display keys from the user's file only, and takes record from the user's file, or else from
 * the first office folder that holds a file.
 */
#include "base/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "base/file_access.h"

namespace base {

namespace {

// A settings file is small; anything larger is not one of ours.
constexpr qint64 maxSettingsBytes = 64 * 1024;

// Calls found(line's index, value) for each line of [General] that sets
// key (keys before any section belong to [General]), until found says no more.
template <typename Found>
void forEachGeneralValue(const QList<QByteArray>& lines, const QByteArray& key, Found found)
{
    bool general = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The line is trimmed only for matching, so a line ending in '\r' still matches. The index
        // i handed to found refers to the untrimmed line.
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // The comparison is case-sensitive: any other header, "[general]" included, closes
            // [General] until "[General]" appears again.
            general = line == "[General]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // Only the first '=' splits the line, with both sides trimmed. "  record = no " gives key
        // "record" and value "no"; "a=b=c" gives value "b=c". A line with no '=' is skipped.
        if (general && equals >= 0 && line.left(equals).trimmed() == key && !found(i, line.mid(equals + 1).trimmed()))
            return;
    }
}

} // namespace

std::optional<QByteArray> iniValue(const QByteArray& ini, const QByteArray& key)
{
    std::optional<QByteArray> first;
    forEachGeneralValue(ini.split('\n'), key, [&first](qsizetype, const QByteArray& value) {
        first = value;
        // Returning false stops the scan, so the first line that sets the key wins, even when its
        // value is empty.
        return false;
    });
    return first;
}

std::optional<bool> iniSwitch(const QByteArray& ini, const QByteArray& key)
{
    // The first line that sets it to a yes or a no decides.
    std::optional<bool> decided;
    forEachGeneralValue(ini.split('\n'), key, [&decided](qsizetype, const QByteArray& given) {
        const QByteArray value = given.toLower();
        if (value == "false" || value == "0" || value == "no" || value == "off")
            decided = false;
        else if (value == "true" || value == "1" || value == "yes" || value == "on")
            decided = true;
        // A value that is neither yes nor no lets the scan go on, so "record=maybe" followed by
        // "record=off" gives false.
        return !decided;
    });
    return decided;
}

Settings Settings::read(const Locations& places)
{
    Settings settings;
    if (const Result<FileBytes> own = readRegularFile(places.settings(), maxSettingsBytes); own.ok()) {
        settings.largeDisplayScreen = QString::fromUtf8(
            iniValue(own.value().bytes, "largeDisplayScreen").value_or(QByteArray()));
        settings.largeDisplayMode = QString::fromUtf8(
            iniValue(own.value().bytes, "largeDisplayMode").value_or(QByteArray()));
        // Once the user's file decides record, the office files are never read, so they add no
        // problems.
        if (const std::optional<bool> record = iniSwitch(own.value().bytes, "record")) {
            settings.record = *record;
            return settings;
        }
    }
    for (const QString& folder : places.officeFolders) {
        const QString name = QStringLiteral("miltoa.conf");
        const Result<FileBytes> file = readOfficeFile(folder, name, maxSettingsBytes);
        if (!file.ok() && file.problem().kind == ErrorKind::Missing)
            continue;
        if (!file.ok()) {
            const QString shown = QDir::toNativeSeparators(folder + u'/' + name);
            settings.problems << (file.problem().kind == ErrorKind::Untrusted
                                      ? QStringLiteral("事務所の設定「%1」は使いません。%2")
                                      : QStringLiteral("事務所の設定「%1」を読み込めません。%2"))
                                     .arg(shown, file.problem().message);
            // A refused or unreadable office file ends the search: later folders are not tried,
            // and record keeps its default of true.
            break;
        }
        if (const std::optional<bool> record = iniSwitch(file.value().bytes, "record")) {
            settings.record = *record;
            // Only a decided record ends the search. A file with no recognised record value passes
            // on to the next folder.
            break;
        }
    }
    return settings;
}

Result<void> writeUserSettings(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& values)
{
    const QString shown = QDir::toNativeSeparators(path);
    QByteArray old;
    const Result<FileBytes> read = readRegularFile(path, maxSettingsBytes);
    if (read.ok()) {
        if (const Result<void> own = checkOwnFile(path, read.value().owner); !own.ok())
            return own.problem();
        // Rewriting a file that was read only in part would drop the unread end.
        if (read.value().truncated)
            return Problem{ErrorKind::CannotWrite, std::nullopt,
                           QStringLiteral("「%1」は設定ファイルとしては大きすぎます。").arg(shown)};
        old = read.value().bytes;
    } else if (read.problem().kind != ErrorKind::Missing) {
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("「%1」を読み込めません。%2").arg(shown, read.problem().message)};
    }

    // Each key replaced where [General] has it, or else put before the
    // first section; every other line stays byte for byte.
    QList<QByteArray> lines = old.isEmpty() ? QList<QByteArray>() : old.split('\n');
    // A trailing newline leaves an empty last item after the split. Dropping it keeps the final
    // line end from doubling once '\n' is appended.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the file's last line end
    // The line-end style is judged by the first line alone and applies only to inserted lines;
    // replaced lines keep their own '\r'.
    const bool crlf = !lines.isEmpty() && lines.first().endsWith('\r');
    QList<std::pair<QByteArray, QByteArray>> missing;
    for (const auto& [key, value] : values) {
        bool found = false;
        forEachGeneralValue(lines, key, [&](qsizetype at, const QByteArray&) {
            // Returning true keeps the scan going, so every duplicate in [General] takes the new
            // value. The value is written exactly as given.
            lines[at] = key + '=' + value + (lines.at(at).endsWith('\r') ? "\r" : "");
            found = true;
            return true;
        });
        if (!found)
            missing.append({key, value});
    }
    // New keys go just before the first section header, or at the end when there is none, in the
    // order of values.
    qsizetype at = 0;
    while (at < lines.size() && !lines.at(at).trimmed().startsWith('['))
        ++at;
    for (const auto& [key, value] : missing)
        lines.insert(at++, key + '=' + value + (crlf ? "\r" : ""));
    // Example: old "a=1\r\n[x]\r\n" with values {b,2} gives lines "a=1\r" and "[x]\r", crlf true,
    // b inserted at 1, result "a=1\r\nb=2\r\n[x]\r\n".
    const QByteArray bytes = lines.join('\n') + '\n';

    if (const Result<void> folder = makeFolders(QFileInfo(path).path()); !folder.ok())
        return folder.problem();
    // Whole or not at all, its owner's alone whatever the umask.
    if (const Result<void> saved = saveWholeFile(path, bytes, {NewFile::OwnerAlone}); !saved.ok())
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("「%1」に書き込めません。%2").arg(shown, saved.problem().message)};
    return {};
}

} // namespace base
