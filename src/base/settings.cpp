#include "base/settings.h"

#include <QStringList>

#include "base/file_access.h"

namespace base {

namespace {

// A settings file is small; anything larger is not one of ours.
constexpr qint64 maxSettingsBytes = 64 * 1024;

} // namespace

std::optional<bool> iniSwitch(const QByteArray& ini, const QByteArray& key)
{
    bool general = true; // keys before any section belong to [General]
    for (QByteArray line : ini.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            general = line == "[General]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!general || equals < 0 || line.left(equals).trimmed() != key)
            continue;
        const QByteArray value = line.mid(equals + 1).trimmed().toLower();
        if (value == "false" || value == "0" || value == "no" || value == "off")
            return false;
        if (value == "true" || value == "1" || value == "yes" || value == "on")
            return true;
    }
    return std::nullopt;
}

Settings Settings::read(const Locations& places)
{
    QStringList files{places.settings()};
    for (const QString& folder : places.officeFolders)
        files << folder + QStringLiteral("/miltoa.conf");
    Settings settings;
    for (const QString& path : files) {
        const Result<FileBytes> file = readRegularFile(path, maxSettingsBytes);
        if (!file.ok())
            continue;
        if (const std::optional<bool> record = iniSwitch(file.value().bytes, "record")) {
            settings.record = *record;
            break;
        }
    }
    return settings;
}

} // namespace base
