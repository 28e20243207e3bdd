/*
 * Tests the map-data generator in two groups. The pure helpers run without outside tools: grid and
 * coast number text, region map and water seed blocks, coast-line files, seed grids, coast
 * clearance, command-line parsing and logo plans. The second group needs GMT with GSHHG
 * shorelines. initTestCase runs the generator once for four regions into a temporary folder and
 * keeps the result and the errors instead of failing. The tests that read that folder check the
 * stored result first, so a failed run shows its errors there while the pure tests still run. The
 * helpers in the anonymous namespace parse the written files back line by line against their
 * format.
 */
#include "data/CoastLineFile.h"
#include "support/TestCase.h"
#include "support/TestFiles.h"
#include "data/DataGenOptions.h"
#include "data/DataGenerator.h"
#include "data/GmtTool.h"
#include "data/LogoPainter.h"
#include "data/RegionMapFile.h"
#include "data/ShorelineSegments.h"
#include "data/WaterSamples.h"
#include "data/WaterSeeds.h"
#include "data/WindowPictures.h"
#include "domain/MapNumberText.h"
#include "domain/RegionCatalogue.h"
#include "support/TestMetaTypes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(TKoord)
Q_DECLARE_METATYPE(std::vector<CoastPolyline>)

namespace {

// Lines of a CR LF text file; false when a line ends otherwise.
bool crlfLines(const QByteArray &bytes, QList<QByteArray> *lines)
{
    // The whole file must end in CR LF, so an empty byte array is rejected here.
    if (!bytes.endsWith("\r\n"))
        return false;
    *lines = bytes.chopped(2).split('\n');
    // Splitting on LF alone leaves each line but the last with the CR of its CR LF, while
    // chopped(2) already took the last line's: "a\r\nb\r\n" gives "a\r" and "b".
    for (QByteArray &line : *lines) {
        if (&line != &lines->back()) {
            if (!line.endsWith('\r'))
                return false;
            line.chop(1);
        }
        // A stray CR is rejected wherever it is, so "a\r\r\n" fails as a last line "a\r".
        if (line.contains('\r'))
            return false;
    }
    return true;
}

// A point line as the region map file writes it: "lon<TAB>lat", six
// decimals each.
std::optional<TKoord> readPointLine(const QByteArray &line)
{
    // An optional minus, one or more integer digits and exactly six decimals, so "1.5" and
    // "+1.000000" are rejected.
    static const QRegularExpression number(QStringLiteral("^-?\\d+\\.\\d{6}$"));
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 2)
        return std::nullopt;
    for (const QByteArray &f : fields) {
        if (!number.match(QString::fromLatin1(f)).hasMatch())
            return std::nullopt;
    }
    // TKoord takes latitude first, so the second field comes first although the line gives
    // longitude first.
    return TKoord{fields[1].toDouble(), fields[0].toDouble()};
}

// A region map file as the generator writes it: six lines of longitude TAB
// latitude, five water flags "0" or "1", the line "WaterSeeds" and one point
// line per seed.
struct ReadRegionMap
{
    TMapReference points{};
    std::array<int, 5> flags{};
    QList<TKoord> seeds;
};

std::optional<ReadRegionMap> readRegionMap(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    // Six corner lines and five flags take indexes 0 to 10, so index 11 must be the header and a
    // file needs at least 12 lines.
    if (!crlfLines(bytes, &lines) || lines.size() < 12 || lines[11] != "WaterSeeds")
        return std::nullopt;
    ReadRegionMap out;
    for (int i = 0; i < 6; ++i) {
        const auto point = readPointLine(lines[i]);
        if (!point)
            return std::nullopt;
        out.points[static_cast<std::size_t>(i)] = *point;
    }
    for (int j = 0; j < 5; ++j) {
        // Only the exact texts "0" and "1" are accepted, so " 1" or "2" rejects the whole file.
        if (lines[6 + j] != "0" && lines[6 + j] != "1")
            return std::nullopt;
        out.flags[static_cast<std::size_t>(j)] = lines[6 + j].toInt();
    }
    // Every line after the header must be a point line; zero seeds is a valid file.
    for (qsizetype k = 12; k < lines.size(); ++k) {
        const auto seed = readPointLine(lines[k]);
        if (!seed)
            return std::nullopt;
        out.seeds << *seed;
    }
    return out;
}

bool inside(const TKoord &k, const TViewEdges &v)
{
    // Strict comparisons, so a point on an edge of the view counts as outside.
    return k.Lon > v.Left && k.Lon < v.Right && k.Lat > v.Bottom && k.Lat < v.Top;
}

// A coast polyline from points in degrees.
CoastPolyline polyline(std::initializer_list<std::pair<double, double>> lonLat)
{
    CoastPolyline line;
    for (const auto &[lon, lat] : lonLat)
        line.push_back(CoastPoint{qRound(lon * CoastPointsPerDegree), qRound(lat * CoastPointsPerDegree)});
    return line;
}

