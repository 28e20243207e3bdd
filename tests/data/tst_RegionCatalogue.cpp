/*
 * Checks the region catalogue and the map-reference codec against each other: every catalogue
 * reference must decode to three sound pages, encode back to the same text and identify its own
 * region. The codec rows fix how degrees become a signed 16-bit word (degrees times 120, ties
 * rounded to even) and how a word prints as four upper-case hex digits. They also fix which texts
 * the parser refuses and which coordinates the encoder refuses. Page lookup and initial-view rows
 * place points just inside, exactly on and just past page edges, so each layout's rule for a point
 * on a shared edge stays fixed.
 */
#include "domain/RegionCatalogue.h"
#include "support/TestCase.h"
#include "support/TestMetaTypes.h"

#include <QSet>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Builds a Latin-1 QString from the view's pointer and explicit size, so catalogue strings need no
// terminating null.
QString text(std::string_view v)
{
    return QString::fromLatin1(v.data(), static_cast<qsizetype>(v.size()));
}

} // namespace

// Each foo_data slot adds rows that QTest feeds, one run per row, to the slot of the same name
// without the suffix; QFETCH reads the columns by name and type.
class TestRegionCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void everyRegion_data();
    void everyRegion();

    void referencesIdentifyTheirRegion();
    void identifiedNameOfUnknownReferences_data();
    void identifiedNameOfUnknownReferences();
    void neighbouringRegionsDifferInLastWordOnly_data();
    void neighbouringRegionsDifferInLastWordOnly();

    void fileNames_data();
    void fileNames();

    void encodeWord_data();
    void encodeWord();
    void wordText_data();
    void wordText();
    void parseRejectsMalformed_data();
    void parseRejectsMalformed();
    void encodeRejectsUnencodablePoint();

    void pageOfPoint_data();
    void pageOfPoint();
    void initialView_data();
    void initialView();
};

// Makes one row per catalogue entry, named by its value name, so a failure names the region and
// every entry in region::all() is covered.
void TestRegionCatalogue::everyRegion_data()
{
    QTest::addColumn<TCountry>("country");
    for (const TRegion &r : region::all())
        QTest::addRow("%s", r.valueName.data()) << r.country;
}

// Every row: its reference decodes to three sound pages and encodes back to
// the same text; its drawing area fits the map window; its initial view is
// a non-empty part of the pages' extent.
void TestRegionCatalogue::everyRegion()
{
    QFETCH(TCountry, country);
    const TRegion &r = region::of(country);
    QCOMPARE(r.country, country);
    // The enum's integer value must round-trip through fromOrdinal to the same country.
    QCOMPARE(region::fromOrdinal(static_cast<int>(country)), std::optional<TCountry>(country));

    const QString reference = text(r.mapReference);
    // decode must accept the catalogue text and yield exactly region::pages(country). encode of
    // those points must reproduce the text character for character, so no catalogue string can
    // hold a variant spelling such as lower-case hex.
    const auto points = mapref::decode(reference);
    QVERIFY(points.has_value());
    QCOMPARE(*points, region::pages(country));
    QCOMPARE(mapref::encode(*points), std::optional<QString>(reference));

    // The bounds start inverted (south 90, north -90, west 180, east -180), so the first page
    // replaces all four; after the loop they hold the union of the three pages.
    double south = 90, west = 180, north = -90, east = -180;
    for (int p = 0; p < 3; ++p) {
        const TPage page = mapref::page(*points, p);
        // The message carries the page index, so a failure shows which of pages 0 to 2 has a zero
        // or negative height or width.
        QVERIFY2(page.South < page.North, qPrintable(QStringLiteral("page %1").arg(p)));
        QVERIFY2(page.West < page.East, qPrintable(QStringLiteral("page %1").arg(p)));
        QVERIFY(page.South >= -90 && page.North <= 90 && page.West >= -180 && page.East <= 180);
        south = std::min(south, page.South);
        north = std::max(north, page.North);
        west = std::min(west, page.West);
        east = std::max(east, page.East);
        // Each page's own centre lies in that page under the region's layout.
        QCOMPARE(region::pageOfPoint(r.layout, *points, (page.South + page.North) / 2, (page.West + page.East) / 2), p);
    }

    // Top is north and Right is east, so the view must have positive height and width and sit
    // inside the union of the pages computed above.
    const TViewEdges view = region::initialView(country);
    QVERIFY(view.Top > view.Bottom);
    QVERIFY(view.Right > view.Left);
    QVERIFY(view.Top <= north && view.Bottom >= south && view.Left >= west && view.Right <= east);

    QVERIFY(r.canvasWidth > 0 && r.canvasWidth <= 880);
    QVERIFY(r.canvasHeight > 0 && r.canvasHeight <= 626);
    // Both view page indices must name one of the three pages.
    QVERIFY(r.viewSouthPage >= 0 && r.viewSouthPage < 3);
    QVERIFY(r.viewEastPage >= 0 && r.viewEastPage < 3);
    QVERIFY(text(r.logoFile).endsWith(QLatin1String("_Logo.jpg")));
}

