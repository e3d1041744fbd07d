#pragma once

// The programs' settings file, miltoa.conf: INI, keys in [General] (or
// before any section). The user's own file is read first, then the office's
// in the order of its folders; the first that sets a key decides it.

#include <QByteArray>
#include <QString>

#include <optional>

#include "base/locations.h"

namespace base {

struct Settings {
    bool record = true; // "record": each meeting goes into the meeting record

    // Read as every file of the program is: regular files only, never
    // opened so as to wait; a file that cannot be read says nothing.
    static Settings read(const Locations& places);
};

// A yes-or-no key of an INI text's [General] section: "true", "1", "yes",
// "on" or "false", "0", "no", "off" in any case; nothing when the key is
// missing or holds anything else.
std::optional<bool> iniSwitch(const QByteArray& ini, const QByteArray& key);

} // namespace base