// A coast-line file checked against its format: it begins with ">", every
// other line is "lon<TAB>lat" with "." decimals, each polyline holds at
// least two points. Returns the points, or an error text.
struct ReadCoastLine
{
    QList<TKoord> points;
    int polylines = 0;
    QString error;
};

ReadCoastLine readCoastLine(const QByteArray &bytes)
{
    ReadCoastLine out;
    QList<QByteArray> lines;
    if (!crlfLines(bytes, &lines)) {
        out.error = QStringLiteral("not CR LF");
        return out;
    }
    if (lines.isEmpty() || lines.front() != ">") {
        out.error = QStringLiteral("does not begin with >");
        return out;
    }
    // Unlike readPointLine, any count of decimals from one up is accepted.
    static const QRegularExpression point(QStringLiteral("^(-?\\d+\\.\\d+)\\t(-?\\d+\\.\\d+)$"));
    int inPolyline = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i] == ">") {
            // The first ">" opens the file and closes nothing; each later one closes a polyline
            // that must hold two points.
            if (i > 0 && inPolyline < 2) {
                out.error = QStringLiteral("polyline before line %1 has %2 points").arg(i + 1).arg(inPolyline);
                return out;
            }
            ++out.polylines;
            inPolyline = 0;
            continue;
        }
        const auto m = point.match(QString::fromLatin1(lines[i]));
        if (!m.hasMatch()) {
            out.error = QStringLiteral("line %1 is not a point: %2").arg(i + 1).arg(QString::fromLatin1(lines[i]));
            return out;
        }
        out.points << TKoord{m.captured(2).toDouble(), m.captured(1).toDouble()};
        ++inPolyline;
    }
    // A file that is only ">" passes with no points, as the writer gives for no coast; a trailing
    // ">" with nothing after it fails here with 0 points.
    if (lines.size() > 1 && inPolyline < 2)
        out.error = QStringLiteral("last polyline has %1 points").arg(inPolyline);
    return out;
}

QString latin1Text(std::string_view v)
{
    return QString::fromLatin1(v.data(), static_cast<qsizetype>(v.size()));
}

} // namespace

class TestDataGen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // Pure parts
    void regionMapFileGivesBackTheReference_data();
    void regionMapFileGivesBackTheReference();
    void gridText_data();
    void gridText();
    void coastNumber_data();
    void coastNumber();
    void shorelineSegments_data();
    void shorelineSegments();
    void coastLineFileFormat();
    void waterSamplesHitTheFillSeeds_data();
    void waterSamplesHitTheFillSeeds();
    void waterSeedsBlockAsTheReferenceFile();
    void waterSeedGridCoversTheViewAsWritten_data();
    void waterSeedGridCoversTheViewAsWritten();
    void clearOfCoast_data();
    void clearOfCoast();
    void arguments_data();
    void arguments();
    void usageAndErrorNameEveryResolution();
    void sharedLogosCoverAllTheirRegions();

    // With GMT and GSHHG
    void oceanAgreesWithGeography_data();
    void oceanAgreesWithGeography();
    void generatedRegions();
    void waterFlagsAgreeWithGeography_data();
    void waterFlagsAgreeWithGeography();
    void waterSeedsAgreeWithGeography_data();
    void waterSeedsAgreeWithGeography();
    void outputIsReproducible();

private:
    // The folder of the one full run; the geography tests read it and it goes away with the test
    // object.
    QTemporaryDir m_out;
    // Only the run's result is kept here, so a failed run fails each test that needs the output,
    // not initTestCase.
    bool m_generated = false;
    QStringList m_errors;
};

const std::vector<TCountry> &generatedSet()
{
    // The four regions of the full run; generatedRegions checks each, and the other geography rows
    // pick regions from this set.
    static const std::vector<TCountry> set{cyBahrain, cyGermany, cySingapore, cyUK};
    return set;
}

void TestDataGen::initTestCase()
{
    QVERIFY(m_out.isValid());
    // A stale marker from an earlier run must not survive a partial run.
    QFile marker(QDir(m_out.path()).filePath(QStringLiteral(".complete")));
    // An empty marker is written before the run; the run covers only some regions, so
    // generatedRegions expects it gone afterwards.
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();

    DataGenOptions options;
    options.outDir = m_out.path();
    options.regions = generatedSet();
    options.allRegions = false;
    options.jobs = 2;
    const GmtTool gmt(ShorelineResolution::High);
    // Without gmt, initTestCase fails and Qt Test runs none of the other tests.
    QVERIFY2(gmt.available(), "gmt is needed (scripts/setup installs it)");
    DataGenerator generator(options, gmt);
    m_generated = generator.run();
    m_errors = generator.errors();
}

void TestDataGen::regionMapFileGivesBackTheReference_data()
{
    QTest::addColumn<TCountry>("country");
    QTest::addColumn<QString>("reference");
    for (const TRegion &r : region::all())
        QTest::addRow("%s", r.valueName.data()) << r.country << latin1Text(r.mapReference);
}

