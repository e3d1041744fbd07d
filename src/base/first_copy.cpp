#include "base/first_copy.h"

#include "base/file_access.h"

#include <QDir>
#include <QFileInfo>

namespace base {

bool somethingAt(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

Result<Install> installFirstCopy(const QString& path, const DefaultSources& sources)
{
    if (somethingAt(path))
        return Install::AlreadyThere; // the user's own copy stays
    for (const QString& folder : sources.officeFolders) {
        const QString office = folder + u'/' + sources.name;
        const Result<FileBytes> read = readRegularFile(office, sources.limit);
        if (!read.ok() && read.problem().kind == ErrorKind::Missing)
            continue;
        if (!read.ok())
            return Problem{ErrorKind::CannotOpen, std::nullopt,
                           QStringLiteral("事務所の設定「%1」を読み込めません。%2")
                               .arg(QDir::toNativeSeparators(office), read.problem().message)};
        if (sources.trust) {
            const Result<void> trusted = sources.trust(office);
            if (!trusted.ok())
                return trusted.problem();
        }
        return installDefaultFile(path, read.value().bytes, sources.whatForOffice.arg(office));
    }
    return installDefaultFile(path, sources.builtIn, sources.whatFor);
}

Result<Install> installDefaultFile(const QString& path, const QByteArray& bytes, const QString& whatFor)
{
    const QFileInfo info(path);
    if (somethingAt(path))
        return Install::AlreadyThere;

    auto fail = [&](const QString& detail) {
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("%1「%2」として置けません。%3").arg(whatFor, QDir::toNativeSeparators(path), detail)};
    };
    if (bytes.isEmpty())
        return fail(QStringLiteral("プログラムに既定の内容が入っていません。"));

    const QString folder = info.absolutePath();
    const Result<void> made = makeFolders(folder);
    if (!made.ok())
        return fail(made.problem().message);

    // Written beside the path, then linked into place: a half-written
    // default never stands at the path, and one that appears meanwhile is kept.
    const Result<Install> created = createNewFile(path, bytes);
    if (!created.ok())
        return fail(created.problem().message);
    return created.value();
}

} // namespace base
