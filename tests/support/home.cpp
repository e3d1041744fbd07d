/*
 * Gives each test a home of its own by pointing HOME, the XDG folders and the Windows APPDATA and
 * ProgramData at folders inside a QTemporaryDir, and reads fixtures from the folder fixed at build
 * time. environment() builds those variables, enter() sets them in this process, and places()
 * derives the program's paths from them, so a table written by putTable() lands where the code
 * under test reads it.
 */
#include "tests/support/home.h"

namespace support {

QString fixturePath(const QString& name) { return QStringLiteral(MILTOA_TEST_FIXTURES "/") + name; }

QByteArray fixture(const QString& name)
{
    QFile file(fixturePath(name));
    // A missing fixture stops the whole run with qFatal rather than giving a test empty bytes.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", qPrintable(file.fileName()));
    return file.readAll();
}

TestHome::TestHome() { enter(); }

QProcessEnvironment TestHome::environment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("HOME"), path());
    base.insert(QStringLiteral("XDG_DATA_HOME"), path() + QStringLiteral("/data"));
    base.insert(QStringLiteral("XDG_CONFIG_HOME"), path() + QStringLiteral("/config"));
    base.insert(QStringLiteral("XDG_CONFIG_DIRS"), path() + QStringLiteral("/etc-xdg"));
    // The same folders' places on Windows, where the scenario runner puts
    // them too: the user's data folder for %APPDATA%, the office's for
    // %ProgramData%.
    base.insert(QStringLiteral("APPDATA"), path() + QStringLiteral("/data"));
    base.insert(QStringLiteral("ProgramData"), path() + QStringLiteral("/etc-xdg"));
    return base;
}

void TestHome::enter() const
{
    // An empty base holds only this home's variables, so enter() sets just these and leaves the
    // rest of the process environment as it was.
    const QProcessEnvironment mine = environment(QProcessEnvironment());
    for (const QString& name : mine.keys())
        qputenv(name.toLocal8Bit().constData(), mine.value(name).toLocal8Bit());
}

base::Locations TestHome::places() const { return base::Locations::standard(environment()); }

bool TestHome::putTable(const QByteArray& bytes) const
{
    // A fresh temporary home has no table folder yet; if mkpath fails, the open below fails
    // instead.
    QDir().mkpath(QFileInfo(tablePath()).path());
    QFile file(tablePath());
    // Truncate drops a longer earlier table, and a short write counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray TestHome::tableBytes() const
{
    QFile file(tablePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

} // namespace support
