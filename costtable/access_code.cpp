/*
 * Keeps the access code as a libsodium password-hash string in a setting file. set hashes a new
 * code and writes it whole through writeWhole. check reads the stored string back and verifies a
 * typed code against it. installDefault puts the setting compiled into the program at the path
 * when nothing is there.
 */
#include "costtable/access_code.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <sodium.h>

#include <cstring>

namespace costtable {

namespace {

// sodium_init returns 0 on the first call and 1 once the library is already set up, so both count
// as ready; only a negative value is a failure.
bool sodiumReady() { return sodium_init() >= 0; }

// A setting is one hash string; anything longer is not one of ours.
constexpr qint64 maxSettingBytes = 1024;

Problem cannotWrite(const QString& message) { return {ErrorKind::CannotWrite, std::nullopt, message}; }

Result<void> writeWhole(const QString& path, const QByteArray& bytes)
{
    // The parent folder is created first. QSaveFile writes to a temporary file beside the path and
    // commit() renames it over the old one, so a failed write leaves the earlier setting as it
    // was.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return cannotWrite(QStringLiteral("フォルダー「%1」を作れません。").arg(QFileInfo(path).path()));
    QSaveFile file(path);
    // Unbuffered: a full disk shows at the write, before commit() renames.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size()
        || !file.commit())
        return cannotWrite(QStringLiteral("「%1」に書き込めません（%2）。").arg(path, file.errorString()));
    // Owner-only read and write is applied after the rename, so it lands on the new file.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {};
}

} // namespace

QString AccessCodeSetting::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/miltoa/access-code");
}

// Returns an empty array when the resource cannot be opened; installDefaultFile then refuses to
// place it.
QByteArray defaultAccessCodeSetting()
{
    QFile shipped(QStringLiteral(":/costtable/default-access-code"));
    if (!shipped.open(QIODevice::ReadOnly))
        return {};
    return shipped.readAll();
}

Result<Install> AccessCodeSetting::installDefault() const
{
    return installDefaultFile(path_, defaultAccessCodeSetting(), QStringLiteral("既定のアクセスコードの設定を"));
}

Result<AccessCheck> AccessCodeSetting::check(const QString& typed) const
{
    const Problem unreadable{ErrorKind::BadSetting, std::nullopt,
                             QStringLiteral("アクセスコードの設定「%1」を読み込めません。").arg(path_)};
    QFile file(path_);
    if (!sodiumReady() || !file.open(QIODevice::ReadOnly))
        return unreadable;
    const QByteArray setting = file.read(maxSettingBytes).trimmed();
    // The buffer below must hold the string plus a terminating zero, so a setting as long as
    // crypto_pwhash_STRBYTES is refused. With its value of 128, a 127-byte string fits with its
    // terminator in hash[127].
    if (setting.isEmpty() || setting.size() >= crypto_pwhash_STRBYTES)
        return unreadable;
    const QByteArray code = typed.toUtf8();
    // The library wants a terminated string of at most crypto_pwhash_STRBYTES.
    char hash[crypto_pwhash_STRBYTES] = {};
    std::memcpy(hash, setting.constData(), std::size_t(setting.size()));
    return crypto_pwhash_str_verify(hash, code.constData(), std::size_t(code.size())) == 0 ? AccessCheck::Right
                                                                                          : AccessCheck::Wrong;
}

Result<void> AccessCodeSetting::set(const QString& code) const
{
    if (!sodiumReady())
        return cannotWrite(QStringLiteral("暗号ライブラリを初期化できません。"));
    const QByteArray bytes = code.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), std::size_t(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return cannotWrite(QStringLiteral("アクセスコードを暗号化できません（メモリー不足）。"));
    // crypto_pwhash_str leaves a zero-terminated string, so QByteArray(hash) stops at the
    // terminator; the added newline is removed again by trimmed() in check.
    return writeWhole(path_, QByteArray(hash) + '\n');
}

} // namespace costtable
