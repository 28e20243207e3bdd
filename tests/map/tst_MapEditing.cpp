// Map editing over the content: memory limits and gauges, the cutting of
// regions at page boundaries, deletion with a rectangle, manual entry and
// the mouse gestures that drive them.

#include "map/MapEditGesture.h"
#include "map/MapEditing.h"
#include "map/MapMemory.h"
#include "map/MapProjection.h"
#include "map/MapTextFields.h"
#include "support/TestCase.h"
#include "support/TestMetaTypes.h"

#include <QTest>

// QTest::addColumn and QFETCH need the type known to QMetaType, so TMapObject can serve as a data
// column in the tables below.
Q_DECLARE_METATYPE(TMapObject)

namespace {

// Pairs a country with its page layout from region::pages, the form the mapedit store and add
// calls take.
TMapPages pagesOf(TCountry country)
{
    return TMapPages{country, region::pages(country)};
}

// A page of Africa filled with `marks` marks, `circles` circles and
// `regions` regions.
TMapContent filled(int page, int marks, int circles, int regions)
{
    // Writes the lists directly instead of going through mapedit, so no limit is checked and a
    // page can be filled to any count, as the gauge check with 512 circles does.
    TMapContent c;
    const auto p = static_cast<std::size_t>(page);
    // All objects of a page share one point: latitude -30 and longitude 16 + 9 × page, so 16° E
    // for page 0, 25° E for page 1 and 34° E for page 2, one in each of Africa's strips.
    for (int i = 0; i < marks; ++i)
        c.marks[p].append(TKoord{-30, 16 + 9.0 * page});
    for (int i = 0; i < circles; ++i)
        c.circles[p].append(TKoord{-30, 16 + 9.0 * page});
    // Each region is one degree square: from 30° S to 31° S, and from the point's longitude one
    // degree east.
    for (int i = 0; i < regions; ++i)
        c.regions[p].append(geoRect(-30, 16 + 9.0 * page, 17 + 9.0 * page, -31));
    return c;
}

// The text given when a page has no room; it arrives in the messages lists, never in error.
const QString MemoryFull = QStringLiteral("Memory full.");

} // namespace

class TestMapEditing : public QObject
{
    Q_OBJECT

private slots:
    void limits_data();
    void limits();
    void gauges();

    void cutting_data();
    void cutting();
    void regionNotDivisible_data();
    void regionNotDivisible();
    void piecesCheckTheirOwnPage();
    void indianOceanCornerRule();
    void refusedWhereTheDeviceCannotHold_data();
    void refusedWhereTheDeviceCannotHold();
    void gestureHeldInsideTheDrawingArea();

    void deleteInside_data();
    void deleteInside();

    void addManual_data();
    void addManual();

    void gestureEntersARegionThroughTheProjection();
    void gestureDeleteBand();
    void gestureCircleFollowsThePointer();
};

// Each row fills page 1 of Africa with the given counts and adds one object of the given kind. The
// rows encode two separate budgets. Marks fit while the page holds at most 511 afterwards, and a
// full mark list does not stop a circle. Circles and regions share a budget counted in words, a
// circle one and a region two: a circle fits while the words afterwards are at most 511, a region
// while they are at most 510. For example, 254 regions and 1 circle are 509 words, and a region
// would make 511.
void TestMapEditing::limits_data()
{
    QTest::addColumn<TMapObject>("kind");
    QTest::addColumn<int>("marks");
    QTest::addColumn<int>("circles");
    QTest::addColumn<int>("regions");
    QTest::addColumn<bool>("stored");

    QTest::newRow("mark to 510") << TMapObject::Mark << 509 << 0 << 0 << true;
    QTest::newRow("mark to 511") << TMapObject::Mark << 510 << 0 << 0 << true;
    QTest::newRow("mark after 511") << TMapObject::Mark << 511 << 0 << 0 << false;
    QTest::newRow("marks leave geofences alone") << TMapObject::Circle << 511 << 0 << 0 << true;
    QTest::newRow("circle after 509") << TMapObject::Circle << 0 << 509 << 0 << true;
    QTest::newRow("circle after 510") << TMapObject::Circle << 0 << 510 << 0 << true;
    QTest::newRow("circle after 511") << TMapObject::Circle << 0 << 511 << 0 << false;
    QTest::newRow("circle after 255 regions") << TMapObject::Circle << 0 << 0 << 255 << true;
    QTest::newRow("circle after 1 circle and 255 regions") << TMapObject::Circle << 0 << 1 << 255 << false;
    QTest::newRow("region after 508 words") << TMapObject::Region << 0 << 508 << 0 << true;
    QTest::newRow("region after 509 circles") << TMapObject::Region << 0 << 509 << 0 << false;
    QTest::newRow("region after 254 regions and 1 circle") << TMapObject::Region << 0 << 1 << 254 << false;
    QTest::newRow("region after 254 regions") << TMapObject::Region << 0 << 0 << 254 << true;
}