// The six corner lines, read back and encoded, are the catalogue's
// reference: the map window encodes exactly these lines when it programs
// a map.
void TestDataGen::regionMapFileGivesBackTheReference()
{
    QFETCH(TCountry, country);
    QFETCH(QString, reference);
    // Alternating flags, so a swapped or shifted flag changes the comparison.
    const WaterFlags flags{true, false, true, false, true};
    // The empty seed block supplies the header that readRegionMap needs after the flags.
    const auto read = readRegionMap(regionMapFile(region::pages(country), flags) + waterSeedsBlock({}));
    QVERIFY(read.has_value());
    QCOMPARE(mapref::encode(read->points), std::optional<QString>(reference));
    QCOMPARE(read->flags, (std::array<int, 5>{1, 0, 1, 0, 1}));
}

void TestDataGen::gridText_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("1.5083333") << 1.5083333333 << QByteArray("1.508333");
    // Above 100 degrees the expected text has four decimals padded with zeros: 103.5083333 gives
    // "103.508300".
    QTest::newRow("103.5083333") << 103.5083333333 << QByteArray("103.508300");
    QTest::newRow("-0.25") << -0.25 << QByteArray("-0.250000");
    // Off-grid values are expected on the 1/120 degree grid: 1.2345 × 120 = 148.14, 148 / 120 =
    // 1.233333; 103.77 gives 12452 / 120 = 103.7667.
    QTest::newRow("1.2345 to grid") << 1.2345 << QByteArray("1.233333");
    QTest::newRow("103.77 to grid") << 103.77 << QByteArray("103.766700");
    // -0.001 × 120 rounds to zero and must print without a minus sign.
    QTest::newRow("tiny negative is zero") << -0.001 << QByteArray("0.000000");
    QTest::newRow("-154") << -154.0 << QByteArray("-154.000000");
}

// The coordinates of the region map file and its water seeds.
void TestDataGen::gridText()
{
    QFETCH(double, degrees);
    QFETCH(QByteArray, expected);
    QCOMPARE(mapnumber::gridText(degrees), expected);
}

void TestDataGen::coastNumber_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("expected");
    // The integer counts ten-thousandths of a degree: 1036550 gives "103.6550", and -25 keeps its
    // sign below one as "-0.0025".
    QTest::newRow("103.655") << 1036550 << QByteArray("103.6550");
    QTest::newRow("zero") << 0 << QByteArray("0.0000");
    QTest::newRow("-0.0025") << -25 << QByteArray("-0.0025");
    QTest::newRow("-12.5") << -125000 << QByteArray("-12.5000");
    QTest::newRow("-180") << -1800000 << QByteArray("-180.0000");
}

void TestDataGen::coastNumber()
{
    QFETCH(int, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(::coastNumber(value), expected);
}

void TestDataGen::shorelineSegments_data()
{
    QTest::addColumn<QByteArray>("gmt");
    QTest::addColumn<QByteArray>("coastFile");
    // GMT bins that meet at 103.701 1.312 are joined into one polyline, with the shared point
    // written once.
    QTest::newRow("two bins joined") << QByteArray("> Shore Bin # 1, Level 1\n103.655\t1.265\n103.701\t1.312\n"
                                                   "> Shore Bin # 2, Level 1\n103.701\t1.312\n103.8\t1.4\n")
                                     << QByteArray(">\r\n103.6550\t1.2650\r\n103.7010\t1.3120\r\n103.8000\t1.4000\r\n");
    QTest::newRow("separate polylines") << QByteArray(">\n1\t2\n1.5\t2.5\n>\n-3\t-4\n-3.25\t-4.125\n")
                                        << QByteArray(">\r\n1.0000\t2.0000\r\n1.5000\t2.5000\r\n"
                                                      ">\r\n-3.0000\t-4.0000\r\n-3.2500\t-4.1250\r\n");
    // 1.00001 and 1.00002 both print as 1.0000, so the second is dropped as a repeat.
    QTest::newRow("points rounding onto each other")
        << QByteArray(">\n1.00001\t2\n1.00002\t2\n1.1\t2\n") << QByteArray(">\r\n1.0000\t2.0000\r\n1.1000\t2.0000\r\n");
    // Empty polylines and a single-point one vanish, leaving one polyline.
    QTest::newRow("single point and empty polylines dropped")
        << QByteArray(">\n>\n5\t5\n>\n6\t6\n7\t7\n>\n") << QByteArray(">\r\n6.0000\t6.0000\r\n7.0000\t7.0000\r\n");
    // The comment, NaN, out-of-range 1e400 and blank rows are dropped, while "2 2" split by a
    // space is kept as a point.
    QTest::newRow("rows that are not points") << QByteArray("# comment\n>\n1\t1\nNaN\tx\n1e400\t3\n2 2\n\n")
                                              << QByteArray(">\r\n1.0000\t1.0000\r\n2.0000\t2.0000\r\n");
    // Even without input the file has its opening ">", which readCoastLine accepts as an empty
    // coast.
    QTest::newRow("nothing") << QByteArray() << QByteArray(">\r\n");
    QTest::newRow("CR LF input") << QByteArray(">\r\n1\t1\r\n2\t2\r\n")
                                 << QByteArray(">\r\n1.0000\t1.0000\r\n2.0000\t2.0000\r\n");
}

void TestDataGen::shorelineSegments()
{
    QFETCH(QByteArray, gmt);
    QFETCH(QByteArray, coastFile);
    QCOMPARE(coastLineFile(parseShorelineSegments(gmt)), coastFile);
}

void TestDataGen::coastLineFileFormat()
{
    // Coordinates in ten-thousandths of a degree: point 3, {-15, -25}, reads back as lon -0.0015,
    // lat -0.0025.
    const std::vector<CoastPolyline> lines{{{1036550, 12650}, {1037010, 13120}}, {{-5, -5}, {-15, -25}, {-20, 0}}};
    const ReadCoastLine read = readCoastLine(coastLineFile(lines));
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.polylines, 2);
    QCOMPARE(read.points.size(), 5);
    QCOMPARE(read.points[0], (TKoord{1.265, 103.655}));
    QCOMPARE(read.points[3], (TKoord{-0.0025, -0.0015}));
}

