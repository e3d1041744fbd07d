#pragma once

// The access code that guards the cost table editor. It is kept as a salted
// Argon2id hash (libsodium's crypto_pwhash_str) in the setting file
// $XDG_CONFIG_HOME/miltoa/access-code, never as the code itself. The first
// start puts the shipped setting in place (the code "tomle"); an
// administrator sets a new code with miltoa-access-code.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "base/first_copy.h"
#include "base/result.h"

namespace costtable {

enum class AccessCheck { Right, Wrong };

// The access code setting at one path. Made once when a program starts and
// handed to the password dialog.
class AccessCodeSetting {
public:
    // officeFolders: where an administrator may keep the office's setting
    // (miltoa/ in the folders of $XDG_CONFIG_DIRS), which a first start copies.
    explicit AccessCodeSetting(QString path, QStringList officeFolders = {})
        : path_(std::move(path)), officeFolders_(std::move(officeFolders))
    {
    }

    const QString& path() const { return path_; }

    // First start, when nothing is at the path yet: a copy of the office's
    // setting, else the shipped one.
    base::Result<base::Install> installDefault() const;
    // Compares a typed code with the setting, exactly (case and blanks count).
    base::Result<AccessCheck> check(const QString& typed) const;
    // Who may read the stored hash: its owner (a user's own setting), or
    // everyone (the office's, which every user's first start copies).
    enum class Readers { Owner, Everyone };
    // Stores a new code (hashed), whole or not at all. The office's goes in
    // a folder that every user may read (0755 where it is made).
    base::Result<void> set(const QString& code, Readers readers = Readers::Owner) const;
    // Whether set() could put a setting at the path: what is there may be
    // replaced and the folder (or the nearest one above it that is there)
    // takes a new file. For everyone's (the office's), also that every user
    // would take it: the folder (made now, 0755, when missing) is the
    // administrator's alone, and no link stands at the path. Asked before
    // anyone types a code.
    base::Result<void> checkTarget(Readers readers = Readers::Owner) const;

    // The shortest code a user may set. The office's hash is readable by
    // every user, and each guess at it costs about a tenth of a second:
    // a short office code would be found by trying them all.
    static constexpr int minimumLength(Readers readers) { return readers == Readers::Everyone ? 8 : 4; }

private:
    QString path_;
    QStringList officeFolders_;
};

// The setting shipped with the program.
QByteArray defaultAccessCodeSetting();

} // namespace costtable