void TestMapEditing::limits()
{
    QFETCH(TMapObject, kind);
    QFETCH(int, marks);
    QFETCH(int, circles);
    QFETCH(int, regions);
    QFETCH(bool, stored);
    TMapContent content = filled(1, marks, circles, regions);
    const TMapContent before = content;
    const TMapPages africa = pagesOf(cyAfrica);
    // 25° E lies in page 1's strip, 20° to 29° E, so every add here targets the page that was
    // filled.
    const TKoord inPage1{-30, 25};

    QStringList messages;
    if (kind == TMapObject::Region) {
        // From 24° to 26° E and 30° to 32° S stays inside page 1, so the region is stored whole or
        // not at all.
        const TRegionOutcome outcome = mapedit::storeRegion(content, africa, geoRect(-30, 24, 26, -32));
        messages = outcome.messages;
        QCOMPARE(outcome.storedPages, stored ? QList<int>{1} : QList<int>{});
    } else {
        const TAddOutcome outcome = kind == TMapObject::Mark ? mapedit::addMark(content, africa, inPage1)
                                                             : mapedit::addCircle(content, africa, inPage1);
        // The page is reported even when the object is refused.
        QCOMPARE(outcome.page, 1);
        QCOMPARE(outcome.stored, stored);
        if (!outcome.message.isEmpty())
            messages << outcome.message;
    }
    // A refusal for lack of room gives exactly one MemoryFull message, and a stored object gives
    // none.
    QCOMPARE(messages, stored ? QStringList{} : QStringList{MemoryFull});
    if (!stored) {
        // A refused add leaves every list as it was, not just the list of its kind.
        QCOMPARE(content, before);
        return;
    }
    const auto p = std::size_t(1);
    // Only the list of the kind added grows, and by exactly one.
    QCOMPARE(content.marks[p].size(), before.marks[p].size() + (kind == TMapObject::Mark ? 1 : 0));
    QCOMPARE(content.circles[p].size(), before.circles[p].size() + (kind == TMapObject::Circle ? 1 : 0));
    QCOMPARE(content.regions[p].size(), before.regions[p].size() + (kind == TMapObject::Region ? 1 : 0));
    // Appended at the end, water flags of a region 0.
    if (kind == TMapObject::Circle)
        QCOMPARE(content.circles[p].last(), inPage1);
    if (kind == TMapObject::Region)
        QCOMPARE(content.regions[p].last(), geoRect(-30, 24, 26, -32));
}

void TestMapEditing::gauges()
{
    // Page 0 gets 511 marks, 256 circles and one region, and page 2 one circle, so each array
    // shows its counts per page.
    TMapContent content = filled(0, 511, 256, 1);
    content.circles[2].append(TKoord{1, 2});
    const TMapMemory memory = TMapMemory::of(content);
    QCOMPARE(memory.Map_memory, (std::array<int, 3>{511, 0, 0}));
    QCOMPARE(memory.GeoF_Cir_Memory, (std::array<int, 3>{256, 0, 1}));
    // The region array counts words, so one region shows as 2.
    QCOMPARE(memory.GeoF_Reg_memory, (std::array<int, 3>{2, 0, 0}));
    QCOMPARE(memory.markGauge(0), 99);     // trunc(511 / 512 * 100)
    QCOMPARE(memory.geofenceGauge(0), 50); // trunc(258 / 512 * 100) = trunc(50.39)
    QCOMPARE(memory.geofenceGauge(2), 0);  // trunc(0.195)
    QCOMPARE(memory.markGauge(1), 0);
    // 512 of 512 words gives the full 100. filled writes past the 511-word limit that a store
    // would keep.
    QCOMPARE(TMapMemory::of(filled(1, 512, 512, 0)).geofenceGauge(1), 100);
}

