#pragma once

// The access code that guards the cost table editor. It is kept as a salted
// Argon2id hash (libsodium's crypto_pwhash_str) in the setting file
// $XDG_CONFIG_HOME/miltoa/access-code, never as the code itself. The first
// start puts the shipped setting in place (the code "tomle"); an
// administrator sets a new code with miltoa-access-code.

#include <QByteArray>
#include <QString>

namespace costtable {

QString accessCodePath();

// The setting shipped with the program.
QByteArray defaultAccessCodeSetting();

// Puts the shipped setting at path when nothing is there. Never replaces a
// setting. Returns false (and a Japanese reason) when it could not.
bool installDefaultAccessCode(const QString& path, QString* error = nullptr);

enum class AccessCheck { Right, Wrong, NoSetting };

// Compares a typed code with the setting, exactly (case and blanks count).
AccessCheck checkAccessCode(const QString& typed, const QString& path = accessCodePath());

// Stores a new code (hashed), whole or not at all.
bool setAccessCode(const QString& code, const QString& path, QString* error = nullptr);

} // namespace costtable