// Fails if two regions share a reference, so that identification by exact text can never be
// ambiguous; each reference must also map back to its own country and identified name.
void TestRegionCatalogue::referencesIdentifyTheirRegion()
{
    QSet<QString> seen;
    for (const TRegion &r : region::all()) {
        const QString reference = text(r.mapReference);
        QVERIFY2(!seen.contains(reference), r.valueName.data());
        seen.insert(reference);
        QCOMPARE(region::identifyReference(reference), std::optional<TCountry>(r.country));
        QCOMPARE(region::identifiedName(reference), text(r.identifiedName));
    }
    // Equals CountryCount only if region::all() lists every country once, with no reference
    // repeated.
    QCOMPARE(seen.size(), CountryCount);
    // The same text serves as the valid reference that parseRejectsMalformed_data corrupts.
    QCOMPARE(region::identifiedName(QStringLiteral("1680,FA60,1C98,FDE4,1680,FDE4,1C98,FF10,1680,FF10,1C98,04B0")),
             QStringLiteral("UK"));
}

void TestRegionCatalogue::identifiedNameOfUnknownReferences_data()
{
    // Any text that does not match a catalogue reference exactly gives no country and the name
    // "Unknown Map". The rows show that matching is case-sensitive and length-exact (short text,
    // trailing checksum), and that neither mapref::AllZero nor an empty string matches.
    QTest::addColumn<QString>("reference");
    QTest::newRow("lower case UK") << QStringLiteral("1680,fa60,1c98,fde4,1680,fde4,1c98,ff10,1680,ff10,1c98,04b0");
    QTest::newRow("all zero") << text(mapref::AllZero);
    QTest::newRow("short") << QStringLiteral("1680,FA60,1C98");
    QTest::newRow("empty") << QString();
    QTest::newRow("UK with trailing checksum")
        << QStringLiteral("1680,FA60,1C98,FDE4,1680,FDE4,1C98,FF10,1680,FF10,1C98,04B0*3A");
}

void TestRegionCatalogue::identifiedNameOfUnknownReferences()
{
    QFETCH(QString, reference);
    QVERIFY(!region::identifyReference(reference).has_value());
    QCOMPARE(region::identifiedName(reference), QStringLiteral("Unknown Map"));
}

void TestRegionCatalogue::neighbouringRegionsDifferInLastWordOnly_data()
{
    // Each pair shares its first eleven words; the only difference is page 2's east edge, given
    // per region in degrees.
    QTest::addColumn<TCountry>("a");
    QTest::addColumn<TCountry>("b");
    QTest::addColumn<double>("eastA");
    QTest::addColumn<double>("eastB");
    QTest::newRow("Bahrain, Qatar") << cyBahrain << cyQatar << 58.9 << 59.0;
    QTest::newRow("Kuwait, Saudi Arabia") << cyKuwait << cySaudiArabia << 62.0 << 61.9;
}