// Each row stores one region that crosses exactly one page edge. It names the upper page and its
// piece, which is stored first, then the lower page and its piece. Both pieces keep the region's
// other edges and meet on the cut line.
void TestMapEditing::cutting_data()
{
    QTest::addColumn<TCountry>("country");
    QTest::addColumn<TGeoMap>("region");
    QTest::addColumn<int>("upper");
    QTest::addColumn<TGeoMap>("upperPiece");
    QTest::addColumn<int>("lower");
    QTest::addColumn<TGeoMap>("lowerPiece");

    // Layout 1: strips 15..20..29..35° E, cut at the east edge.
    QTest::newRow("1: 0 -> 1 at P0.E") << cyAfrica << geoRect(-30, 18, 22, -33) << 0 << geoRect(-30, 18, 20, -33) << 1
                                       << geoRect(-30, 20, 22, -33);
    QTest::newRow("1: 1 -> 2 at P1.E") << cyAfrica << geoRect(-30, 25, 31, -33) << 1 << geoRect(-30, 25, 29, -33) << 2
                                       << geoRect(-30, 29, 31, -33);
    // Layout 2: page 0 north of 27.5° N, pages 1 and 2 south, split at 53° E.
    QTest::newRow("2: 0 -> 1 at P0.S") << cyBahrain << geoRect(29, 48, 50, 26) << 0 << geoRect(29, 48, 50, 27.5) << 1
                                       << geoRect(27.5, 48, 50, 26);
    QTest::newRow("2: 1 -> 2 at P1.E") << cyQatar << geoRect(26, 50, 55, 24) << 1 << geoRect(26, 50, 53, 24) << 2
                                       << geoRect(26, 53, 55, 24);
    // Layout 3: bands split at 6° S and 23° S.
    QTest::newRow("3: 0 -> 1 at P0.S") << cyBrasil << geoRect(0, -50, -40, -10) << 0 << geoRect(0, -50, -40, -6) << 1
                                       << geoRect(-6, -50, -40, -10);
    QTest::newRow("3: 1 -> 2 at P1.S") << cyBrasil << geoRect(-20, -50, -40, -30) << 1 << geoRect(-20, -50, -40, -23)
                                       << 2 << geoRect(-23, -50, -40, -30);
    // Layout 4: pages 0 and 1 north of 40° N split at 75° W, page 2 south.
    QTest::newRow("4: 0 -> 1 at P0.E") << cyNorthamerica_E << geoRect(50, -80, -70, 45) << 0
                                       << geoRect(50, -80, -75, 45) << 1 << geoRect(50, -75, -70, 45);
    // Page 0 reaches south to 40° N here, so a region west of 75° W that crosses 40° N is cut
    // between pages 0 and 2.
    QTest::newRow("4: 0 -> 2 at P0.S") << cyNorthamerica_E << geoRect(45, -90, -85, 35) << 0
                                       << geoRect(45, -90, -85, 40) << 2 << geoRect(40, -90, -85, 35);
    QTest::newRow("4: 1 -> 2 at P1.S") << cyGulfCarib << geoRect(16, -65, -60, 10) << 1 << geoRect(16, -65, -60, 15)
                                       << 2 << geoRect(15, -65, -60, 10);
    // Mexico's two northern pages meet at 100° W like those of its layout.
    QTest::newRow("4: Mexico 0 -> 1 at P0.E") << cyMexico << geoRect(30, -105, -95, 25) << 0
                                              << geoRect(30, -105, -100, 25) << 1 << geoRect(30, -100, -95, 25);
    // Layout 5: page 0 north-east, page 2 north-west, page 1 south.
    QTest::newRow("5: 0 -> 1 at P0.S") << cyIndia << geoRect(20, 80, 85, 8) << 0 << geoRect(20, 80, 85, 11.75) << 1
                                       << geoRect(11.75, 80, 85, 8);
    // The upper page is 2 here, so the page that must stay empty in the check below is 3 − 2 − 1 =
    // 0.
    QTest::newRow("5: 2 -> 1 at P2.S") << cyIndia << geoRect(20, 67, 70, 10) << 2 << geoRect(20, 67, 70, 16) << 1
                                       << geoRect(16, 67, 70, 10);
}

void TestMapEditing::cutting()
{
    QFETCH(TCountry, country);
    QFETCH(TGeoMap, region);
    QFETCH(int, upper);
    QFETCH(TGeoMap, upperPiece);
    QFETCH(int, lower);
    QFETCH(TGeoMap, lowerPiece);
    TMapContent content;
    TGeoMap withFlags = region;
    withFlags.Col_MM = 1; // a view's flags are not carried into the map
    const TRegionOutcome outcome = mapedit::storeRegion(content, pagesOf(country), withFlags);
    QCOMPARE(outcome.messages, QStringList{});
    // Both pages are named, upper first.
    QCOMPARE(outcome.storedPages, (QList<int>{upper, lower}));
    QCOMPARE(content.regions[std::size_t(upper)], TRegionF{upperPiece});
    QCOMPARE(content.regions[std::size_t(lower)], TRegionF{lowerPiece});
    // The pages are 0, 1 and 2, which sum to 3, so 3 − upper − lower is the untouched page. For
    // the row "4: 0 -> 2" that is page 1, which must stay empty.
    QCOMPARE(content.regions[std::size_t(3 - upper - lower)], TRegionF{});
}

// Rows whose region these layouts cannot split into two pieces at one edge; each must be refused
// whole.
void TestMapEditing::regionNotDivisible_data()
{
    QTest::addColumn<TCountry>("country");
    QTest::addColumn<TGeoMap>("region");
    QTest::newRow("1: all three strips") << cyAfrica << geoRect(-30, 18, 31, -33);
    QTest::newRow("2: page 0 to page 2") << cyBahrain << geoRect(29, 50, 55, 25);
    QTest::newRow("3: all three bands") << cyBrasil << geoRect(0, -50, -40, -30);
    QTest::newRow("5: page 2 to page 0") << cyIndia << geoRect(20, 70, 80, 18);
}