void TestDataGen::waterSamplesHitTheFillSeeds_data()
{
    QTest::addColumn<TCountry>("country");
    QTest::newRow("Singapore") << cySingapore;
    QTest::newRow("India") << cyIndia;
    QTest::newRow("North-America-W") << cyNorthamerica_W;
    QTest::newRow("Malaysia East") << cyMalaysia_E;
}

// Projected with the map view's own formula, each sample falls on the pixel
// the view seeds its fill from.
void TestDataGen::waterSamplesHitTheFillSeeds()
{
    QFETCH(TCountry, country);
    const TRegion &r = region::of(country);
    const TViewEdges v = region::initialView(country);
    const int w = r.canvasWidth;
    const int h = r.canvasHeight;
    // Pixels per degree along each axis, as the view computes them.
    const double sx = w / (v.Right - v.Left);
    const double sy = h / (v.Top - v.Bottom);
    // Corners clockwise from the top left, then the centre: the order of the five water flags.
    const std::array<QPoint, 5> seeds{QPoint(0, 0), QPoint(w - 1, 0), QPoint(w - 1, h - 1), QPoint(0, h - 1),
                                      QPoint(w / 2, h / 2)};
    const auto samples = waterSamplePoints(v, w, h);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        // Rows count down from the view's top edge, so latitude is measured from v.Top; trunc
        // gives the pixel a point falls in.
        const QPoint pixel(static_cast<int>(std::trunc((samples[i].Lon - v.Left) * sx)),
                           static_cast<int>(std::trunc((v.Top - samples[i].Lat) * sy)));
        QCOMPARE(pixel, seeds[i]);
    }
}

// The writer's block, after the flags, compared whole with the reference
// file: header, then each seed on the map grid with six decimals, CR LF.
void TestDataGen::waterSeedsBlockAsTheReferenceFile()
{
    // The last two seeds lie off the grid, so the writer must move them onto it to match the
    // reference file.
    const std::vector<TKoord> seeds{{1.5083333333, 103.5083333333}, {-0.25, -3.2549}, {7.9, 119.999}};
    const QByteArray written =
        regionMapFile(region::pages(cySingapore), WaterFlags{true, true, true, true, false}) + waterSeedsBlock(seeds);
    const QByteArray reference =
        readAll(QDir(QStringLiteral(KORVEX_REGION_REFERENCE_DIR)).filePath(QStringLiteral("Singapore_WaterSeeds.sg")));
    QVERIFY(!reference.isEmpty());
    QCOMPARE(written, reference);
    // No seeds: the header alone, so a reader knows the region has none.
    QCOMPARE(waterSeedsBlock({}), QByteArray("WaterSeeds\r\n"));
}

void TestDataGen::waterSeedGridCoversTheViewAsWritten_data()
{
    QTest::addColumn<TCountry>("country");
    QTest::newRow("Norway") << cyNorway;
    QTest::newRow("Bahrain") << cyBahrain;
    QTest::newRow("North-America-W, west of Greenwich") << cyNorthamerica_W;
    QTest::newRow("Brazil, south of the equator") << cyBrasil;
}

