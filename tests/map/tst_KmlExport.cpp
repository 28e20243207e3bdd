// The map window's KML files: "Export map (KML)" and "GoogleEarth" write
// beside the map file, refuse without a map or a zone width, and name the
// file when no program opens it.

#include "map/KmlExport.h"
#include "map/MapDocument.h"
#include "support/TestCase.h"
#include "support/TestFiles.h"
#include "track/MapKml.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A temporary folder and a document with a geofence circle on page 1, a coast-line mark on page 0
// and a one-point track. No map name is set, so each test decides whether a map is open.
struct KmlFolder
{
    KmlFolder()
    {
        QVERIFY(dir.isValid());
        document.content.circles[1] = {TKoord{-30.0, 25.0}};
        document.content.marks[0] = {TKoord{-34.5, 18.25}};
        TTrackData point;
        point.DateTimeStr = QStringLiteral("2019-03-07T14:05:00Z");
        point.LonStr = QStringLiteral("18.250000");
        point.LatStr = QStringLiteral("-34.500000");
        // The position agrees with the strings 34.5 S, 18.25 E.
        point.Position = TKoord{-34.5, 18.25};
        document.track.Path = {point};
    }

    // Joins a name to the temporary folder; the file need not exist.
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    QTemporaryDir dir;
    MapDocument document;
};

} // namespace

class TestKmlExport : public QObject
{
    Q_OBJECT

private slots:
    void mapKml_data();
    void mapKml();
    void mapKmlHoldsTheTrackOnlyWhenOneIsShown();
    void trackKml();
    void noViewerNamesTheFile();
};

void TestKmlExport::mapKml_data()
{
    QTest::addColumn<QString>("mapName");
    QTest::addColumn<QString>("geofence");
    QTest::addColumn<QString>("coast");
    QTest::addColumn<QString>("error"); // empty: written as <base>_Map.kml
    QTest::addColumn<double>("geofenceNm");
    QTest::addColumn<double>("coastNm");

    // Builds the expected refusal from the box's name and the text exactly as typed.
    const auto notANumber = [](const char *box, const char *text) {
        return QStringLiteral("The %1 radius \"%2\" is not a number of nautical miles. Please enter it with \".\" as "
                              "decimal separator, for example 2.5.")
            .arg(QString::fromLatin1(box), QString::fromLatin1(text));
    };

    QTest::newRow("zone widths of both boxes") << "Cape.za"
                                               << "6"
                                               << "3" << QString() << 6.0 << 3.0;
    QTest::newRow("decimal zone widths") << "Cape.za"
                                         << "0.5"
                                         << "12.25" << QString() << 0.5 << 12.25;
    // Without a map the export is refused whatever the widths, which are then not used.
    QTest::newRow("no map open") << QString() << "6"
                                 << "3" << QString::fromLatin1(kmlexport::NoMapOpen) << 0.0 << 0.0;
    QTest::newRow("a coast width that is no number") << "Cape.za"
                                                     << "6"
                                                     << "3 nm" << notANumber("coastal zone", "3 nm") << 0.0 << 0.0;
    // A negative width gets the same message as one that is no number.
    QTest::newRow("a negative geofence width") << "Cape.za"
                                               << "-1"
                                               << "3" << notANumber("geofence", "-1") << 0.0 << 0.0;
}

// A map named Cape.za is written as Cape_Map.kml beside it. On an error, no path comes back and no
// file exists.
void TestKmlExport::mapKml()
{
    QFETCH(QString, mapName);
    QFETCH(QString, geofence);
    QFETCH(QString, coast);
    QFETCH(QString, error);
    QFETCH(double, geofenceNm);
    QFETCH(double, coastNm);

    KmlFolder f;
    if (!mapName.isEmpty())
        f.document.setMapName(f.path(mapName), true);
    const TKmlExport written = kmlexport::mapKml(f.document, geofence, coast);
    QCOMPARE(written.error, error);
    const QString kml = f.path(QStringLiteral("Cape_Map.kml"));
    if (!error.isEmpty()) {
        QCOMPARE(written.path, QString());
        QVERIFY(!QFileInfo::exists(kml));
        return;
    }
    QCOMPARE(written.path, kml);
    // The file must match mapkml::document byte for byte, built from the widths parsed out of the
    // two texts.
    QCOMPARE(readAll(kml), mapkml::document(f.document.content, mapkml::Zones{geofenceNm, coastNm}));
}

// The same file is written twice: the track goes in only once TrackLoaded is set.
void TestKmlExport::mapKmlHoldsTheTrackOnlyWhenOneIsShown()
{
    KmlFolder f;
    f.document.setMapName(f.path(QStringLiteral("Cape.za")), true);
    const mapkml::Zones zones{6.0, 3.0};
    const QString kml = f.path(QStringLiteral("Cape_Map.kml"));

    QVERIFY(kmlexport::mapKml(f.document, QStringLiteral("6"), QStringLiteral("3")).error.isEmpty());
    QCOMPARE(readAll(kml), mapkml::document(f.document.content, zones));

    f.document.TrackLoaded = true;
    QVERIFY(kmlexport::mapKml(f.document, QStringLiteral("6"), QStringLiteral("3")).error.isEmpty());
    QCOMPARE(readAll(kml), mapkml::document(f.document.content, zones, f.document.track.Path));
}

// trackKml writes Cape_Track.kml beside the map file; the ship's MMSI goes into the expected
// document.
void TestKmlExport::trackKml()
{
    KmlFolder f;
    KmlShip ship;
    ship.mmsi = QStringLiteral("211234560");

    // Without a map there is nothing to do, and nothing to tell.
    const TKmlExport nothing = kmlexport::trackKml(f.document, ship);
    QCOMPARE(nothing.path, QString());
    QCOMPARE(nothing.error, QString());

    f.document.setMapName(f.path(QStringLiteral("Cape.za")), true);
    const TKmlExport written = kmlexport::trackKml(f.document, ship);
    const QString kml = f.path(QStringLiteral("Cape_Track.kml"));
    QCOMPARE(written.error, QString());
    QCOMPARE(written.path, kml);
    QCOMPARE(readAll(kml), trackkml::document(ship, f.document.track.Path));

    // A folder in the file's place: the file cannot be made.
    QVERIFY(QFile::remove(kml));
    // A folder bearing the file's name makes the file impossible to create, which gives the create
    // error and no path.
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("Cape_Track.kml")));
    const TKmlExport failed = kmlexport::trackKml(f.document, ship);
    QCOMPARE(failed.error, QString::fromLatin1(trackkml::kCannotCreate));
    QCOMPARE(failed.path, QString());
}

void TestKmlExport::noViewerNamesTheFile()
{
    // The written path appears in the message with the platform's separators.
    QCOMPARE(kmlexport::noViewer(QStringLiteral("/maps/Cape_Map.kml")),
             QStringLiteral("The file \"%1\" was written, but no program opened it. Please open it with a globe viewer "
                            "such as Google Earth.")
                 .arg(QDir::toNativeSeparators(QStringLiteral("/maps/Cape_Map.kml"))));
}

KORVEX_TEST_GUILESS_MAIN(tst_kml_export, TestKmlExport)
#include "tst_KmlExport.moc"