void TestMapEditing::regionNotDivisible()
{
    QFETCH(TCountry, country);
    QFETCH(TGeoMap, region);
    TMapContent content;
    const TRegionOutcome outcome = mapedit::storeRegion(content, pagesOf(country), region);
    // Refusal is all or nothing: no page is named, the one message is RegionNotDivisible, and the
    // content stays empty.
    QCOMPARE(outcome.storedPages, QList<int>{});
    QCOMPARE(outcome.messages, QStringList{QString::fromLatin1(mapedit::RegionNotDivisible)});
    QCOMPARE(content, TMapContent{});
}

void TestMapEditing::piecesCheckTheirOwnPage()
{
    // Page 1 holds 509 circle words, so the 2-word piece east of 20° E would reach 511 and is
    // refused, as in the limits row "region after 509 circles".
    TMapContent content = filled(1, 0, 509, 0);
    const TRegionOutcome outcome = mapedit::storeRegion(content, pagesOf(cyAfrica), geoRect(-30, 18, 22, -33));
    // Each piece is checked against its own page. The western piece goes to the empty page 0 and
    // is kept, so a region can be stored in part, with one MemoryFull message.
    QCOMPARE(outcome.storedPages, QList<int>{0});
    QCOMPARE(outcome.messages, QStringList{MemoryFull});
    QCOMPARE(content.regions[0], TRegionF{geoRect(-30, 18, 20, -33)});
    QCOMPARE(content.regions[1], TRegionF{});

    // The other way round: page 0 full, page 1 takes its piece.
    content = filled(0, 0, 509, 0);
    // With page 0 the full one, only the eastern piece, 20° to 22° E, is stored.
    const TRegionOutcome second = mapedit::storeRegion(content, pagesOf(cyAfrica), geoRect(-30, 18, 22, -33));
    QCOMPARE(second.storedPages, QList<int>{1});
    QCOMPARE(second.messages, QStringList{MemoryFull});
    QCOMPARE(content.regions[1], TRegionF{geoRect(-30, 20, 22, -33)});
}

// A region's corners in the Indian Ocean follow their own rule: west of
// page 0 and north of page 2's south edge is page 2 even beyond page 2's
// west edge, where a point (a circle) lies in page 1.
void TestMapEditing::indianOceanCornerRule()
{
    // pageOf places a point and cornerPage places a region corner. At 20° N, 60° E they differ:
    // page 1 for a circle, page 2 for a region corner.
    const TMapPages india = pagesOf(cyIndia);
    QCOMPARE(mapedit::pageOf(india, TKoord{20, 60}), 1);
    QCOMPARE(mapedit::cornerPage(india, 20, 60), 2);
    QCOMPARE(mapedit::cornerPage(india, 16, 60), 1);    // on P2.S: not above it
    QCOMPARE(mapedit::cornerPage(india, 12, 77.55), 1); // on P0.W: west side, below P2.S
    QCOMPARE(mapedit::cornerPage(india, 12, 77.56), 0); // east of P0.W, above P0.S
    QCOMPARE(mapedit::cornerPage(india, 11.75, 80), 1); // on P0.S

    TMapContent content;
    // Both corners, 20° N 63° E and 18° N 65° E, fall to page 2 by the corner rule, so the region
    // is stored uncut there.
    const TRegionOutcome outcome = mapedit::storeRegion(content, india, geoRect(20, 63, 65, 18));
    QCOMPARE(outcome.storedPages, QList<int>{2});
    QCOMPARE(content.regions[2], TRegionF{geoRect(20, 63, 65, 18)});

    // Page 2 ends at 62.5° E: a region that the corner rule gives to page 2
    // west of that is refused, not cut to the word's low bits.
    const TRegionOutcome beyond = mapedit::storeRegion(content, india, geoRect(20, 60, 65, 18));
    // A west edge at 60° E lies past page 2's limit. Nothing is stored, and the refusal comes in
    // errors, not messages.
    QCOMPARE(beyond.storedPages, QList<int>{});
    QCOMPARE(beyond.errors.size(), 1);
    QVERIFY2(beyond.errors[0].contains(QStringLiteral("the westmost longitude page 2 can hold is 62.5000 E")),
             qPrintable(beyond.errors[0]));
    // Page 2 still holds only the region stored above.
    QCOMPARE(content.regions[2].size(), 1);
}

