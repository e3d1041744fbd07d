// Where the programs keep their files on Linux: the freedesktop base
// directories, from the environment the program was started with.
#include <QtTest>

#include "base/locations.h"

using namespace Qt::StringLiterals;

namespace {

// An environment of the variables given; "-" leaves a variable out.
QProcessEnvironment environmentOf(const QString& home, const QString& data, const QString& config,
                                  const QString& configDirs)
{
    // Starts empty rather than from the system environment, so Locations sees only the variables
    // inserted below, and a "-" in a row means truly unset.
    QProcessEnvironment environment;
    const std::pair<QString, QString> values[] = {{u"HOME"_s, home},
                                                  {u"XDG_DATA_HOME"_s, data},
                                                  {u"XDG_CONFIG_HOME"_s, config},
                                                  {u"XDG_CONFIG_DIRS"_s, configDirs}};
    // For example environmentOf("/home/u", "-", "/x", "-") yields only HOME and XDG_CONFIG_HOME.
    // An empty QString is not "-", so it is inserted as a variable set to an empty value.
    for (const auto& [name, value] : values)
        if (value != u"-"_s)
            environment.insert(name, value);
    return environment;
}

} // namespace

class TestLocations : public QObject {
    Q_OBJECT
private slots:
    // Each row gives XDG_DATA_HOME and XDG_CONFIG_HOME, or "-" for unset, and the cost table and
    // access code paths expected with HOME at /home/u.
    void theUsersFolders_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("costTable");
        QTest::addColumn<QString>("accessCode");

        QTest::newRow("both given") << u"/x/xdg data"_s << u"/x/config"_s << u"/x/xdg data/miltoa/dmr.txt"_s
                                    << u"/x/config/miltoa/access-code"_s;
        QTest::newRow("neither given") << u"-"_s << u"-"_s << u"/home/u/.local/share/miltoa/dmr.txt"_s
                                       << u"/home/u/.config/miltoa/access-code"_s;
        // The relative, dot and empty rows expect the same HOME-based folders as the unset row, so
        // a value that is not an absolute path counts as not given.
        QTest::newRow("relative") << u"xdg"_s << u"xdg"_s << u"/home/u/.local/share/miltoa/dmr.txt"_s
                                  << u"/home/u/.config/miltoa/access-code"_s;
        QTest::newRow("dot") << u"./share"_s << u"./share"_s << u"/home/u/.local/share/miltoa/dmr.txt"_s
                             << u"/home/u/.config/miltoa/access-code"_s;
        QTest::newRow("empty") << QString() << QString() << u"/home/u/.local/share/miltoa/dmr.txt"_s
                               << u"/home/u/.config/miltoa/access-code"_s;
        // The expected paths are tidied: "/x//data/" gives "/x/data" and "/x/./config" gives
        // "/x/config" before "miltoa" is appended.
        QTest::newRow("untidy") << u"/x//data/"_s << u"/x/./config"_s << u"/x/data/miltoa/dmr.txt"_s
                                << u"/x/config/miltoa/access-code"_s;
    }

    void theUsersFolders()
    {
        QFETCH(QString, data);
        QFETCH(QString, config);
        QFETCH(QString, costTable);
        QFETCH(QString, accessCode);
        // XDG_CONFIG_DIRS is left unset so only the user's folders vary between rows.
        const base::Locations places = base::Locations::standard(environmentOf(u"/home/u"_s, data, config, u"-"_s));
        QCOMPARE(places.costTable(), costTable);
        QCOMPARE(places.accessCode(), accessCode);
        // The record beside the table, the settings beside the code.
        QCOMPARE(places.record(), places.dataFolder + u"/meetings.csv"_s);
        // Both sides use the folders that standard() itself chose, so these two checks hold on
        // every row whatever the folder turned out to be.
        QCOMPARE(places.settings(), places.configFolder + u"/miltoa.conf"_s);
    }

    void theOfficesFolders_data()
    {
        QTest::addColumn<QString>("configDirs");
        QTest::addColumn<QStringList>("officeFolders");

        // Unset and empty both fall back to /etc/xdg, with "miltoa" appended as for every office
        // folder.
        QTest::newRow("not set") << u"-"_s << QStringList{u"/etc/xdg/miltoa"_s};
        QTest::newRow("empty") << QString() << QStringList{u"/etc/xdg/miltoa"_s};
        QTest::newRow("two, in order") << u"/etc/b:/etc/a"_s << QStringList{u"/etc/b/miltoa"_s, u"/etc/a/miltoa"_s};
        // "etc" and "./b" are relative and the empty entry between "::" is not absolute either, so
        // only "/etc/a" survives.
        QTest::newRow("relative ones passed over") << u"etc:/etc/a::./b"_s << QStringList{u"/etc/a/miltoa"_s};
        // When no entry is absolute, the list falls back to /etc/xdg just as if the variable were
        // unset.
        QTest::newRow("only relative ones") << u"etc"_s << QStringList{u"/etc/xdg/miltoa"_s};
    }

    void theOfficesFolders()
    {
        QFETCH(QString, configDirs);
        QFETCH(QStringList, officeFolders);
        // HOME is fixed and the user folders are unset, so only officeFolders depends on the row.
        QCOMPARE(base::Locations::standard(environmentOf(u"/home/u"_s, u"-"_s, u"-"_s, configDirs)).officeFolders,
                 officeFolders);
    }
};

QTEST_GUILESS_MAIN(TestLocations)
#include "tst_locations.moc"
