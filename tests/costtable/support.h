#pragma once

// Helpers shared by the cost table tests.

#include "costtable/access_code.h"
#include "costtable/cost_table_file.h"
#include "costtable/files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QTest>

#include <optional>

namespace costtable {

using base::ErrorKind;
using base::Problem;
using base::Result;

// Lets QCOMPARE print error kinds by name.
inline char* toString(ErrorKind kind)
{
    const char* name = "?";
    switch (kind) {
    case ErrorKind::Missing:
        name = "Missing";
        break;
    case ErrorKind::CannotOpen:
        name = "CannotOpen";
        break;
    case ErrorKind::TooFewItems:
        name = "TooFewItems";
        break;
    case ErrorKind::BadCost:
        name = "BadCost";
        break;
    case ErrorKind::CostOutOfRange:
        name = "CostOutOfRange";
        break;
    case ErrorKind::BadTitleBytes:
        name = "BadTitleBytes";
        break;
    case ErrorKind::CannotEncodeTitle:
        name = "CannotEncodeTitle";
        break;
    case ErrorKind::QuoteInTitle:
        name = "QuoteInTitle";
        break;
    case ErrorKind::ControlInTitle:
        name = "ControlInTitle";
        break;
    case ErrorKind::Unreadable:
        name = "Unreadable";
        break;
    case ErrorKind::CannotWrite:
        name = "CannotWrite";
        break;
    case ErrorKind::WrongEncoding:
        name = "WrongEncoding";
        break;
    case ErrorKind::BadSetting:
        name = "BadSetting";
        break;
    case ErrorKind::Untrusted:
        name = "Untrusted";
        break;
    case ErrorKind::BadArgument:
        name = "BadArgument";
        break;
    }
    return qstrdup(name);
}

// A result's problem kind, none when it is ok: what the tables compare.
using Verdict = std::optional<ErrorKind>;

inline char* toString(const Verdict& verdict) { return verdict ? toString(*verdict) : qstrdup("ok"); }

template <typename T>
Verdict verdictOf(const Result<T>& result)
{
    return result.ok() ? Verdict() : Verdict(result.problem().kind);
}

// The grade a result's problem is about, 0 when none.
template <typename T>
int gradeOf(const Result<T>& result)
{
    return result.ok() || !result.problem().grade ? 0 : *result.problem().grade;
}

// A result's problem message, empty when it is ok.
template <typename T>
QString messageOf(const Result<T>& result)
{
    return result.ok() ? QString() : result.problem().message;
}

} // namespace costtable

Q_DECLARE_METATYPE(base::ErrorKind)
Q_DECLARE_METATYPE(costtable::Verdict)
Q_DECLARE_METATYPE(meter::CostTable)

namespace support {

// A table given in file order: the titles and the costs of grades 9 down to 1.
inline meter::CostTable tableInFileOrder(const QStringList& titles, const QList<int>& costs)
{
    meter::CostTable table;
    for (int i = 0; i < 9; ++i) {
        table.title(meter::Grade(9 - i)) = titles.value(i).toStdU16String();
        table.cost(meter::Grade(9 - i)) = costs.value(i);
    }
    return table;
}

inline QStringList titlesInFileOrder(const meter::CostTable& table)
{
    QStringList titles;
    for (meter::Grade grade : meter::Grade::descending())
        titles << QString::fromStdU16String(table.title(grade));
    return titles;
}

inline QList<int> costsInFileOrder(const meter::CostTable& table)
{
    QList<int> costs;
    for (meter::Grade grade : meter::Grade::descending())
        costs << table.cost(grade);
    return costs;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<cannot open>");
    return file.readAll();
}

inline bool putFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Names of everything in a folder, hidden files included.
inline QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace support
