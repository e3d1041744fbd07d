/*
 * Works out where the programs keep their files on Windows. The user's data and settings share one
 * folder under the roaming application data, and the office's folder comes from ProgramData.
 * Environment values are taken only when absolute. placeNames() and platformAdvice() return fixed
 * texts, built once.
 */
#include "base/locations.h"

#include <QDir>

namespace base {

// On Windows: the user's files in the roaming application-data folder
// (%APPDATA%\miltoa), the office's in %ProgramData%\miltoa, which the
// installer makes and only administrators may write.
Locations Locations::standard(const QProcessEnvironment& environment)
{
    auto folder = [&environment](const QString& variable, const QString& fallback) {
        const QString value = environment.value(variable);
        // The value, or the fallback, has its separators turned to forward slashes before
        // cleaning. "C:\Users\a\AppData\Roaming\" becomes "C:/Users/a/AppData/Roaming".
        return QDir::cleanPath(
            QDir::fromNativeSeparators(!value.isEmpty() && QDir::isAbsolutePath(value) ? value : fallback));
    };
    Locations places;
    const QString appData = folder(QStringLiteral("APPDATA"), QDir::homePath() + QStringLiteral("/AppData/Roaming"));
    places.dataFolder = appData + QStringLiteral("/miltoa");
    // Both folders are the same, so settings() and accessCode() sit beside costTable() and
    // record().
    places.configFolder = places.dataFolder;
    places.officeFolders << folder(QStringLiteral("ProgramData"), QStringLiteral("C:/ProgramData"))
                                + QStringLiteral("/miltoa");
    return places;
}

const PlaceNames& placeNames()
{
    static const PlaceNames names{
        QStringLiteral("%APPDATA%\\miltoa\\access-code"),     QStringLiteral("%APPDATA%\\miltoa\\access-code"),
        QStringLiteral("%ProgramData%\\miltoa\\access-code"), QStringLiteral("管理者として"),
        QStringLiteral("%APPDATA%\\miltoa\\meetings.csv"),
    };
    return names;
}

const PlatformAdvice& platformAdvice()
{
    static const PlatformAdvice advice{
        QString(),
        QStringLiteral("（メモ帳で開き、［名前を付けて保存］で文字コードを ANSI にして保存し直すこともできます）"),
    };
    return advice;
}

} // namespace base
