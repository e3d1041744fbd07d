#pragma once

// What the tests share: a home folder of their own, so that the cost table
// file, the settings and the record never touch the real ones (nor the
// office's in /etc/xdg, or %APPDATA% and %ProgramData% on Windows), and
// the fixture files.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include "base/locations.h"
#include "costtable/files.h"

namespace support {

// A fixture file of tests/support/fixtures, byte for byte.
QByteArray fixture(const QString& name);
QString fixturePath(const QString& name);

// The titles 役員 本部長 部長 次長 課長 係長 主任 一般社員 新入社員 and the costs
// 200 150 120 105 90 75 65 55 45 yen a minute, grade 9 first, code page 932,
// CR LF: the table shipped with the programs.
inline QByteArray meetingTable() { return fixture(QStringLiteral("meeting.txt")); }

// A temporary home folder: HOME and the XDG folders (data, config and the
// office's, XDG_CONFIG_DIRS) all inside it.
class TestHome {
public:
    TestHome();

    QString path() const { return dir_.path(); }
    // The variables that point a program at this home.
    QProcessEnvironment environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;
    // Sets them for this process.
    void enter() const;

    base::Locations places() const;
    QString tablePath() const { return places().costTable(); }
    QString accessCodePath() const { return places().accessCode(); }
    QString officeFolder() const { return places().officeFolders.value(0); }
    // The program's files in this home folder, as the programs make them at start.
    costtable::Files files() const { return costtable::Files::at(places()); }

    bool putTable(const QByteArray& bytes) const;
    QByteArray tableBytes() const;

private:
    QTemporaryDir dir_;
};

} // namespace support
