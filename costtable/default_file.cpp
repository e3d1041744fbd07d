/*
 * Finds and installs default files without ever overwriting. officeDefault looks for an
 * office-wide copy in the given folders. installDefaultFile writes shipped bytes to a temporary
 * file beside the target and renames it into place only when somethingAt finds nothing there.
 */
#include "costtable/default_file.h"

#include "costtable/file_access.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace costtable {

bool somethingAt(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows a link and is false for one that leads nowhere, so isSymLink is needed to
    // count a dangling link as something.
    return info.exists() || info.isSymLink();
}

Result<std::optional<OfficeDefault>> officeDefault(const QStringList& officeFolders, const QString& name,
                                                   qint64 limit)
{
    for (const QString& folder : officeFolders) {
        const QString path = folder + QStringLiteral("/miltoa/") + name;
        const Result<FileBytes> read = readRegularFile(path, limit);
        if (read.ok())
            return std::optional<OfficeDefault>(OfficeDefault{path, read.value().bytes});
        // A missing file moves on to the next folder; any other failure stops the search, so an
        // unreadable copy in an earlier folder is reported rather than skipped. With folders {/a,
        // /b} and /a/miltoa/<name> missing, /b's copy is returned.
        if (read.problem().kind != ErrorKind::Missing)
            return Problem{ErrorKind::CannotOpen, std::nullopt,
                           QStringLiteral("事務所の設定「%1」を読み込めません。%2")
                               .arg(QDir::toNativeSeparators(path), read.problem().message)};
    }
    return std::optional<OfficeDefault>();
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
    // Empty bytes mean the program has no default to give, as when defaultAccessCodeSetting cannot
    // open its resource.
    if (bytes.isEmpty())
        return fail(QStringLiteral("プログラムに既定の内容が入っていません。"));

    const QString folder = info.absolutePath();
    const Result<void> made = makeFolders(folder);
    if (!made.ok())
        return fail(made.problem().message);

    // Written beside the path (readable by its owner alone), then renamed into
    // place. The rename refuses to replace a file, so one that appears
    // meanwhile is kept, and a half-written default never stands at the path.
    QTemporaryFile temporary(folder + u'/' + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return fail(QStringLiteral("一時ファイルを作れません（%1）。").arg(temporary.errorString()));
    if (temporary.write(bytes) != bytes.size() || !temporary.flush())
        return fail(QStringLiteral("書き込みに失敗しました（%1）。").arg(temporary.errorString()));
    if (!temporary.rename(path)) {
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            return Install::AlreadyThere; // another process put something there first
        return fail(QStringLiteral("ファイルを置けません（%1）。").arg(temporary.errorString()));
    }
    // Without this, the QTemporaryFile destructor would delete the file under its new name. On
    // every earlier return auto-removal stays on, so the unfinished temporary file is removed.
    temporary.setAutoRemove(false);
    return Install::PutInPlace;
}

} // namespace costtable