void TestRegionCatalogue::neighbouringRegionsDifferInLastWordOnly()
{
    QFETCH(TCountry, a);
    QFETCH(TCountry, b);
    QFETCH(double, eastA);
    QFETCH(double, eastB);
    // The words are compared before decoding, so this checks the stored text itself and not just
    // the decoded doubles.
    const auto wa = mapref::parseWords(text(region::of(a).mapReference));
    const auto wb = mapref::parseWords(text(region::of(b).mapReference));
    QVERIFY(wa && wb);
    // Stops one word short of ReferenceWordCount, so only the last word may differ.
    for (int i = 0; i < ReferenceWordCount - 1; ++i)
        QCOMPARE((*wa)[static_cast<std::size_t>(i)], (*wb)[static_cast<std::size_t>(i)]);
    // QCOMPARE on doubles is fuzzy, so 58.9 matches the decoded 7068 / 120 even though that
    // quotient is not exactly 58.9.
    QCOMPARE(mapref::page(region::pages(a), 2).East, eastA);
    QCOMPARE(mapref::page(region::pages(b), 2).East, eastB);
}

// The names are not derivable from one pattern: map extensions differ per region, and a logo may
// be named differently from its region (Africa uses RSA_Logo.jpg).
void TestRegionCatalogue::fileNames_data()
{
    QTest::addColumn<TCountry>("country");
    QTest::addColumn<QString>("mapFile");
    QTest::addColumn<QString>("coastFile");
    QTest::addColumn<QString>("logo");
    QTest::newRow("Africa") << cyAfrica << "Africa.za"
                            << "Africa_CoastLine.dat"
                            << "RSA_Logo.jpg";
    QTest::newRow("India") << cyIndia << "India.in"
                           << "India_CoastLine.dat"
                           << "Indien_Logo.jpg";
    QTest::newRow("Malaysia East") << cyMalaysia_E << "Malaysia_East.me"
                                   << "Malaysia_East_CoastLine.dat"
                                   << "Malaysia_Logo.jpg";
    QTest::newRow("UK") << cyUK << "UK.uk"
                        << "UK_CoastLine.dat"
                        << "UK_Logo.jpg";
}

void TestRegionCatalogue::fileNames()
{
    QFETCH(TCountry, country);
    QFETCH(QString, mapFile);
    QFETCH(QString, coastFile);
    QFETCH(QString, logo);
    QCOMPARE(region::regionMapFileName(country), mapFile);
    QCOMPARE(region::coastLineFileName(country), coastFile);
    QCOMPARE(region::logoFileName(country), logo);
}

void TestRegionCatalogue::encodeWord_data()
{
    // Degrees times 120, rounded half to even. For example, 15° becomes 1800 and -36° becomes
    // -4320, while 103.5083 × 120 = 12420.996 rounds to 12421. Exact ties go to the even word: 2.5
    // units gives 2 and -1.5 gives -2.
    QTest::addColumn<double>("degrees");
    QTest::addColumn<int>("word");
    QTest::newRow("36 S") << -36.0 << -4320;
    QTest::newRow("15 E") << 15.0 << 1800;
    QTest::newRow("35 E") << 35.0 << 4200;
    QTest::newRow("-0.5") << -0.5 << -60;
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("grid value from a file") << 103.5083 << 12421;
    QTest::newRow("tie 0.5 unit to even 0") << 0.5 / 120 << 0;
    QTest::newRow("tie 1.5 units to even 2") << 1.5 / 120 << 2;
    QTest::newRow("tie 2.5 units to even 2") << 2.5 / 120 << 2;
    QTest::newRow("tie -0.5 unit to even 0") << -0.5 / 120 << 0;
    QTest::newRow("tie -1.5 units to even -2") << -1.5 / 120 << -2;
    QTest::newRow("180 W") << -180.0 << -21600;
    // Both int16_t extremes must be reachable exactly; values beyond them are tested in
    // encodeRejectsUnencodablePoint.
    QTest::newRow("largest word") << 32767 / 120.0 << 32767;
    QTest::newRow("smallest word") << -32768 / 120.0 << -32768;
}

void TestRegionCatalogue::encodeWord()
{
    QFETCH(double, degrees);
    QFETCH(int, word);
    QCOMPARE(mapref::encodeWord(degrees), std::optional<std::int16_t>(static_cast<std::int16_t>(word)));
}