// 64 x 40 points, one per cell, row by row from the north-west, each well
// inside the view and exactly what the file says of it.
void TestDataGen::waterSeedGridCoversTheViewAsWritten()
{
    QFETCH(TCountry, country);
    const TViewEdges v = region::initialView(country);
    const std::vector<TKoord> grid = waterSeedGrid(v, WaterSeedColumns, WaterSeedRows);
    QCOMPARE(static_cast<int>(grid.size()), WaterSeedColumns * WaterSeedRows);
    const double cellWidth = (v.Right - v.Left) / WaterSeedColumns;
    const double cellHeight = (v.Top - v.Bottom) / WaterSeedRows;
    const double gridStep = 1.0 / 120; // the file's grid moves a point this much at most
    for (int r = 0; r < WaterSeedRows; ++r) {
        for (int c = 0; c < WaterSeedColumns; ++c) {
            // Row-major order: row 0 is the northernmost row and column 0 the westernmost.
            const TKoord &k = grid[std::size_t(r * WaterSeedColumns + c)];
            QVERIFY(std::abs(k.Lon - (v.Left + (c + 0.5) * cellWidth)) <= gridStep);
            QVERIFY(std::abs(k.Lat - (v.Top - (r + 0.5) * cellHeight)) <= gridStep);
            // Read back from the block, the same point.
            QCOMPARE(mapnumber::gridText(k.Lon).toDouble(), k.Lon);
            QCOMPARE(mapnumber::gridText(k.Lat).toDouble(), k.Lat);
        }
    }
    // A grid finer than the file's grid keeps each written point once.
    const TViewEdges tiny{1.01, 0.0, 0.01, 1.0};
    const std::vector<TKoord> few = waterSeedGrid(tiny, 8, 8);
    QCOMPARE(static_cast<int>(few.size()), 4); // lon 0 or 0.008333, lat 1.0 or 1.008333
}

void TestDataGen::clearOfCoast_data()
{
    // A view of 10 x 10 degrees drawn on `size` x `size` pixels: at 100 a
    // pixel is a tenth of a degree.
    QTest::addColumn<std::vector<CoastPolyline>>("coast");
    QTest::addColumn<TKoord>("point");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("clear");
    const std::vector<CoastPolyline> vertical{polyline({{5.0, 1.0}, {5.0, 9.0}})};
    // 10 degrees on 100 pixels is 10 pixels a degree: lon 5.29 is 0.29 degree, or 2.9 pixels, from
    // the line at lon 5, inside WaterSeedClearance, while 3.1 pixels is clear.
    QTest::newRow("2.9 pixels from a line") << vertical << TKoord{4.0, 5.29} << 100 << false;
    QTest::newRow("3.1 pixels from a line") << vertical << TKoord{4.0, 5.31} << 100 << true;
    QTest::newRow("the same on a finer drawing, 5.8 pixels") << vertical << TKoord{4.0, 5.29} << 200 << true;
    // Latitude 9.31 is 0.31 degree past the line's end at 9, so the distance counts from the end
    // point.
    QTest::newRow("beyond the line's end, 3.1 pixels from it") << vertical << TKoord{9.31, 5.0} << 100 << true;
    QTest::newRow("beyond the line's end, 2 pixels from it") << vertical << TKoord{9.2, 5.0} << 100 << false;
    // Both end points lie far outside the view; the point is about 0.14 degree, or 1.4 pixels,
    // from the middle of the segment, so only a segment distance finds it.
    QTest::newRow("near the middle of a long diagonal")
        << std::vector<CoastPolyline>{polyline({{-40.0, -40.0}, {50.0, 50.0}})} << TKoord{5.0, 5.2} << 100 << false;
    QTest::newRow("near the second polyline")
        << std::vector<CoastPolyline>{polyline({{1.0, 1.0}, {2.0, 1.0}}), polyline({{8.0, 8.0}, {8.0, 2.0}})}
        << TKoord{3.0, 8.1} << 100 << false;
    QTest::newRow("no coast") << std::vector<CoastPolyline>{} << TKoord{5.0, 5.0} << 100 << true;
    QTest::newRow("coast far outside the view")
        << std::vector<CoastPolyline>{polyline({{60.0, 60.0}, {61.0, 60.0}})} << TKoord{5.0, 5.0} << 100 << true;
}

// Clearance is measured in pixels of the view, to the polylines' segments
// (not only their points).
void TestDataGen::clearOfCoast()
{
    QFETCH(std::vector<CoastPolyline>, coast);
    QFETCH(TKoord, point);
    QFETCH(int, size);
    QFETCH(bool, clear);
    // Top 10, left 0, right 10, bottom 0: a 10 by 10 degree view.
    const TViewEdges view{10.0, 0.0, 10.0, 0.0};
    // The point among others far from every line, so that the buckets hold
    // more than one point.
    const std::vector<TKoord> points{{0.5, 9.5}, point, {9.5, 0.5}};
    const std::vector<bool> result = ::clearOfCoast(points, coast, view, size, size, WaterSeedClearance);
    QCOMPARE(result.size(), points.size());
    // vector<bool> gives a proxy, converted to bool for QCOMPARE.
    QCOMPARE(bool(result[1]), clear);
    QVERIFY(result[0]);
    QVERIFY(result[2]);
}

