#include "costtable/access_code.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <sodium.h>

#include "base/file_access.h"
#include "base/secret.h"
#include "base/text.h"

namespace costtable {

using base::ErrorKind;
using base::FileBytes;
using base::Install;
using base::Problem;
using base::Result;

namespace {

bool sodiumReady() { return sodium_init() >= 0; }

// A setting is one hash string; anything longer is not one of ours.
constexpr qint64 maxSettingBytes = 1024;

// The cost of the hash the program writes: about 70 ms and 64 MiB. A setting
// with any other cost is not taken (a hand-made one could freeze the check,
// or make the code easy to guess).
constexpr unsigned long long opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr std::size_t memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

Problem cannotWrite(const QString& message) { return {ErrorKind::CannotWrite, std::nullopt, message}; }

Problem badSetting(const QString& path, const QString& detail)
{
    return {
        ErrorKind::BadSetting, std::nullopt,
        QStringLiteral("アクセスコードの設定「%1」を読み込めません。%2").arg(QDir::toNativeSeparators(path), detail)};
}

// "$argon2id$v=19$m=65536,t=2,p=1$" + 16 bytes of salt and 32 of hash in
// unpadded base64: the form the program writes, with its own cost.
bool isOurHash(const QByteArray& setting)
{
    static const QRegularExpression form(
        QStringLiteral("^\\$argon2id\\$v=19\\$m=(\\d+),t=(\\d+),p=1\\$[A-Za-z0-9+/]{22}\\$[A-Za-z0-9+/]{43}$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(setting));
    if (!match.hasMatch())
        return false;
    return match.captured(1) == QString::number(memLimit / 1024) && match.captured(2) == QString::number(opsLimit)
           && crypto_pwhash_str_needs_rehash(setting.constData(), opsLimit, memLimit) == 0;
}

} // namespace

QByteArray defaultAccessCodeSetting()
{
    QFile shipped(QStringLiteral(":/costtable/default-access-code"));
    if (!shipped.open(QIODevice::ReadOnly))
        return {};
    return shipped.readAll();
}

Result<Install> AccessCodeSetting::installDefault() const
{
    // Only an office setting that the administrator (or the user) alone could
    // have written becomes the user's guard; one that is refused is not
    // replaced by the shipped code, which everyone knows.
    const base::DefaultSources sources{
        officeFolders_,
        QStringLiteral("access-code"),
        maxSettingBytes,
        defaultAccessCodeSetting(),
        QStringLiteral("既定のアクセスコードの設定を"),
        QStringLiteral("事務所のアクセスコードの設定「%1」を"),
        QStringLiteral("事務所のアクセスコードの設定"),
        false,
        QStringLiteral("アクセスコードの設定「%1」は置いていないため、コスト表の編集画面は開けません。"
                       "事務所の設定が直った後で起動し直すと、事務所の設定がコピーされます。")};
    return base::installFirstCopy(path_, sources);
}

Result<AccessCheck> AccessCodeSetting::check(const QString& typed) const
{
    if (!sodiumReady())
        return badSetting(path_, QStringLiteral("暗号ライブラリを初期化できません。"));
    const Result<FileBytes> file = base::readRegularFile(path_, maxSettingBytes);
    if (!file.ok())
        return badSetting(path_, file.problem().message);
    // A setting that someone else could have written is no guard at all.
    const Result<void> own = base::checkOwnFile(
        path_, file.value().owner,
        QStringLiteral("miltoa-access-code でアクセスコードを設定し直すと、自分のファイルに置き換わります。"));
    if (!own.ok())
        return badSetting(path_, own.problem().message);
    const QByteArray setting = file.value().bytes.trimmed();
    if (file.value().truncated || !isOurHash(setting))
        return badSetting(path_, QStringLiteral("このプログラムが書いた形ではないか、壊れています。"
                                                "miltoa-access-code で新しいアクセスコードを設定してください。"));
    QByteArray code = typed.toUtf8();
    const bool right = crypto_pwhash_str_verify(setting.constData(), code.constData(), std::size_t(code.size())) == 0;
    base::wipe(code);
    return right ? AccessCheck::Right : AccessCheck::Wrong;
}

Result<void> AccessCodeSetting::set(const QString& code, Readers readers) const
{
    if (!sodiumReady())
        return cannotWrite(QStringLiteral("暗号ライブラリを初期化できません。"));
    QByteArray bytes = code.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    const bool hashed = crypto_pwhash_str(hash, bytes.constData(), std::size_t(bytes.size()), opsLimit, memLimit) == 0;
    base::wipe(bytes);
    if (!hashed)
        return cannotWrite(QStringLiteral("アクセスコードを暗号化できません（メモリー不足）。"));

    const QString shown = QDir::toNativeSeparators(path_);
    const Result<void> folder = base::makeFolders(QFileInfo(path_).absolutePath(), readers == Readers::Everyone
                                                                                       ? base::FolderReaders::Everyone
                                                                                       : base::FolderReaders::Owner);
    if (!folder.ok())
        return folder.problem();
    // Its permissions are set before it takes its name, whatever the umask.
    // The office's is never written through a link: whoever could plant
    // one would have root write where the link leads.
    base::SaveRules rules;
    rules.permissions = readers == Readers::Everyone ? base::NewFile::EveryoneReads : base::NewFile::OwnerAlone;
    rules.links = readers == Readers::Everyone ? base::Links::Refuse : base::Links::Follow;
    const QByteArray line = QByteArray(hash) + '\n';
    const Result<void> saved = base::saveWholeFile(path_, line, rules);
    if (!saved.ok())
        return cannotWrite(QStringLiteral("「%1」に書き込めません。%2").arg(shown, saved.problem().message));
    return {};
}

Result<void> AccessCodeSetting::checkTarget(Readers readers) const
{
    const QString shown = QDir::toNativeSeparators(path_);
    if (readers == Readers::Everyone) {
        // A code users would refuse is no code at all: told now, not after
        // it is typed and "saved". Nor is a link at the path ever followed:
        // whoever could plant one would have root write where it leads.
        const QString folder = QFileInfo(path_).absolutePath();
        if (const Result<void> made = base::makeFolders(folder, base::FolderReaders::Everyone); !made.ok())
            return cannotWrite(QStringLiteral("「%1」に書き込めません。%2").arg(shown, made.problem().message));
        if (const Result<void> trusted = base::checkOfficeFolder(folder); !trusted.ok())
            return Problem{ErrorKind::Untrusted, std::nullopt,
                           QStringLiteral("「%1」には保存しません。%2").arg(shown, trusted.problem().message)};
        if (const Result<void> target = base::checkSaveTarget(path_, base::Links::Refuse); !target.ok())
            return Problem{ErrorKind::Untrusted, std::nullopt,
                           QStringLiteral("「%1」には保存しません。%2").arg(shown, target.problem().message)};
    } else if (const Result<void> target = base::checkSaveTarget(path_); !target.ok()) {
        return cannotWrite(QStringLiteral("「%1」に書き込めません。%2").arg(shown, target.problem().message));
    }
    // A file made and removed at once in the nearest folder that is there
    // tells what the system would say to the setting's own.
    QString folder = QFileInfo(path_).absolutePath();
    while (!QFileInfo(folder).exists() && QFileInfo(folder).absolutePath() != folder)
        folder = QFileInfo(folder).absolutePath();
    QTemporaryFile probe(folder + QStringLiteral("/.miltoa-access-code.XXXXXX"));
    errno = 0;
    if (!probe.open()) {
        const int error = errno;
        return cannotWrite(QStringLiteral("「%1」に書き込めません（%2）。")
                               .arg(shown, error ? base::systemError(error) : probe.errorString()));
    }
    return {};
}

} // namespace costtable
