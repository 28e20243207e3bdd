// The fuzzer's GIS seeds through its GIS part: each seed reads in the
// format its first byte chooses and gives the objects it was made with, and
// the part's checks (nothing kept on failure, finite points, a plan the
// device holds) hold; a seed cut short is refused without harm.

#include "support/TestCase.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdint>

int fuzzGisFiles(std::uint8_t format, const std::uint8_t *data, std::size_t size);

class TestFuzzGisSeeds : public QObject
{
    Q_OBJECT

private slots:
    void seedReads_data();
    void seedReads();
};

void TestFuzzGisSeeds::seedReads_data()
{
    QTest::addColumn<QString>("seed");
    QTest::addColumn<int>("objects");
    QTest::newRow("KML") << "gis-kml" << 5; // a point, a line, a polygon, a point and a line of one feature
    QTest::newRow("GPX") << "gis-gpx" << 3;
    QTest::newRow("GeoJSON") << "gis-geojson" << 3; // the feature without geometry is skipped
    QTest::newRow("Shapefile") << "gis-shapefile" << 1;
    QTest::newRow("GeoPackage") << "gis-geopackage" << 2;
    // A polygon whose first latitude lost its decimal point (6.3e13 degrees),
    // which once overran the cover's list of cuts; its harbour is no point.
    QTest::newRow("KML needle") << "gis-kml-needle" << 4;
    // A line and a polygon from 1e308 degrees to -1e308 across the region.
    QTest::newRow("KML off the earth") << "gis-kml-off-the-earth" << 2;
}

void TestFuzzGisSeeds::seedReads()
{
    QFETCH(QString, seed);
    QFETCH(int, objects);
    QFile file(QDir(QStringLiteral(KORVEX_FUZZ_SEEDS)).filePath(seed));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.size() > 1);
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    QCOMPARE(fuzzGisFiles(data[0], data + 1, std::size_t(bytes.size() - 1)), objects);
    // Cut in half: read or refused, never a crash or a broken check.
    const int cut = fuzzGisFiles(data[0], data + 1, std::size_t(bytes.size() / 2));
    QVERIFY(cut >= -1);
}

KORVEX_TEST_GUILESS_MAIN(tst_fuzz_gis_seeds, TestFuzzGisSeeds)
#include "tst_FuzzGisSeeds.moc"