void TestDataGen::arguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("regionCount");
    QTest::addColumn<QString>("resolution");
    // Without --resolution the shoreline resolution is high.
    QTest::newRow("out only") << QStringList{"--out", "d"} << true << 37 << "high";
    QTest::newRow("full") << QStringList{"--out", "d", "--resolution", "full"} << true << 37 << "full";
    QTest::newRow("crude") << QStringList{"--out", "d", "--resolution", "crude"} << true << 37 << "crude";
    QTest::newRow("intermediate") << QStringList{"--out", "d", "--resolution", "intermediate"} << true << 37
                                  << "intermediate";
    QTest::newRow("regions by base and value name")
        << QStringList{"--out", "d", "--regions", "singapore,cyUK,Northamerica_East"} << true << 3 << "high";
    QTest::newRow("repeated region once") << QStringList{"--out", "d", "--regions", "UK,uk"} << true << 1 << "high";
    QTest::newRow("missing out") << QStringList{"--regions", "UK"} << false << 0 << "";
    QTest::newRow("out without value") << QStringList{"--out"} << false << 0 << "";
    QTest::newRow("unknown region") << QStringList{"--out", "d", "--regions", "Atlantis"} << false << 0 << "";
    QTest::newRow("empty region list") << QStringList{"--out", "d", "--regions", ","} << false << 0 << "";
    QTest::newRow("bad resolution") << QStringList{"--out", "d", "--resolution", "low"} << false << 0 << "";
    QTest::newRow("bad jobs") << QStringList{"--out", "d", "--jobs", "0"} << false << 0 << "";
    QTest::newRow("stray argument") << QStringList{"--out", "d", "extra"} << false << 0 << "";
}

void TestDataGen::arguments()
{
    QFETCH(QStringList, args);
    QFETCH(bool, valid);
    QFETCH(int, regionCount);
    QFETCH(QString, resolution);
    const DataGenArguments parsed = parseDataGenArguments(args);
    QCOMPARE(parsed.options.has_value(), valid);
    // A result carries either options or an error text, never both.
    QCOMPARE(parsed.error.isEmpty(), valid);
    if (valid) {
        QCOMPARE(static_cast<int>(parsed.options->regions.size()), regionCount);
        // allRegions is expected exactly when the parsed list has CountryCount regions.
        QCOMPARE(parsed.options->allRegions, regionCount == CountryCount);
        QCOMPARE(QString::fromUtf8(shorelineResolutionName(parsed.options->resolution).name), resolution);
        QCOMPARE(parsed.options->outDir, QStringLiteral("d"));
    }
}

// The usage and the message for an unknown resolution are made from the
// resolution table, so they offer exactly its names.
void TestDataGen::usageAndErrorNameEveryResolution()
{
    const DataGenArguments parsed = parseDataGenArguments({"--out", "d", "--resolution", "low"});
    QCOMPARE(parsed.error,
             QStringLiteral("--resolution is \"crude\", \"intermediate\", \"high\" or \"full\", not \"low\""));
    QVERIFY(dataGenUsage().startsWith(
        QStringLiteral("Usage: korvex-datagen --out DIR [--resolution crude|intermediate|high|full]\n")));
}

// A logo shared by several regions shows all of them, and the same picture
// whichever of them is being generated.
void TestDataGen::sharedLogosCoverAllTheirRegions()
{
    // Asking for one Indonesia region still plans the shared Indonesia logo, whose box must cover
    // all three Indonesia regions.
    const auto plans = DataGenerator::logoPlans({cyIndonesia_E});
    QCOMPARE(plans.size(), std::size_t(1));
    QCOMPARE(plans[0].fileName, QStringLiteral("Indonesia_Logo.jpg"));
    QCOMPARE(plans[0].caption, QStringLiteral("Indonesia"));
    for (TCountry c : {cyIndonesia_CR, cyIndonesia_E, cyIndonesia_W}) {
        const GeoBox b = DataGenerator::regionBox(c);
        QVERIFY(plans[0].box.contains(b.West, b.South) && plans[0].box.contains(b.East, b.North));
    }
    // Another subset of those regions gives the same box, so the picture is the same whichever
    // region is generated.
    const auto again = DataGenerator::logoPlans({cyIndonesia_W, cyIndonesia_CR});
    QCOMPARE(again.size(), std::size_t(1));
    QCOMPARE(again[0].box, plans[0].box);

    std::vector<TCountry> everything;
    for (const TRegion &r : region::all())
        everything.push_back(r.country);
    QSet<QString> files;
    for (const TRegion &r : region::all())
        files.insert(latin1Text(r.logoFile));
    const auto all = DataGenerator::logoPlans(everything);
    // One plan per distinct logo file in the catalogue, since regions share logos.
    QCOMPARE(static_cast<qsizetype>(all.size()), files.size());
    QCOMPARE(DataGenerator::logoPlans({cyAfrica})[0].caption, QStringLiteral("Africa (RSA)"));
}

void TestDataGen::oceanAgreesWithGeography_data()
{
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    QTest::addColumn<bool>("ocean");
    QTest::newRow("North Sea") << 3.0 << 55.0 << true;
    QTest::newRow("English Midlands") << -1.5 << 52.5 << false;
    QTest::newRow("Irish Sea") << -5.0 << 53.8 << true;
    QTest::newRow("Lough Neagh, a lake") << -6.45 << 54.62 << false;
    QTest::newRow("Singapore island") << 103.82 << 1.36 << false;
    QTest::newRow("Singapore Strait") << 104.2 << 1.30 << true;
    QTest::newRow("Persian Gulf") << 51.0 << 27.0 << true;
    QTest::newRow("Arabian desert") << 47.0 << 24.0 << false;
}