// Box text gives longitude before latitude, the reverse of TKoord's latitude-first order. Rows
// with mouse false hold values that no position on the earth has, so only the typed path is tried
// for them. Their messages end with "Nothing was stored." instead of placeIt.
void TestMapEditing::refusedWhereTheDeviceCannotHold_data()
{
    QTest::addColumn<TCountry>("country");
    QTest::addColumn<TMapObject>("kind");
    QTest::addColumn<QStringList>("boxes"); // lon TL, lat TL, lon BR, lat BR
    QTest::addColumn<bool>("mouse");        // also entered with the mouse (a position on the earth)
    QTest::addColumn<QString>("error");

    // Appended to each limit refusal below, after a CRLF line break.
    const QString placeIt = QStringLiteral("\r\nNothing was stored. Please place it within that limit.");
    // Positions are written with four decimals and N, S, E or W, and the message names the page
    // and the edge whose limit is passed.
    QTest::newRow("Kuwait City mark")
        << cyKuwait << TMapObject::Mark << QStringList{"48.0", "29.4", "", ""} << true
        << QStringLiteral("Coast-line mark at 29.4000 N, 48.0000 E cannot be stored: the northmost latitude page 2 "
                          "can hold is 27.0583 N.")
               + placeIt;
    QTest::newRow("Bermuda in North-America-E")
        << cyNorthamerica_E << TMapObject::Circle << QStringList{"-64.8", "32.3", "", ""} << true
        << QStringLiteral("Geofence circle at 32.3000 N, 64.8000 W cannot be stored: the eastmost longitude page 2 "
                          "can hold is 66.0000 W.")
               + placeIt;
    QTest::newRow("region past a page's north edge")
        << cyAfrica << TMapObject::Region << QStringList{"16", "-24", "19", "-33"} << true
        << QStringLiteral("Geofence region from 24.0000 S, 16.0000 E to 33.0000 S, 19.0000 E cannot be stored: the "
                          "northmost latitude page 0 can hold is 25.0000 S.")
               + placeIt;
    // Cut into two pieces, both beyond what Kuwait's pages hold: nothing
    // of it is stored, and it is named once.
    QTest::newRow("region across two tall pages")
        << cyKuwait << TMapObject::Region << QStringList{"36", "30", "40", "25"} << true
        << QStringLiteral("Geofence region from 30.0000 N, 36.0000 E to 25.0000 N, 40.0000 E cannot be stored: the "
                          "northmost latitude page 0 can hold is 27.0583 N.")
               + placeIt;
    QTest::newRow("latitude 95") << cyAfrica << TMapObject::Mark << QStringList{"25", "95", "", ""} << false
                                 << QStringLiteral("The latitude 95 is not a latitude: it must lie between -90 (south) "
                                                   "and 90 (north). Nothing was stored.");
    // For a region, the out-of-range corner value, here the bottom-right longitude, is named by
    // its text as typed.
    QTest::newRow("longitude 200") << cyAfrica << TMapObject::Region << QStringList{"20", "-30", "200", "-33"} << false
                                   << QStringLiteral("The longitude 200 is not a longitude: it must lie between -180 "
                                                     "(west) and 180 (east). Nothing was stored.");
    QTest::newRow("latitude -90.5") << cyAfrica << TMapObject::Circle << QStringList{"25", "-90.5", "", ""} << false
                                    << QStringLiteral("The latitude -90.5 is not a latitude: it must lie between -90 "
                                                      "(south) and 90 (north). Nothing was stored.");
}

// Typed in or entered with the mouse: what the device cannot hold is
// refused with a message that names it, its position and the limit, and
// the map stays as it was.
void TestMapEditing::refusedWhereTheDeviceCannotHold()
{
    QFETCH(TCountry, country);
    QFETCH(TMapObject, kind);
    QFETCH(QStringList, boxes);
    QFETCH(bool, mouse);
    QFETCH(QString, error);
    const TMapPages map = pagesOf(country);
    // Starting from a map that is not empty makes the check that it stays unchanged a real one.
    TMapContent content = filled(0, 3, 2, 1);
    const TMapContent before = content;

    // A limit refusal comes back in error with no messages, unlike a full page, which gives
    // MemoryFull in messages.
    const TManualOutcome typed =
        mapedit::addManual(content, map, kind, TManualEntry{boxes[0], boxes[1], boxes[2], boxes[3]});
    QCOMPARE(typed.error, error);
    QCOMPARE(typed.messages, QStringList{});
    QCOMPARE(content, before);
    if (!mouse)
        return;

    // The box text is parsed to numbers so the mouse entry uses the very positions that were
    // typed.
    double lonTL = 0, latTL = 0, lonBR = 0, latBR = 0;
    QVERIFY(maptext::parseDecimal(QStringView(boxes[0]), lonTL));
    QVERIFY(maptext::parseDecimal(QStringView(boxes[1]), latTL));
    if (kind == TMapObject::Region) {
        QVERIFY(maptext::parseDecimal(QStringView(boxes[2]), lonBR));
        QVERIFY(maptext::parseDecimal(QStringView(boxes[3]), latBR));
        // The drawn region gets the typed message in errors, exactly once, even when it would be
        // cut into two pieces.
        const TRegionOutcome drawn = mapedit::storeRegion(content, map, geoRect(latTL, lonTL, lonBR, latBR));
        QCOMPARE(drawn.errors, QStringList{error});
        QCOMPARE(drawn.messages, QStringList{});
        QCOMPARE(drawn.storedPages, QList<int>{});
    } else {
        // TKoord takes latitude first, so the two boxes are swapped back here.
        const TKoord centre{latTL, lonTL};
        const TAddOutcome added = kind == TMapObject::Mark ? mapedit::addMark(content, map, centre)
                                                           : mapedit::addCircle(content, map, centre);
        // A mark or circle refusal sets error and leaves message empty; message carries only
        // MemoryFull.
        QVERIFY(!added.stored);
        QCOMPARE(added.error, error);
        QCOMPARE(added.message, QString());
    }
    QCOMPARE(content, before);
}

