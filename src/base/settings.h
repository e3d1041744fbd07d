#pragma once

// The programs' settings file, miltoa.conf: INI, keys in [General] (or
// before any section). The user's own file is read first, then the office's
// in the order of its folders; the first that sets a key decides it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

#include "base/locations.h"
#include "base/result.h"

namespace base {

struct Settings {
    bool record = true; // "record": each meeting goes into the meeting record
    // Where the user last had the large display, from the user's own file:
    // the screen's name ("largeDisplayScreen") and "window", "maximised"
    // or "full-screen" ("largeDisplayMode"); empty when never shown.
    QString largeDisplayScreen;
    QString largeDisplayMode;
    // Why an office's miltoa.conf that is there was not taken (one that
    // others could have written, or that cannot be read), for the user.
    QStringList problems;

    // Read as every file of the program is: regular files only, never
    // opened so as to wait; the user's own file that cannot be read says
    // nothing. An office's file is taken as readOfficeFile lets it be; the
    // first office folder that has one decides.
    static Settings read(const Locations& places);
};

// A key's value in an INI text's [General] section, trimmed; nothing when
// the key is missing.
std::optional<QByteArray> iniValue(const QByteArray& ini, const QByteArray& key);

// Sets keys of the [General] section of the user's own settings file at
// path, keeping every other line as it is (a key that is not there yet goes
// before the first section). The file is replaced whole, readable and
// writable by its owner alone; one that is not the user's own, or not a
// regular file, is left alone and the problem says why.
Result<void> writeUserSettings(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& values);

// A yes-or-no key of an INI text's [General] section: "true", "1", "yes",
// "on" or "false", "0", "no", "off" in any case; nothing when the key is
// missing or holds anything else.
std::optional<bool> iniSwitch(const QByteArray& ini, const QByteArray& key);

} // namespace base