void TestDataGen::oceanAgreesWithGeography()
{
    QFETCH(double, lon);
    QFETCH(double, lat);
    QFETCH(bool, ocean);
    const GmtTool gmt(ShorelineResolution::High);
    // TKoord is latitude first.
    const std::array<TKoord, 1> point{TKoord{lat, lon}};
    QString error;
    // One bool per point comes back, or none with an error; the lake row expects false, so lakes
    // do not count as ocean.
    const auto result = gmt.inOcean(point, &error);
    QVERIFY2(result.has_value(), qPrintable(error));
    QCOMPARE(result->at(0), ocean);
}

void TestDataGen::generatedRegions()
{
    QVERIFY2(m_generated, qPrintable(m_errors.join(QLatin1Char('\n'))));
    const QDir out(m_out.path());
    QVERIFY2(!out.exists(QStringLiteral(".complete")), "a partial run must not mark the folder complete");

    for (TCountry c : generatedSet()) {
        const TRegion &r = region::of(c);
        const QString name = latin1Text(r.baseName);

        const auto map = readRegionMap(readAll(out.filePath(region::regionMapFileName(c))));
        QVERIFY2(map.has_value(), qPrintable(name));
        QCOMPARE(mapref::encode(map->points), std::optional<QString>(latin1Text(r.mapReference)));
        // Seeds lie inside the full view, each once, and every region here
        // has open sea in its view.
        const TViewEdges view = region::initialView(c);
        QVERIFY2(!map->seeds.isEmpty(), qPrintable(name));
        // The seed grid gives at most one seed per cell.
        QVERIFY2(map->seeds.size() <= WaterSeedColumns * WaterSeedRows, qPrintable(name));
        for (const TKoord &seed : map->seeds) {
            QVERIFY2(inside(seed, view), qPrintable(QStringLiteral("%1: %2 %3").arg(name).arg(seed.Lon).arg(seed.Lat)));
            QCOMPARE(map->seeds.count(seed), 1);
        }

        const ReadCoastLine coast = readCoastLine(readAll(out.filePath(region::coastLineFileName(c))));
        QVERIFY2(coast.error.isEmpty(), qPrintable(name + QLatin1String(": ") + coast.error));
        QVERIFY2(coast.points.size() > 100, qPrintable(name));
        const GeoBox box = DataGenerator::coastBox(c);
        // The box starts inverted, west at 180 and east at -180, so each coast point can widen it.
        GeoBox seen{180, -180, 90, -90};
        for (const TKoord &p : coast.points) {
            // A tolerance of 0.0001 degree, one step of the coast file's four decimals.
            QVERIFY2(box.contains(p.Lon, p.Lat, 0.0001),
                     qPrintable(QStringLiteral("%1: %2 %3 outside").arg(name).arg(p.Lon).arg(p.Lat)));
            seen = seen.united(GeoBox{p.Lon, p.Lon, p.Lat, p.Lat});
        }
        // The shoreline reaches beyond the pages into the margin.
        const GeoBox pages = DataGenerator::regionBox(c);
        // At least one side of the coast must reach past the pages into the margin.
        QVERIFY2(seen.West < pages.West || seen.East > pages.East || seen.South < pages.South
                     || seen.North > pages.North,
                 qPrintable(name));

        QImage logo;
        QVERIFY2(logo.load(out.filePath(region::logoFileName(c)), "JPEG"), qPrintable(name));
        QCOMPARE(logo.size(), LogoPainter::LogoSize);
    }
    // These pictures do not depend on any region and are written once per folder.
    for (const QString &picture :
         {QStringLiteral("Ship_Symbol.jpg"), QStringLiteral("HowToConnect.jpg"), QStringLiteral("Zones.jpg")}) {
        QImage image;
        QVERIFY2(image.load(out.filePath(picture), "JPEG"), qPrintable(picture));
        QVERIFY(!image.isNull());
    }
}

void TestDataGen::waterFlagsAgreeWithGeography_data()
{
    QTest::addColumn<TCountry>("country");
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("water");
    // UK view 61 N .. 48 N, 12 W .. 10 E.
    QTest::newRow("UK top-left, Atlantic west of the Hebrides") << cyUK << 0 << 1;
    QTest::newRow("UK top-right, Norwegian mountains") << cyUK << 1 << 0;
    QTest::newRow("UK bottom-right, Bavaria") << cyUK << 2 << 0;
    QTest::newRow("UK bottom-left, Bay of Biscay") << cyUK << 3 << 1;
    QTest::newRow("UK centre, North York Moors") << cyUK << 4 << 0;
    // Germany view 58 N .. 47 N, 3 E .. 17 E.
    QTest::newRow("Germany top-left, North Sea") << cyGermany << 0 << 1;
    QTest::newRow("Germany bottom-right, Hungary") << cyGermany << 2 << 0;
    QTest::newRow("Germany bottom-left, central France") << cyGermany << 3 << 0;
    QTest::newRow("Germany centre, Lower Saxony") << cyGermany << 4 << 0;
    // Singapore view 8 N .. 0, 99 E .. 120 E.
    QTest::newRow("Singapore centre, South China Sea") << cySingapore << 4 << 1;
    QTest::newRow("Singapore bottom-right, Sulawesi") << cySingapore << 2 << 0;
}

