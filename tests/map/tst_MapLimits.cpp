// What the device can hold of a map: every catalogue page against the map
// word's fields, the limits of single objects, the capacity of a page, and
// the parts of a page beyond a word's reach that the map window names.

#include "domain/MapLimits.h"
#include "domain/MapWord.h"
#include "support/TestCase.h"
#include "support/TestMetaTypes.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Latin-1 copy of a region's catalogue value name, used in row names and failure messages; the
// explicit size is needed because a string_view need not end in a null character.
QString regionName(TCountry country)
{
    const std::string_view n = region::of(country).valueName;
    return QString::fromLatin1(n.data(), qsizetype(n.size()));
}

} // namespace

// Slots run in declaration order; every check reads the catalogue through region::pages and the
// limits through maplimits, with no files involved.
class TestMapLimits : public QObject
{
    Q_OBJECT

private slots:
    void cataloguePages_data();
    void cataloguePages();
    void objectLimits_data();
    void objectLimits();
    void heldPointsEncodeWithoutCutting();
    void capacity_data();
    void capacity();
    void faultLinesNameFileLineAndLimit();
    void partBeyondTheReach_data();
    void partBeyondTheReach();
};

// The three taller pages can hold 2047/120 degree north of their south edge;
// every other page of the catalogue lies within the word's fields.
void TestMapLimits::cataloguePages_data()
{
    QTest::addColumn<TCountry>("country");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("cutNorth");
    QTest::addColumn<double>("northmost");

    // A word holds an 11-bit latitude offset (at most 2047 units of 1/120 degree, 17.0583 degrees)
    // and a 12-bit longitude offset (at most 4095 units, 34.125 degrees) from the page's
    // south-west corner, as the decoding in heldPointsEncodeWithoutCutting reads it.
    struct Tall
    {
        TCountry country;
        int page;
        double northmost;
    };
    // Each listed page starts at 10 N and so ends at 10 + 17.0583 = 27.0583 N, except Indonesia-W
    // page 2, which starts at 19 S and ends at -1.9417, that is 1.9417 S.
    const Tall tall[] = {
        {cyKuwait, 0, 10.0 + 2047 / 120.0},       {cyKuwait, 1, 10.0 + 2047 / 120.0},
        {cyKuwait, 2, 10.0 + 2047 / 120.0},       {cySaudiArabia, 0, 10.0 + 2047 / 120.0},
        {cySaudiArabia, 1, 10.0 + 2047 / 120.0},  {cySaudiArabia, 2, 10.0 + 2047 / 120.0},
        {cyIndonesia_W, 2, -19.0 + 2047 / 120.0},
    };
    for (const TRegion &r : region::all()) {
        const TMapReference pages = region::pages(r.country);
        for (int p = 0; p < MapPageCount; ++p) {
            bool cut = false;
            // Pages not in the table expect the holdable north to be the page's own north.
            double northmost = mapref::page(pages, p).North;
            for (const Tall &t : tall) {
                if (t.country == r.country && t.page == p) {
                    cut = true;
                    northmost = t.northmost;
                }
            }
            // One row per catalogue region and page, named after the region.
            QTest::addRow("%s page %d", qPrintable(regionName(r.country)), p) << r.country << p << cut << northmost;
        }
    }
}

