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

bool sodiumReady() { return sodium_init() >= 0; }

// A setting is one hash string; anything longer is not one of ours.
constexpr qint64 maxSettingBytes = 1024;

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    if (!QDir().mkpath(QFileInfo(path).path())) {
        if (error)
            *error = QStringLiteral("フォルダー「%1」を作れません。").arg(QFileInfo(path).path());
        return false;
    }
    QSaveFile file(path);
    // Unbuffered: a full disk shows at the write, before commit() renames.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size()
        || !file.commit()) {
        if (error)
            *error = QStringLiteral("「%1」に書き込めません（%2）。").arg(path, file.errorString());
        return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace

QString accessCodePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/miltoa/access-code");
}

QByteArray defaultAccessCodeSetting()
{
    QFile shipped(QStringLiteral(":/costtable/default-access-code"));
    if (!shipped.open(QIODevice::ReadOnly))
        return {};
    return shipped.readAll();
}

bool installDefaultAccessCode(const QString& path, QString* error)
{
    if (QFileInfo::exists(path))
        return true;
    return writeWhole(path, defaultAccessCodeSetting(), error);
}

AccessCheck checkAccessCode(const QString& typed, const QString& path)
{
    QFile file(path);
    if (!sodiumReady() || !file.open(QIODevice::ReadOnly))
        return AccessCheck::NoSetting;
    const QByteArray setting = file.read(maxSettingBytes).trimmed();
    if (setting.isEmpty() || setting.size() >= crypto_pwhash_STRBYTES)
        return AccessCheck::NoSetting;
    const QByteArray code = typed.toUtf8();
    // The library wants a terminated string of at most crypto_pwhash_STRBYTES.
    char hash[crypto_pwhash_STRBYTES] = {};
    std::memcpy(hash, setting.constData(), std::size_t(setting.size()));
    return crypto_pwhash_str_verify(hash, code.constData(), std::size_t(code.size())) == 0 ? AccessCheck::Right
                                                                                          : AccessCheck::Wrong;
}

bool setAccessCode(const QString& code, const QString& path, QString* error)
{
    if (!sodiumReady()) {
        if (error)
            *error = QStringLiteral("暗号ライブラリを初期化できません。");
        return false;
    }
    const QByteArray bytes = code.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), std::size_t(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0) {
        if (error)
            *error = QStringLiteral("アクセスコードを暗号化できません（メモリー不足）。");
        return false;
    }
    return writeWhole(path, QByteArray(hash) + '\n', error);
}

} // namespace costtable