// A gesture ends at the edge of the drawing area, wherever the pointer went.
void TestMapEditing::gestureHeldInsideTheDrawingArea()
{
    // Canvas of 200 × 110 pixels: positions are held to 0..199 across and 0..109 down.
    TEditGesture g;
    g.setCanvas(200, 110);
    g.press(150, 50, false, TMapObject::Circle);
    // move reports whether the figure moved; 900, −40 is held to 199, 0.
    QVERIFY(g.move(900, -40));
    QCOMPARE(g.figure().x, 199);
    QCOMPARE(g.figure().y, 0);
    // EnterMap stays at 199, 0, where the circle was last shown, so the release point 5000, 5000
    // is not what gets entered.
    QCOMPARE(g.release(5000, 5000).action, TEditGesture::Action::AddCircle);
    QCOMPARE(g.EnterMap.X, 199);
    QCOMPARE(g.EnterMap.Y, 0);

    g.press(20, 20, false, TMapObject::Region);
    // x −1 lies left of the anchor at 20, so the release stores nothing.
    QCOMPARE(g.release(-1, 300).action, TEditGesture::Action::None); // left of the anchor
    g.press(20, 20, false, TMapObject::Region);
    // With no move in between, RegionMap's far corner comes from the release point held to the
    // canvas, 199, 109.
    QCOMPARE(g.release(400, 300).action, TEditGesture::Action::StoreRegion);
    QCOMPARE(g.figure().kind, TEditGesture::Figure::None);
    QCOMPARE((QList<int>{g.RegionMap.X2, g.RegionMap.Y2}), (QList<int>{199, 109}));
}

// Expected survivors per kind: 5 of the 7 centres, and 3 of the 5 regions on a page.
void TestMapEditing::deleteInside_data()
{
    QTest::addColumn<TMapObject>("kind");
    QTest::addColumn<int>("kept");
    QTest::newRow("circles") << TMapObject::Circle << 5;
    QTest::newRow("marks") << TMapObject::Mark << 5;
    QTest::newRow("regions") << TMapObject::Region << 3;
}

void TestMapEditing::deleteInside()
{
    QFETCH(TMapObject, kind);
    QFETCH(int, kept);
    // The band runs from 30° S to 33° S and from 18° E to 22° E.
    const TGeoMap band = geoRect(-30, 18, 22, -33);
    // Centres: inside, on each edge (kept), outside; in pages 0 and 1.
    const TCircleF centres{{-31, 19}, {-30, 19}, {-33, 21}, {-31, 18}, {-31, 22}, {-32, 21.5}, {-29, 25}};
    // Only regions strictly inside are deleted, the first and the fourth. The second touches the
    // north edge, the third the east edge, and the last reaches past the band.
    const TRegionF regions{geoRect(-31, 19, 21, -32), geoRect(-30, 19, 21, -32), geoRect(-31, 19, 22, -32),
                           geoRect(-31.5, 19.5, 20.5, -32.5), geoRect(-29, 19, 21, -32)};
    TMapContent content;
    for (const TKoord &k : centres) {
        // A centre west of 20° E goes to page 0 and the others to page 1. Marks get the same
        // points, so the kind not chosen can be seen untouched.
        content.circles[k.Lon < 20 ? 0 : 1].append(k);
        content.marks[k.Lon < 20 ? 0 : 1].append(k);
    }
    // The same regions on pages 0 and 2 show that deletion goes through each page's list.
    content.regions[0] = regions;
    content.regions[2] = regions;
    TMapContent expected = content;

    mapedit::deleteInside(content, kind, band);

    // Removes from expected what deletion should take, for the chosen kind only.
    const auto keep = [&](auto &list, auto inside) { list.removeIf(inside); };
    const auto centreInside = [](const TKoord &k) {
        return (k.Lat == -31 && k.Lon == 19) || (k.Lat == -32 && k.Lon == 21.5);
    };
    const auto regionInside = [](const TGeoMap &r) {
        return r == geoRect(-31, 19, 21, -32) || r == geoRect(-31.5, 19.5, 20.5, -32.5);
    };
    for (std::size_t p = 0; p < 3; ++p) {
        if (kind == TMapObject::Circle)
            keep(expected.circles[p], centreInside);
        if (kind == TMapObject::Mark)
            keep(expected.marks[p], centreInside);
        if (kind == TMapObject::Region)
            keep(expected.regions[p], regionInside);
    }
    QCOMPARE(content, expected);
    const auto &survivors = kind == TMapObject::Circle ? content.circles : content.marks;
    // Circles and marks are counted over pages 0 and 1; regions on page 0 alone, since page 2
    // holds the same.
    if (kind != TMapObject::Region)
        QCOMPARE(survivors[0].size() + survivors[1].size(), kept);
    else
        QCOMPARE(content.regions[0].size(), kept);
}