void TestMapLimits::cataloguePages()
{
    QFETCH(TCountry, country);
    QFETCH(int, page);
    QFETCH(bool, cutNorth);
    QFETCH(double, northmost);
    const TMapReference pages = region::pages(country);
    const TPage p = mapref::page(pages, page);
    // holdableArea gives the part of the page its words reach: south, west and east as the page's,
    // north lowered only where cutNorth is set.
    const maplimits::THoldableArea held = maplimits::holdableArea(pages, page);
    QCOMPARE(held.cutNorth, cutNorth);
    QVERIFY(!held.cutEast); // no page of the catalogue is wider than 4095/120 degree
    QCOMPARE(held.South, p.South);
    QCOMPARE(held.West, p.West);
    QCOMPARE(held.East, p.East);
    QCOMPARE(held.North, northmost);
    // The page's north-east corner is held exactly when the page is not cut.
    QCOMPARE(maplimits::pointFault(pages, page, TKoord{p.North, p.East}).has_value(), cutNorth);
    // The held north at the west edge and the south-west corner, with the largest latitude offset
    // and zero offsets, are never faults.
    QVERIFY(!maplimits::pointFault(pages, page, TKoord{held.North, p.West}));
    QVERIFY(!maplimits::pointFault(pages, page, TKoord{p.South, p.West}));
}

void TestMapLimits::objectLimits_data()
{
    QTest::addColumn<TCountry>("country");
    QTest::addColumn<int>("page");
    QTest::addColumn<TGeoMap>("region"); // a point when Bottom and Right are NaN
    QTest::addColumn<QString>("limit");  // empty: held

    // A quiet NaN fills the unused edges of a point; the not-a-number row also puts it in the
    // latitude.
    const double none = std::numeric_limits<double>::quiet_NaN();
    const auto point = [none](double lat, double lon) { return geoRect(lat, lon, none, none); };
    // Kuwait City, on the page 10° N..33° N, 47° E..62° E.
    QTest::newRow("Kuwait City") << cyKuwait << 2 << point(29.4, 48.0)
                                 << QStringLiteral("the northmost latitude page 2 can hold is 27.0583 N");
    // 10 + 2047/120 is the last latitude unit page 2 holds and is accepted; 2048/120 is one unit
    // more and gives the same message as Kuwait City at 29.4 N, with the limit printed to four
    // decimals and a hemisphere letter.
    QTest::newRow("last unit held") << cyKuwait << 2 << point(10 + 2047 / 120.0, 48.0) << QString();
    QTest::newRow("one unit beyond") << cyKuwait << 2 << point(10 + 2048 / 120.0, 48.0)
                                     << QStringLiteral("the northmost latitude page 2 can hold is 27.0583 N");
    // Indonesia-W page 2 ends at 19 S + 17.0583 = 1.9417 S, so the equator already lies beyond it.
    QTest::newRow("Indonesia-W page 2") << cyIndonesia_W << 2 << point(0.0, 140.0)
                                        << QStringLiteral("the northmost latitude page 2 can hold is 1.9417 S");
    // Bermuda falls in North-America-E's southern page (23° N..40° N,
    // 100° W..66° W) and lies east of it.
    QTest::newRow("Bermuda") << cyNorthamerica_E << 2 << point(32.3, -64.8)
                             << QStringLiteral("the eastmost longitude page 2 can hold is 66.0000 W");
    // The messages put Africa's page 0 at 36 S to 25 S and 15 E to 20 E; each crossed edge gets
    // its own message, and latitude 95 on page 1 is reported as north of the page.
    QTest::newRow("south of the page") << cyAfrica << 0 << point(-36.5, 16.0)
                                       << QStringLiteral("the southmost latitude page 0 can hold is 36.0000 S");
    QTest::newRow("west of the page") << cyAfrica << 0 << point(-30.0, 14.5)
                                      << QStringLiteral("the westmost longitude page 0 can hold is 15.0000 E");
    QTest::newRow("latitude 95") << cyAfrica << 1 << point(95.0, 25.0)
                                 << QStringLiteral("the northmost latitude page 1 can hold is 25.0000 S");
    QTest::newRow("on the page's edges") << cyAfrica << 1 << point(-25.0, 29.0) << QString();
    // Rounding to the grid comes first: -36.004 and 14.996 lie 0.004 degrees outside, less than
    // half a unit (0.5/120 = 0.00417), so they round onto the corner and are held.
    QTest::newRow("rounds onto the corner") << cyAfrica << 0 << point(-36.004, 14.996) << QString();
    QTest::newRow("not a number") << cyAfrica << 0 << point(none, 16.0)
                                  << QStringLiteral("a position must be a number of degrees");

    // Regions are checked by their edges: crossing the north or east edge of page 0 gives that
    // edge's limit, and edges in the wrong order get their own messages instead of a limit.
    QTest::newRow("region inside") << cyAfrica << 0 << geoRect(-30, 16, 19, -33) << QString();
    QTest::newRow("region past the north edge")
        << cyAfrica << 0 << geoRect(-24, 16, 19, -33)
        << QStringLiteral("the northmost latitude page 0 can hold is 25.0000 S");
    // Drawn past the top of a tall page: its upper-left word would wrap to
    // the south and the region would be stored upside down.
    QTest::newRow("region into Kuwait's north")
        << cyKuwait << 0 << geoRect(30, 32, 34, 25)
        << QStringLiteral("the northmost latitude page 0 can hold is 27.0583 N");
    QTest::newRow("region past the east edge") << cyAfrica << 0 << geoRect(-30, 16, 21, -33)
                                               << QStringLiteral("the eastmost longitude page 0 can hold is 20.0000 E");
    QTest::newRow("region upside down") << cyAfrica << 0 << geoRect(-33, 16, 19, -30)
                                        << QStringLiteral("its north edge must lie north of its south edge");
    QTest::newRow("region east to west") << cyAfrica << 0 << geoRect(-30, 19, 16, -33)
                                         << QStringLiteral("its west edge must lie west of its east edge");
}