void TestRegionCatalogue::wordText_data()
{
    // Words print as the four upper-case hex digits of the 16-bit two's-complement pattern: -60
    // gives FFC4, -1 gives FFFF, and 1800 keeps its leading zero as 0708.
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("expected");
    QTest::newRow("-4320") << -4320 << "EF20";
    QTest::newRow("1800") << 1800 << "0708";
    QTest::newRow("-60") << -60 << "FFC4";
    QTest::newRow("0") << 0 << "0000";
    QTest::newRow("-1") << -1 << "FFFF";
    QTest::newRow("min") << -32768 << "8000";
    QTest::newRow("max") << 32767 << "7FFF";
}

void TestRegionCatalogue::wordText()
{
    QFETCH(int, word);
    QFETCH(QString, expected);
    QCOMPARE(mapref::wordText(static_cast<std::int16_t>(word)), expected);
    // and back
    const QString ref = QStringList(ReferenceWordCount, expected).join(QLatin1Char(','));
    const auto words = mapref::parseWords(ref);
    QVERIFY(words.has_value());
    QCOMPARE(static_cast<int>((*words)[11]), word);
}

void TestRegionCatalogue::parseRejectsMalformed_data()
{
    QTest::addColumn<QString>("reference");
    // good is 59 characters (twelve 4-digit words and eleven commas). Position 4 is the first
    // comma and position 5 the first digit of word 1, so each row breaks exactly one rule.
    const QString good = QStringLiteral("1680,FA60,1C98,FDE4,1680,FDE4,1C98,FF10,1680,FF10,1C98,04B0");
    QTest::newRow("lower-case digit") << QString(good).replace(5, 1, QLatin1Char('f'));
    QTest::newRow("semicolon separator") << QString(good).replace(4, 1, QLatin1Char(';'));
    QTest::newRow("blank in word") << QString(good).replace(0, 1, QLatin1Char(' '));
    QTest::newRow("sign") << QString(good).replace(0, 1, QLatin1Char('-'));
    QTest::newRow("one character short") << good.left(58);
    QTest::newRow("one character long") << good + QLatin1Char(',');
    // U+0661 is an Arabic-Indic digit that a Unicode-aware digit test would accept; only ASCII hex
    // digits may pass.
    QTest::newRow("non-Latin digit") << QString(good).replace(1, 1, QChar(0x0661));
    QTest::newRow("empty") << QString();
}

void TestRegionCatalogue::parseRejectsMalformed()
{
    QFETCH(QString, reference);
    QVERIFY(!mapref::parseWords(reference).has_value());
    // decode must refuse whatever parseWords refuses, so no malformed text reaches page decoding.
    QVERIFY(!mapref::decode(QStringView(reference)).has_value());
}

// A coordinate that has no 16-bit word must not be written as some other
// place's word.
void TestRegionCatalogue::encodeRejectsUnencodablePoint()
{
    // The rows are NaN, both infinities, values just over half a unit past either int16_t limit
    // (which would round out of range), and 400°, whose 48000 exceeds 32767.
    const QList<double> bad{std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            32767.5 / 120.0 + 0.001,
                            -32768.5 / 120 - 0.001,
                            400.0};
    for (double v : bad) {
        QVERIFY2(!mapref::encodeWord(v).has_value(), qPrintable(QString::number(v)));
        // One bad longitude among otherwise valid UK points must make encode fail as a whole, not
        // just drop or alter that word.
        TMapReference points = region::pages(cyUK);
        points[3].Lon = v;
        QVERIFY(!mapref::encode(points).has_value());
    }
}

