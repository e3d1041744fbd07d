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
        const Result<FileBytes> read = readOfficeFile(folder, sources.name, sources.limit);
        if (!read.ok() && read.problem().kind == ErrorKind::Missing)
            continue;
        if (read.ok())
            return installDefaultFile(path, read.value().bytes, sources.whatForOffice.arg(office));

        // The first office folder that has the file decides: a refused one
        // is never passed over for a later folder's, nor for nothing.
        const QString shownOffice = QDir::toNativeSeparators(office);
        const QString why =
            read.problem().kind == ErrorKind::Untrusted
                ? QStringLiteral("%1「%2」は使いません。%3").arg(sources.office, shownOffice, read.problem().message)
                : QStringLiteral("%1「%2」を読み込めません。%3")
                      .arg(sources.office, shownOffice, read.problem().message);
        const QString instead = sources.instead.arg(QDir::toNativeSeparators(path));
        if (!sources.builtInInstead)
            return Problem{read.problem().kind, std::nullopt, why + u'\n' + instead};
        const Result<Install> builtIn = installDefaultFile(path, sources.builtIn, sources.whatFor);
        if (!builtIn.ok())
            return Problem{builtIn.problem().kind, std::nullopt, why + u'\n' + builtIn.problem().message};
        return Problem{read.problem().kind, std::nullopt, why + u'\n' + instead};
    }
    return installDefaultFile(path, sources.builtIn, sources.whatFor);
}

Result<Install> installDefaultFile(const QString& path, const QByteArray& bytes, const QString& whatFor)
{
    const QFileInfo info(path);
    if (somethingAt(path))
        return Install::AlreadyThere;

    auto fail = [&](const QString& detail) {
        return Problem{
            ErrorKind::CannotWrite, std::nullopt,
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