void TestMapLimits::objectLimits()
{
    QFETCH(TCountry, country);
    QFETCH(int, page);
    QFETCH(TGeoMap, region);
    QFETCH(QString, limit);
    const TMapReference pages = region::pages(country);
    const bool isPoint = std::isnan(region.Bottom);
    // Points go through pointFault with latitude Top and longitude Left, regions through
    // regionFault; both give no value when the object is held, and otherwise the message of the
    // limit column.
    const std::optional<QString> fault = isPoint ? maplimits::pointFault(pages, page, TKoord{region.Top, region.Left})
                                                 : maplimits::regionFault(pages, page, region);
    QCOMPARE(fault.value_or(QString()), limit);

    // The map check finds the same object in its list.
    TMapContent content;
    const auto p = std::size_t(page);
    if (isPoint) {
        content.marks[p] = {TKoord{region.Top, region.Left}};
    } else {
        content.regions[p] = {region};
    }
    const maplimits::TMapCheck check = maplimits::check(content, pages);
    QCOMPARE(check.capacity.size(), 0);
    QCOMPARE(check.ok(), limit.isEmpty());
    if (!limit.isEmpty()) {
        QCOMPARE(check.objects.size(), 1);
        QCOMPARE(check.objects[0].page, page);
        QCOMPARE(check.objects[0].index, 0);
        QCOMPARE(check.objects[0].limit, limit);
        QVERIFY(check.faulty(isPoint ? maplimits::TObjectKind::Mark : maplimits::TObjectKind::Region, page, 0));
    }
}

