/*
 * Works out where the programs keep their files on Linux, from the environment it is handed.
 * folder() takes an XDG variable only when it holds an absolute path; otherwise it joins a
 * subfolder to HOME, or to Qt's home path when HOME is empty or relative. standard() builds the
 * data and config folders this way, and builds the office folders from XDG_CONFIG_DIRS.
 * placeNames() and platformAdvice() hand out fixed texts, built once.
 */
#include "base/locations.h"

#include <QDir>

namespace base {

namespace {

QString folder(const QProcessEnvironment& environment, const QString& variable, const QString& underHome)
{
    const QString value = environment.value(variable);
    // cleanPath tidies the value, so XDG_DATA_HOME="/srv//data/" gives "/srv/data". A relative
    // value such as "data" falls through to the home folder.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    QString home = environment.value(QStringLiteral("HOME"));
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath();
    // Only the home part is cleaned. With HOME=/home/a and underHome ".local/share", the result is
    // "/home/a/.local/share".
    return QDir::cleanPath(home) + u'/' + underHome;
}

} // namespace

Locations Locations::standard(const QProcessEnvironment& environment)
{
    Locations places;
    places.dataFolder = folder(environment, QStringLiteral("XDG_DATA_HOME"), QStringLiteral(".local/share"))
                        + QStringLiteral("/miltoa");
    places.configFolder = folder(environment, QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral(".config"))
                          + QStringLiteral("/miltoa");
    // The variable's order is kept as the order of importance. Empty entries are dropped and
    // relative ones skipped, so "/etc/xdg::rel" gives only "/etc/xdg/miltoa".
    for (const QString& dir : environment.value(QStringLiteral("XDG_CONFIG_DIRS")).split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            places.officeFolders << QDir::cleanPath(dir) + QStringLiteral("/miltoa");
    // When the variable is unset or none of its entries is absolute, the conventional folder is
    // used.
    if (places.officeFolders.isEmpty())
        places.officeFolders << QStringLiteral("/etc/xdg/miltoa");
    return places;
}

const PlaceNames& placeNames()
{
    // Built on the first call and returned by reference for the rest of the program's life.
    static const PlaceNames names{
        QStringLiteral("$XDG_CONFIG_HOME/miltoa/access-code"),
        QStringLiteral("~/.config/miltoa/access-code"),
        QStringLiteral("$XDG_CONFIG_DIRS の最初のフォルダー、ふつうは\n                /etc/xdg/miltoa/access-code"),
        QStringLiteral("root で"),
        QStringLiteral("$XDG_DATA_HOME/miltoa/meetings.csv"),
    };
    return names;
}

const PlatformAdvice& platformAdvice()
{
    static const PlatformAdvice advice{
        QStringLiteral("ほかに Qt のオプション（-platform xcb など）が使えます。詳しくは man %1。\n"),
        QStringLiteral("（iconv -f UTF-8 -t CP932 でも変換できます）"),
    };
    return advice;
}

} // namespace base
