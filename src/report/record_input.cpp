#include "report/record_input.h"

#include <QDir>

#include "base/file_access.h"

namespace report {

base::Result<QByteArray> readRecordBytes(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const base::Result<base::FileBytes> read = base::readRegularFile(path, maxRecordBytes);
    if (!read.ok()) {
        if (read.problem().kind == base::ErrorKind::Missing)
            return base::Problem{base::ErrorKind::Missing, std::nullopt,
                                 QStringLiteral("会議の記録「%1」がありません").arg(shown)};
        return base::Problem{base::ErrorKind::CannotOpen, std::nullopt,
                             QStringLiteral("会議の記録「%1」を読めません。%2").arg(shown, read.problem().message)};
    }
    if (read.value().truncated)
        return base::Problem{base::ErrorKind::CannotOpen, std::nullopt,
                             QStringLiteral("会議の記録「%1」が大きすぎます（%2 MiB まで読みます）")
                                 .arg(shown)
                                 .arg(maxRecordBytes / (1024 * 1024))};
    return read.value().bytes;
}

} // namespace report