// What the rule lets through encodes exactly: decoding the word gives the
// point back on the grid, nothing is cut to its low bits.
void TestMapLimits::heldPointsEncodeWithoutCutting()
{
    for (const TRegion &r : region::all()) {
        const TMapReference pages = region::pages(r.country);
        for (int p = 0; p < MapPageCount; ++p) {
            const maplimits::THoldableArea held = maplimits::holdableArea(pages, p);
            // Element 2*p of the page list is the origin the word's offsets are measured from.
            const TKoord corner = pages[std::size_t(2 * p)];
            // The holdable area's north-east corner, its south-west corner and its centre.
            for (const TKoord &k : {TKoord{held.North, held.East}, TKoord{held.South, held.West},
                                    TKoord{(held.North + held.South) / 2, (held.East + held.West) / 2}}) {
                QVERIFY(!maplimits::pointFault(pages, p, k));
                // pointFault has just passed, so encode gives a value here. Bits 12 to 22 (mask
                // 0x7FF) carry the latitude offset and bits 0 to 11 (mask 0xFFF) the longitude
                // offset, in units of 1/120 degree, so a wrapped or cut offset would decode to a
                // far-off point.
                const quint32 word = *mapword::encode(k, corner, false);
                const double lat = corner.Lat + ((word >> 12) & 0x7FF) / 120.0;
                const double lon = corner.Lon + (word & 0xFFF) / 120.0;
                // A point snaps to the nearest unit, so the decoded value may differ by at most
                // half a unit; 1e-9 absorbs floating-point error.
                QVERIFY2(std::abs(lat - k.Lat) <= 0.5 / 120 + 1e-9, qPrintable(regionName(r.country)));
                QVERIFY2(std::abs(lon - k.Lon) <= 0.5 / 120 + 1e-9, qPrintable(regionName(r.country)));
            }
        }
    }
}

void TestMapLimits::capacity_data()
{
    // Each row fills page 1 of Africa with a count of one held point or region, so only the page
    // limits can fail: 511 marks, and 511 geofence words with a circle counted as one and a region
    // as two.
    QTest::addColumn<int>("marks");
    QTest::addColumn<int>("circles");
    QTest::addColumn<int>("regions");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("511 marks") << 511 << 0 << 0 << QStringList{};
    QTest::newRow("512 marks") << 512 << 0 << 0
                               << QStringList{
                                      "page 1 holds 512 coast-line marks; the device holds at most 511 a page."};
    QTest::newRow("600 marks") << 600 << 0 << 0
                               << QStringList{
                                      "page 1 holds 600 coast-line marks; the device holds at most 511 a page."};
    // 301 circles + 2 × 105 regions = 511 words is held; one circle more makes 512 and fails.
    QTest::newRow("511 geofence words") << 0 << 301 << 105 << QStringList{};
    QTest::newRow("512 geofence words")
        << 0 << 302 << 105
        << QStringList{"page 1 holds 302 geofence circles and 105 geofence regions, 512 map words; the device holds "
                       "at most 511 geofence words a page (a circle takes one, a region two)."};
    // 520 marks and 256 regions (512 words) break both limits, giving two lines, the marks line
    // first.
    QTest::newRow("both full")
        << 520 << 0 << 256
        << QStringList{
               "page 1 holds 520 coast-line marks; the device holds at most 511 a page.",
               "page 1 holds 0 geofence circles and 256 geofence regions, 512 map words; the device holds at most 511 "
               "geofence words a page (a circle takes one, a region two)."};
}

void TestMapLimits::capacity()
{
    QFETCH(int, marks);
    QFETCH(int, circles);
    QFETCH(int, regions);
    QFETCH(QStringList, faults);
    TMapContent content;
    // The point at 30 S, 25 E and the region from 30 S to 32 S, 24 E to 26 E lie inside page 1, so
    // objects stays empty and only capacity can fail.
    content.marks[1] = TCircleF(marks, TKoord{-30, 25});
    content.circles[1] = TCircleF(circles, TKoord{-30, 25});
    content.regions[1] = TRegionF(regions, geoRect(-30, 24, 26, -32));
    const maplimits::TMapCheck check = maplimits::check(content, region::pages(cyAfrica));
    QCOMPARE(check.objects.size(), 0);
    QCOMPARE(maplimits::faultLines(check), faults);
    QCOMPARE(check.ok(), faults.isEmpty());
}