void TestRegionCatalogue::pageOfPoint_data()
{
    // Shared edges are resolved differently per layout. In UK strips, a longitude exactly on page
    // 0's east edge (-540 / 120 = -4.5 exactly) goes to page 1, while one exactly on page 1's east
    // edge stays on page 1.
    QTest::addColumn<TCountry>("country");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<int>("page");
    // UK, strips: page 0 east edge -4.5 (FDE4 = -540), page 1 east edge -2 (FF10 = -240).
    QTest::newRow("strips west of P0.E") << cyUK << 55.0 << -4.6 << 0;
    QTest::newRow("strips on P0.E") << cyUK << 55.0 << -540 / 120.0 << 1;
    QTest::newRow("strips on P1.E") << cyUK << 55.0 << -2.0 << 1;
    QTest::newRow("strips east of P1.E") << cyUK << 55.0 << -1.99 << 2;
    // Bahrain: page 0 north (27.5..30.5, 47..53), pages 1 and 2 south of 27.5, split at 53 E.
    QTest::newRow("two south, north page") << cyBahrain << 28.0 << 50.0 << 0;
    // A point on page 0's south edge goes to the southern page 1, and a point on page 2's west
    // edge also stays on page 1.
    QTest::newRow("two south, on P0.S") << cyBahrain << 27.5 << 50.0 << 1;
    QTest::newRow("two south, on P2.W") << cyBahrain << 26.0 << 53.0 << 1;
    QTest::newRow("two south, east of P2.W") << cyBahrain << 28.0 << 53.01 << 2;
    // Brasil, bands: P0.S = -6 (FD30 = -720), P1.S = -23 (F538 = -2760).
    QTest::newRow("bands between P0.S and P1.S") << cyBrasil << -10.0 << -40.0 << 1;
    // In bands, a latitude equal to a page's south edge stays in that page: -6 gives page 0 and
    // -23 gives page 1.
    QTest::newRow("bands exactly on P0.S") << cyBrasil << -6.0 << -40.0 << 0;
    QTest::newRow("bands exactly on P1.S") << cyBrasil << -23.0 << -40.0 << 1;
    QTest::newRow("bands south of P1.S") << cyBrasil << -23.01 << -40.0 << 2;
    // Gulf-Caribbean: P0.S = 15 N, P1.W = -75 (DCD8 = -9000).
    QTest::newRow("two north, south page") << cyGulfCarib << 14.99 << -80.0 << 2;
    // Here the 15 N edge belongs to the northern page 0, and the -75 edge belongs to page 1 rather
    // than page 0.
    QTest::newRow("two north, on P0.S west") << cyGulfCarib << 15.0 << -80.0 << 0;
    QTest::newRow("two north, on P1.W") << cyGulfCarib << 20.0 << -75.0 << 1;
    QTest::newRow("two north, west of P1.W") << cyGulfCarib << 20.0 << -75.01 << 0;
    // India: P0 from 11.75 N, 77.55 E; P2 from 16 N, 62.5 E.
    QTest::newRow("India page 0") << cyIndia << 12.0 << 80.0 << 0;
    // India's irregular pages: a point on page 0's south edge falls to page 1, and a point on page
    // 0's west edge north of 16 N falls to page 2.
    QTest::newRow("India on P0.S") << cyIndia << 11.75 << 80.0 << 1;
    QTest::newRow("India page 2") << cyIndia << 20.0 << 65.0 << 2;
    QTest::newRow("India on P0.W, north") << cyIndia << 20.0 << 77.55 << 2;
    QTest::newRow("India south-west") << cyIndia << 10.0 << 70.0 << 1;
}

void TestRegionCatalogue::pageOfPoint()
{
    QFETCH(TCountry, country);
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(int, page);
    // The layout is passed apart from the points, and each region's own layout is used with its
    // own pages.
    QCOMPARE(region::pageOfPoint(region::of(country).layout, region::pages(country), lat, lon), page);
}

void TestRegionCatalogue::initialView_data()
{
    QTest::addColumn<TCountry>("country");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("bottom");
    QTest::newRow("Africa") << cyAfrica << -25.0 << 15.0 << 35.0 << -36.0;
    QTest::newRow("Indonesia-W south edge from page 0") << cyIndonesia_W << 7.0 << 94.0 << 118.0 << -9.0;
    QTest::newRow("India west edge from page 2") << cyIndia << 25.5 << 62.5 << 92.5 << 5.5;
    QTest::newRow("North-America-W south and east from page 2") << cyNorthamerica_W << 71.0 << -154.0 << -100.0 << 20.0;
}

void TestRegionCatalogue::initialView()
{
    QFETCH(TCountry, country);
    QFETCH(double, top);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, bottom);
    const TViewEdges v = region::initialView(country);
    // Each edge is compared separately, so a failure shows which single edge is wrong.
    QCOMPARE(v.Top, top);
    QCOMPARE(v.Left, left);
    QCOMPARE(v.Right, right);
    QCOMPARE(v.Bottom, bottom);
}

KORVEX_TEST_APPLESS_MAIN(tst_region_catalogue, TestRegionCatalogue)
#include "tst_RegionCatalogue.moc"
