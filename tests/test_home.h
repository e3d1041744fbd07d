#pragma once

// What the window tests share: a home folder of their own, so that the cost
// table file and the settings never touch the real one, and a cost table
// file written down byte for byte.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "costtable/files.h"

// The titles 役員 本部長 部長 次長 課長 係長 主任 一般社員 新入社員 and the costs
// 200 150 120 105 90 75 65 55 45 yen a minute, grade 9 first, code page 932, CR LF.
inline const QByteArray meetingTable = QByteArray::fromHex(
    "2296f088f5222c22967b959492b7222c22959492b7222c228e9f92b7222c2289db92b7222c228c5792b7222c228ee594"
    "43222c2288ea94ca8ed088f5222c22905693fc8ed088f5222c"
    "3230302c3135302c3132302c3130352c39302c37352c36352c35352c34350d0a");

class TestHome {
public:
    TestHome()
    {
        qputenv("HOME", dir_.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (dir_.path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (dir_.path() + QStringLiteral("/config")).toLocal8Bit());
    }

    QString path() const { return dir_.path(); }
    QString tablePath() const { return dir_.path() + QStringLiteral("/data/miltoa/dmr.txt"); }
    QString accessCodePath() const { return dir_.path() + QStringLiteral("/config/miltoa/access-code"); }
    // The program's files in this home folder, as the programs make them at start.
    costtable::Files files() const
    {
        return {costtable::CostTableFile(tablePath()), costtable::AccessCodeSetting(accessCodePath())};
    }

    bool putTable(const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(tablePath()).path());
        QFile file(tablePath());
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    QByteArray tableBytes() const
    {
        QFile file(tablePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

private:
    QTemporaryDir dir_;
};