void TestMapLimits::faultLinesNameFileLineAndLimit()
{
    TMapContent content;
    // Kuwait pages hold up to 27.0583 N: the mark at 20 N is held, the one at 29.4 N is not, and
    // neither is the region whose north edge is 30 N; 512 circles on page 0 take 512 words.
    content.marks[2] = {TKoord{20, 50}, TKoord{29.4, 48.0}};
    content.circles[0] = TCircleF(512, TKoord{20, 35});
    content.regions[1] = {geoRect(30, 40, 42, 25)};
    const maplimits::TMapCheck check = maplimits::check(content, region::pages(cyKuwait));
    // fileOf maps an object kind and page to the file name put in front of each line; a capacity
    // line names the page's circle and region files together.
    const auto fileOf = [](maplimits::TObjectKind kind, int page) {
        return QStringLiteral("Trip_%1%2.dat")
            .arg(kind == maplimits::TObjectKind::Mark     ? "Map_"
                 : kind == maplimits::TObjectKind::Circle ? "C"
                                                          : "R")
            .arg(page);
    };
    QCOMPARE(maplimits::faultLines(check, fileOf),
             (QStringList{
                 "Trip_C0.dat, Trip_R0.dat: page 0 holds 512 geofence circles and 0 geofence regions, 512 map words; "
                 "the device holds at most 511 geofence words a page (a circle takes one, a region two).",
                 "Trip_R1.dat, line 1: geofence region from 30.0000 N, 40.0000 E to 25.0000 N, 42.0000 E; the "
                 "northmost latitude page 1 can hold is 27.0583 N.",
                 "Trip_Map_2.dat, line 2: coast-line mark at 29.4000 N, 48.0000 E; the northmost latitude page 2 can "
                 "hold is 27.0583 N.",
             }));
    // With no name function no file is named; with a limit of 2 and three faults, one fault line
    // is kept and the last line counts the two left out.
    QCOMPARE(maplimits::faultLines(check, {}, 2),
             (QStringList{"page 0 holds 512 geofence circles and 0 geofence regions, 512 map words; the device holds "
                          "at most 511 geofence words a page (a circle takes one, a region two).",
                          "... and 2 more."}));
}

void TestMapLimits::partBeyondTheReach_data()
{
    QTest::addColumn<TCountry>("country");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<int>("page"); // -1: no part beyond the reach holds it
    QTest::addColumn<QString>("limit");

    // Kuwait City at 29.4 N lies in page 2's cut part, 26 N is still held, 89 N lies on no page,
    // and Norway's pages have no cut part at all.
    QTest::newRow("Kuwait City") << cyKuwait << 29.4 << 48.0 << 2
                                 << "the northmost latitude page 2 can hold is 27.0583 N";
    QTest::newRow("Kuwait south of the limit") << cyKuwait << 26.0 << 48.0 << -1 << QString();
    QTest::newRow("Kuwait north of its pages") << cyKuwait << 89.0 << 48.0 << -1 << QString();
    QTest::newRow("Norway: no part beyond") << cyNorway << 70.0 << 20.0 << -1 << QString();
}

// The hatched part of a page beyond what its words hold, and the figures
// the map window gives for it.
void TestMapLimits::partBeyondTheReach()
{
    QFETCH(TCountry, country);
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(int, page);
    QFETCH(QString, limit);

    // beyondReach gives the page whose cut part holds the point, with the same limit message
    // pointFault gives, or no value.
    const std::optional<maplimits::TBeyondReach> beyond = maplimits::beyondReach(region::pages(country), {lat, lon});
    QCOMPARE(beyond.has_value(), page >= 0);
    if (beyond) {
        QCOMPARE(beyond->page, page);
        QCOMPARE(beyond->limit, limit);
    }
    // The reach text rounds 2047/120 = 17.0583 to 17.06 and 4095/120 = 34.125 to 34.13; it takes
    // no map, so it is the same for every page.
    QCOMPARE(maplimits::reachText(),
             QStringLiteral("more than 17.06\u00B0 north or 34.13\u00B0 east of its page's south-west corner"));
}

KORVEX_TEST_APPLESS_MAIN(tst_map_limits, TestMapLimits)
#include "tst_MapLimits.moc"