// Rows give the typed boxes, the exact error text, and the page the object should land on, or −1
// when nothing is stored. For marks and circles the bottom-right boxes are ignored, so "x" and "y"
// do no harm. Blanks around a number are accepted; a decimal comma and an empty box are not.
void TestMapEditing::addManual_data()
{
    QTest::addColumn<TMapObject>("kind");
    QTest::addColumn<QStringList>("boxes"); // lon TL, lat TL, lon BR, lat BR
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("page");

    QTest::newRow("circle") << TMapObject::Circle << QStringList{"25.5", "-30.25", "", ""} << QString() << 1;
    QTest::newRow("mark with blanks") << TMapObject::Mark << QStringList{" 16 ", "-34", "x", "y"} << QString() << 0;
    // 30° to 34° E lies in page 2's strip, 29° to 35° E.
    QTest::newRow("region") << TMapObject::Region << QStringList{"30", "-30", "34", "-35"} << QString() << 2;
    QTest::newRow("decimal comma") << TMapObject::Circle << QStringList{"25,5", "-30", "", ""}
                                   << QStringLiteral("'25,5' is not a valid floating point value") << -1;
    QTest::newRow("empty latitude") << TMapObject::Mark << QStringList{"25", "", "", ""}
                                    << QStringLiteral("'' is not a valid floating point value") << -1;
    QTest::newRow("region corner not a number") << TMapObject::Region << QStringList{"30", "-30", "34", "S"}
                                                << QStringLiteral("'S' is not a valid floating point value") << -1;
    // Corners in the wrong order and a zero height both give RegionWithoutExtent, rather than
    // being swapped or stored flat.
    QTest::newRow("region corners swapped") << TMapObject::Region << QStringList{"34", "-35", "30", "-30"}
                                            << QString::fromLatin1(mapedit::RegionWithoutExtent) << -1;
    QTest::newRow("region without height") << TMapObject::Region << QStringList{"30", "-30", "34", "-30"}
                                           << QString::fromLatin1(mapedit::RegionWithoutExtent) << -1;
}

void TestMapEditing::addManual()
{
    QFETCH(TMapObject, kind);
    QFETCH(QStringList, boxes);
    QFETCH(QString, error);
    QFETCH(int, page);
    TMapContent content;
    const TManualOutcome outcome =
        mapedit::addManual(content, pagesOf(cyAfrica), kind, TManualEntry{boxes[0], boxes[1], boxes[2], boxes[3]});
    QCOMPARE(outcome.error, error);
    QCOMPARE(outcome.messages, QStringList{});
    // −1 means the input was refused, so the content must stay empty.
    if (page < 0) {
        QCOMPARE(content, TMapContent{});
        return;
    }
    const auto p = std::size_t(page);
    double lon = 0;
    double lat = 0;
    // The expected point is parsed from the same boxes and swapped into TKoord's latitude-first
    // order.
    QVERIFY(maptext::parseDecimal(QStringView(boxes[0]), lon));
    QVERIFY(maptext::parseDecimal(QStringView(boxes[1]), lat));
    if (kind == TMapObject::Circle)
        QCOMPARE(content.circles[p], (TCircleF{TKoord{lat, lon}}));
    else if (kind == TMapObject::Mark)
        QCOMPARE(content.marks[p], (TCircleF{TKoord{lat, lon}}));
    else
        QCOMPARE(content.regions[p], TRegionF{geoRect(-30, 30, 34, -35)});

    // A full page gives the message of the mouse entry.
    TMapContent full = filled(int(p), 511, 511, 0);
    const TManualOutcome refused =
        mapedit::addManual(full, pagesOf(cyAfrica), kind, TManualEntry{boxes[0], boxes[1], boxes[2], boxes[3]});
    // Memory full is not an input error: error stays empty and the text comes in messages.
    QCOMPARE(refused.error, QString());
    QCOMPARE(refused.messages, QStringList{MemoryFull});
}

