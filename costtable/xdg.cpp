/*
 * Resolves the freedesktop data and config folders from the environment, falling back to fixed
 * folders.
 */
#include "costtable/xdg.h"

#include <QDir>

namespace costtable {

namespace {

QString home(const char* variable, const QString& underHome)
{
    const QString value = qEnvironmentVariable(variable);
    // An empty or relative value falls back to the home default. cleanPath tidies an accepted
    // value, so "/srv/data/" becomes "/srv/data".
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + u'/' + underHome;
}

} // namespace

QString dataHome() { return home("XDG_DATA_HOME", QStringLiteral(".local/share")); }

QString configHome() { return home("XDG_CONFIG_HOME", QStringLiteral(".config")); }

QStringList configDirs()
{
    QStringList dirs;
    // For example, "/a::rel:/b" gives {/a, /b}; when nothing usable remains, /etc/xdg is the only
    // entry.
    for (const QString& dir : qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            dirs << QDir::cleanPath(dir);
    if (dirs.isEmpty())
        dirs << QStringLiteral("/etc/xdg");
    return dirs;
}

} // namespace costtable
