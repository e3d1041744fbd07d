#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace base {

// Where the programs keep their files. Settled once when a program starts
// and handed down: nothing below the start-up asks the environment.
struct Locations {
    QString dataFolder;        // the user's data: the cost table, the meeting record
    QString configFolder;      // the user's settings: the access code, miltoa.conf
    QStringList officeFolders; // the office's defaults, most important first

    QString costTable() const { return dataFolder + QStringLiteral("/dmr.txt"); }
    QString accessCode() const { return configFolder + QStringLiteral("/access-code"); }
    QString record() const { return dataFolder + QStringLiteral("/meetings.csv"); }
    QString settings() const { return configFolder + QStringLiteral("/miltoa.conf"); }

    // The folders the platform's conventions give for this environment.
    // On Linux the freedesktop base directories: $XDG_DATA_HOME/miltoa
    // (~/.local/share/miltoa), $XDG_CONFIG_HOME/miltoa (~/.config/miltoa)
    // and miltoa/ in each folder of $XDG_CONFIG_DIRS (/etc/xdg/miltoa). A
    // value that is not an absolute path is ignored, as the convention
    // says, and the default taken instead.
    static Locations standard(const QProcessEnvironment& environment);
};

// The places as the programs' help texts name them, in the platform's own
// terms ("$XDG_CONFIG_HOME/miltoa/access-code", "%APPDATA%\\miltoa\\access-code").
struct PlaceNames {
    QString accessCode;       // the user's access code setting
    QString accessCodeAtHome; // the same, as the user types it
    QString officeAccessCode; // the office's, the words that lead to it included
    QString administrator;    // who may write the office's ("root で")
    QString record;           // the user's meeting record
};
const PlaceNames& placeNames();

// Advice whose means differ by platform, in the words of that platform's
// users (a Windows user has no man page, no iconv and no X11 platform).
struct PlatformAdvice {
    QString moreHelp;       // the last line of a window program's help (%1: the program), or empty
    QString convertToCp932; // another way to save a text file in code page 932 again, in brackets
};
const PlatformAdvice& platformAdvice();

} // namespace base