// Pressing, dragging and releasing on Africa's view at 10 pixels per degree
// enters the region under the band, cut at 20° E.
void TestMapEditing::gestureEntersARegionThroughTheProjection()
{
    // A view of 15° to 35° E and 25° S to 36° S on 200 × 110 pixels is 10 pixels per degree both
    // ways, so x = 30 is 18° E and y = 50 is 30° S.
    TGeoMap view = geoRect(-25, 15, 35, -36);
    const TMapProjection projection(view, 200, 110);
    TEditGesture g;
    g.press(30, 50, false, TMapObject::Region);
    QVERIFY(g.Enable_Region);
    QCOMPARE(g.figure().kind, TEditGesture::Figure::RegionBand);
    QVERIFY(!g.move(20, 60)); // left of the anchor: the band stays
    QVERIFY(g.move(60, 70));
    QCOMPARE(g.figure().band, (TCanvasMap{50, 30, 60, 70}));
    // The region ends at the release point, not at the band. Point 70, 80 gives 22° E and 33° S,
    // matching the pieces below, while the band's 60, 70 would give 21° E and 32° S.
    const TEditGesture::TRelease r = g.release(70, 80);
    QCOMPARE(r.action, TEditGesture::Action::StoreRegion);
    // mapChanged is set on release even when nothing is stored, as the release below shows.
    QVERIFY(r.mapChanged);
    QVERIFY(!g.Enable_Region);

    TMapContent content;
    const TGeoMap region = projection.rectAt(g.RegionMap.X1, g.RegionMap.Y1, g.RegionMap.X2, g.RegionMap.Y2);
    const TRegionOutcome outcome = mapedit::storeRegion(content, pagesOf(cyAfrica), region);
    // Cut at 20° E into page 0, 15° to 20° E, and page 1.
    QCOMPARE(outcome.storedPages, (QList<int>{0, 1}));
    QCOMPARE(content.regions[0], TRegionF{geoRect(-30, 18, 20, -33)});
    QCOMPARE(content.regions[1], TRegionF{geoRect(-30, 20, 22, -33)});

    // Released above the anchor: nothing to store, but the gesture ended.
    g.press(30, 50, false, TMapObject::Region);
    const TEditGesture::TRelease up = g.release(40, 40);
    QCOMPARE(up.action, TEditGesture::Action::None);
    QVERIFY(up.mapChanged);
}

void TestMapEditing::gestureDeleteBand()
{
    TEditGesture g;
    // Passing true starts a delete band, whatever the kind.
    g.press(100, 100, true, TMapObject::Circle);
    QVERIFY(g.Enable_Delete);
    QVERIFY(g.move(150, 130));
    // The anchor is 100 down; a move to 100 is not below it, so it is ignored.
    QVERIFY(!g.move(150, 100)); // not below the anchor
    QCOMPARE(g.figure().band, (TCanvasMap{100, 100, 150, 130}));
    // The band as last drawn counts, not the release point.
    const TEditGesture::TRelease r = g.release(170, 170);
    QCOMPARE(r.action, TEditGesture::Action::Delete);
    QCOMPARE(g.DeleteMap.X2, 150);
    QCOMPARE(g.DeleteMap.Y2, 130);
    QVERIFY(!g.Enable_Delete);

    g.press(100, 100, true, TMapObject::Region);
    // 90 lies left of the anchor at 100, so nothing is deleted, yet the gesture ends and reports a
    // change.
    const TEditGesture::TRelease back = g.release(90, 120);
    QCOMPARE(back.action, TEditGesture::Action::None);
    QVERIFY(back.mapChanged);
}

void TestMapEditing::gestureCircleFollowsThePointer()
{
    TEditGesture g;
    g.press(10, 10, false, TMapObject::Mark);
    QCOMPARE(g.figure().kind, TEditGesture::Figure::MarkCircle);
    QVERIFY(g.move(40, 5)); // anywhere, also up and left
    QVERIFY(g.move(30, 20));
    QCOMPARE(g.figure().x, 30);
    QCOMPARE(g.figure().y, 20);
    const TEditGesture::TRelease r = g.release(35, 25);
    QCOMPARE(r.action, TEditGesture::Action::AddMark);
    QCOMPARE(g.EnterMap.X, 30); // the last position shown
    QCOMPARE(g.EnterMap.Y, 20);
    QCOMPARE(g.figure().kind, TEditGesture::Figure::None);

    g.press(5, 5, false, TMapObject::Circle);
    QCOMPARE(g.figure().kind, TEditGesture::Figure::GeofenceCircle);
    // A second release with no press in between does nothing, and a move after it changes nothing.
    QCOMPARE(g.release(5, 5).action, TEditGesture::Action::AddCircle);
    QCOMPARE(g.release(5, 5).action, TEditGesture::Action::None);
    QVERIFY(!g.move(6, 6));
}

KORVEX_TEST_GUILESS_MAIN(tst_map_editing, TestMapEditing)
#include "tst_MapEditing.moc"