void TestDataGen::waterFlagsAgreeWithGeography()
{
    QFETCH(TCountry, country);
    QFETCH(int, flag);
    QFETCH(int, water);
    QVERIFY2(m_generated, qPrintable(m_errors.join(QLatin1Char('\n'))));
    const auto map = readRegionMap(readAll(QDir(m_out.path()).filePath(region::regionMapFileName(country))));
    QVERIFY(map.has_value());
    // The flag index follows the order of waterSamplesHitTheFillSeeds: 0 top left, 1 top right, 2
    // bottom right, 3 bottom left, 4 centre.
    QCOMPARE(map->flags[static_cast<std::size_t>(flag)], water);
}

void TestDataGen::waterSeedsAgreeWithGeography_data()
{
    QTest::addColumn<TCountry>("country");
    QTest::addColumn<double>("west");
    QTest::addColumn<double>("east");
    QTest::addColumn<double>("south");
    QTest::addColumn<double>("north");
    QTest::addColumn<bool>("seeds");
    QTest::newRow("Germany: Baltic between Ruegen and Poland") << cyGermany << 14.0 << 16.0 << 54.7 << 55.0 << true;
    QTest::newRow("Germany: North Sea") << cyGermany << 3.5 << 6.0 << 54.0 << 56.0 << true;
    QTest::newRow("Germany: Hesse to Saxony") << cyGermany << 8.0 << 12.0 << 49.0 << 52.0 << false;
    QTest::newRow("Germany: Lake Constance") << cyGermany << 9.0 << 9.8 << 47.45 << 47.85 << false;
    QTest::newRow("UK: English Channel") << cyUK << -3.0 << 0.0 << 49.6 << 50.3 << true;
    QTest::newRow("UK: Midlands") << cyUK << -2.5 << -0.5 << 52.0 << 53.0 << false;
    QTest::newRow("UK: Lough Neagh, a lake") << cyUK << -6.75 << -6.2 << 54.45 << 54.85 << false;
    QTest::newRow("Bahrain: Gulf north of Qatar") << cyBahrain << 51.0 << 52.5 << 26.5 << 27.5 << true;
    QTest::newRow("Bahrain: Arabian desert") << cyBahrain << 46.0 << 48.0 << 23.0 << 25.0 << false;
}

// Seeds fall in the sea and nowhere else: not on land, not in lakes (whose
// shores the coast-line file leaves out, so a fill would flood the land).
void TestDataGen::waterSeedsAgreeWithGeography()
{
    QFETCH(TCountry, country);
    QFETCH(double, west);
    QFETCH(double, east);
    QFETCH(double, south);
    QFETCH(double, north);
    QFETCH(bool, seeds);
    QVERIFY2(m_generated, qPrintable(m_errors.join(QLatin1Char('\n'))));
    const auto map = readRegionMap(readAll(QDir(m_out.path()).filePath(region::regionMapFileName(country))));
    QVERIFY(map.has_value());
    // TViewEdges is top, left, right, bottom.
    const TViewEdges box{north, west, east, south};
    const auto in =
        std::count_if(map->seeds.begin(), map->seeds.end(), [&](const TKoord &k) { return inside(k, box); });
    // A row expecting no seeds fails on a single seed anywhere in its box.
    QCOMPARE(in > 0, seeds);
}

// Same packages, same bytes: a second run of one region into another folder
// writes identical files.
void TestDataGen::outputIsReproducible()
{
    QVERIFY2(m_generated, qPrintable(m_errors.join(QLatin1Char('\n'))));
    QTemporaryDir again;
    DataGenOptions options;
    options.outDir = again.path();
    // One region and one job, against the first run's four regions and two jobs, so the bytes must
    // not depend on either.
    options.regions = {cySingapore};
    options.allRegions = false;
    options.jobs = 1;
    DataGenerator generator(options, GmtTool(ShorelineResolution::High));
    QVERIFY2(generator.run(), qPrintable(generator.errors().join(QLatin1Char('\n'))));
    // writtenFiles gives names relative to the output folder, so each is looked up in both
    // folders.
    QVERIFY(generator.writtenFiles().contains(QStringLiteral("Singapore.sg")));
    for (const QString &name : generator.writtenFiles()) {
        const QByteArray first = readAll(QDir(m_out.path()).filePath(name));
        QVERIFY2(!first.isEmpty(), qPrintable(name));
        QVERIFY2(first == readAll(QDir(again.path()).filePath(name)), qPrintable(name));
    }
}

KORVEX_TEST_MAIN(tst_datagen, TestDataGen)
#include "tst_DataGen.moc"
