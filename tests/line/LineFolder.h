#pragma once

// A production profile and every file it names, in a temporary folder, as
// a distributor would set them up: the settings file (the tests' default
// settings), the map Cape.za of Africa (mapexample::small()), the demo
// update 4.08, an MMSI list of three, and the region data in a folder of
// its own.

#include "firmware/DemoUpdateFile.h"
#include "maptransfer/MapExamples.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace linefolder {

// Its lines: [Profile] on line 1, then one key a line in this order.
inline constexpr int kSettingsLine = 2;
inline constexpr int kMapLine = 3;
inline constexpr int kUpdateLine = 4;
inline constexpr int kIdentifyLine = 5;
inline constexpr int kMmsiListLine = 6;

inline QByteArray profileText()
{
    return "[Profile]\r\n"
           "Settings=Fleet.ini\r\n"
           "Map=Cape.za\r\n"
           "Update=Demo_Update_4.08.kvx\r\n"
           "Identify=-1\r\n"
           "MmsiList=fleet-mmsi.txt\r\n";
}

inline const QStringList &mmsis()
{
    static const QStringList list{"211000001", "211000002", "211000003"};
    return list;
}

// The list file: a note, the three MMSIs (lines 2 to 4) and a blank line.
inline QByteArray mmsiListText()
{
    return "# fleet of the harbour authority\r\n211000001\r\n211000002\r\n 211000003 \r\n\r\n";
}

struct LineFolder
{
    LineFolder()
    {
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("data")));
        QVERIFY(mapexample::writeRegionData(dataFolder(), cyAfrica));
        QVERIFY(QFile::copy(QStringLiteral(KORVEX_TEST_DATA "/settings/Default.ini"), path("Fleet.ini")));
        QVERIFY(QFile::setPermissions(path("Fleet.ini"), QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(mapexample::saveMap(path("Cape.za"), cyAfrica, mapexample::small()));
        QVERIFY(writeAll(path("Demo_Update_4.08.kvx"), demoupdate::build(QStringLiteral("4.08"), 3000)));
        QVERIFY(writeAll(path("fleet-mmsi.txt"), mmsiListText()));
        QVERIFY(writeAll(profile(), profileText()));
    }

    QString path(const char *name) const { return QDir(dir.path()).filePath(QString::fromUtf8(name)); }
    QString profile() const { return path("line.ini"); }
    QString dataFolder() const { return path("data"); }

    // Replaces `from` by `to` in the file `name`; fails the test when `from` is not there.
    void edit(const char *name, const QByteArray &from, const QByteArray &to) const
    {
        QByteArray text = readAll(path(name));
        QVERIFY2(text.contains(from), name);
        QVERIFY(writeAll(path(name), text.replace(from, to)));
    }

    QTemporaryDir dir;
};

} // namespace linefolder
