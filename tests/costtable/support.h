#pragma once

// Helpers shared by the cost table tests.

#include "costtable/cost_table_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QTest>

namespace costtable {

// Lets QCOMPARE print error kinds by name.
inline char* toString(ErrorKind kind)
{
    const char* name = "?";
    switch (kind) {
    case ErrorKind::None: name = "None"; break;
    case ErrorKind::CannotOpen: name = "CannotOpen"; break;
    case ErrorKind::TooFewItems: name = "TooFewItems"; break;
    case ErrorKind::BadCost: name = "BadCost"; break;
    case ErrorKind::CostOutOfRange: name = "CostOutOfRange"; break;
    case ErrorKind::BadTitleBytes: name = "BadTitleBytes"; break;
    case ErrorKind::CannotEncodeTitle: name = "CannotEncodeTitle"; break;
    case ErrorKind::QuoteInTitle: name = "QuoteInTitle"; break;
    case ErrorKind::CannotWrite: name = "CannotWrite"; break;
    }
    return qstrdup(name);
}

} // namespace costtable

Q_DECLARE_METATYPE(costtable::ErrorKind)
Q_DECLARE_METATYPE(meter::CostTable)

namespace support {

// A table given in file order: the titles and the costs of grades 9 down to 1.
inline meter::CostTable tableInFileOrder(const QStringList& titles, const QList<int>& costs)
{
    meter::CostTable table;
    for (int i = 0; i < 9; ++i) {
        table.title(9 - i) = titles.value(i).toStdU16String();
        table.cost(9 - i) = costs.value(i);
    }
    return table;
}

inline QStringList titlesInFileOrder(const meter::CostTable& table)
{
    QStringList titles;
    for (int grade = 9; grade >= 1; --grade)
        titles << QString::fromStdU16String(table.title(grade));
    return titles;
}

inline QList<int> costsInFileOrder(const meter::CostTable& table)
{
    QList<int> costs;
    for (int grade = 9; grade >= 1; --grade)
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
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace support
