// The track export against reference documents, the display name rules,
// escaping of outside texts, and the map export.

#include "track/MapKml.h"
#include "track/TrackFile.h"
#include "track/TrackKml.h"
#include "support/TestCase.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

// Tests the KML export of a vessel track and of map content. trackkml::document builds a whole
// document from a KmlShip and a list of plot records; each case is compared byte for byte with a
// reference file and then parsed back with QXmlStreamReader to count placemarks and collect names,
// descriptions, time stamps and coordinates. Data-driven cases pin the rules the export applies:
// display names, valid positions, valid times and derived file names. Texts from outside, with
// markup, CDATA ends, control characters or non-ASCII, must still yield well-formed XML. The
// mapkml cases cover circles, regions, marks, the track folder and the circle geometry.
Q_DECLARE_METATYPE(KmlShip)

namespace {

// A plot record as read from a track file.
TTrackData plotPoint(const char *time, const char *lon, const char *lat, bool tamper)
{
    // Only the text forms of time and position are set here; the numeric date and position fields
    // keep their defaults, the reverse of sampleTrack below.
    TTrackData p;
    p.DateTimeStr = QString::fromLatin1(time);
    p.LonStr = QString::fromLatin1(lon);
    p.LatStr = QString::fromLatin1(lat);
    p.Tamper = tamper;
    return p;
}

// A short path off Cape Town with points 30 minutes apart; kP2 carries the tamper flag.
const TTrackData kP1 = plotPoint("2024-03-07T14:05:00Z", "18.433330", "-33.908330", false);
const TTrackData kP2 = plotPoint("2024-03-07T14:35:00Z", "18.333330", "-33.950000", true);
const TTrackData kP3 = plotPoint("2024-03-07T15:05:00Z", "18.300000", "-34.050000", false);
// Both coordinates are the exact text "0.000000", which validPosition_data shows is rejected, so
// this record has no position.
const TTrackData kPage3 = plotPoint("2024-03-07T14:35:00Z", "0.000000", "0.000000", true);
// Logged with month 13, which the device's time word can hold.
const TTrackData kMonth13 = plotPoint("2023-13-07T14:35:00Z", "18.333330", "-33.950000", true);

const KmlShip kSeaStar{QStringLiteral("211000000"), QStringLiteral("SEA STAR"),
                       QStringLiteral("030 = Vessel - Fishing"), QStringLiteral("CAPE TOWN")};

QByteArray reference(const QString &name)
{
    QFile f(QStringLiteral(KORVEX_TRACK_DATA "/") + name);
    // A missing file yields a marker text rather than an empty array, so compareWhole reports a
    // readable first line instead of a bare mismatch.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing reference " + name.toUtf8());
}

// Shows the first differing line instead of two long byte arrays.
void compareWhole(const QByteArray &got, const QByteArray &want)
{
    // Equal documents return at once; the split into lines only happens on a mismatch.
    if (got == want)
        return;
    const QList<QByteArray> g = got.split('\n');
    const QList<QByteArray> w = want.split('\n');
    // Runs to the longer list; QList::value gives an empty array past the end, so an extra or
    // missing line shows up as a difference against an empty line.
    for (qsizetype i = 0; i < qMax(g.size(), w.size()); ++i) {
        const QByteArray a = g.value(i), b = w.value(i);
        if (a != b)
            QFAIL(qPrintable(QStringLiteral("line %1:\n got: %2\nwant: %3")
                                 .arg(i + 1)
                                 .arg(QString::fromUtf8(a), QString::fromUtf8(b))));
    }
    QFAIL("documents differ");
}

// Collects in document order, whatever the nesting, so coordinates[i] is the i-th coordinates
// element anywhere in the document.
struct Parsed
{
    QString error;
    QStringList names;        // every <name>, as read
    QStringList descriptions; // every <description>, CDATA joined
    QStringList whens;
    QStringList coordinates;
    int placemarks = 0;
};

Parsed parse(const QByteArray &doc)
{
    Parsed p;
    QXmlStreamReader xml(doc);
    while (!xml.atEnd()) {
        // Only start elements matter; readElementText then consumes the element up to its end tag.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView n = xml.name();
        if (n == u"Placemark")
            ++p.placemarks;
        else if (n == u"name")
            p.names << xml.readElementText();
        else if (n == u"description")
            p.descriptions << xml.readElementText();
        else if (n == u"when")
            p.whens << xml.readElementText();
        else if (n == u"coordinates")
            p.coordinates << xml.readElementText();
    }
    // Reading stops at the first error, so the lists can be partial; every test requires the error
    // text to be empty before using them.
    if (xml.hasError())
        p.error = QStringLiteral("%1 at line %2").arg(xml.errorString()).arg(xml.lineNumber());
    return p;
}

} // namespace

class TestTrackKml : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void documentMatchesReference_data();
    void documentMatchesReference();
    void displayName_data();
    void displayName();
    void validPosition_data();
    void validPosition();
    void validTime_data();
    void validTime();
    void fileNames();

    void outsideTextsStayWellFormed_data();
    void outsideTextsStayWellFormed();
    void emptyTrackStaysWellFormed();
    void writeAndCannotCreate();

    void mapExportMatchesReference();
    void mapExportShapes();
    void circleGeometry();

private:
    QTemporaryDir m_dir;
};

void TestTrackKml::initTestCase()
{
    // Every case runs with the German locale as default. The references still hold dot decimals
    // such as 18.433330, so number formatting in the export must not follow the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(m_dir.isValid());
}

void TestTrackKml::documentMatchesReference_data()
{
    // placemarks is the expected count of Placemark elements in the parsed output.
    QTest::addColumn<KmlShip>("ship");
    QTest::addColumn<QList<TTrackData>>("plot");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("placemarks");

    // 1 vessel + 3 positions + 2 path segments
    QTest::newRow("three points") << kSeaStar << QList<TTrackData>{kP1, kP2, kP3} << "track_three.kml" << 6;
    // One point gives the vessel and one position, 2 placemarks, and no path segment.
    QTest::newRow("one point, no path") << kSeaStar << QList<TTrackData>{kP1} << "track_one.kml" << 2;
    KmlShip zero = kSeaStar;
    zero.mmsi = QStringLiteral("0");
    // With two points this count would be 4, as in the SART row; MMSI "0" brings it down to 2.
    QTest::newRow("MMSI 0: no positions") << zero << QList<TTrackData>{kP1, kP2} << "track_mmsi0.kml" << 2;
    // No placemark and no path segment for it: a segment would run to 0°, 0°.
    QTest::newRow("0.000000 point: no position, no path to or from it")
        << kSeaStar << QList<TTrackData>{kP1, kPage3, kP3} << "track_zero_point.kml" << 3;
    // kP1, kP2, kPage3, kP3 gives the vessel, 3 positions and only the kP1 to kP2 segment, 1 + 3 +
    // 1 = 5; nothing joins kP2 to kP3 across the gap.
    QTest::newRow("a gap in the path") << kSeaStar << QList<TTrackData>{kP1, kP2, kPage3, kP3} << "track_gap.kml" << 5;
    // The point and the segment to it are kept, without a time stamp.
    QTest::newRow("a time that cannot exist")
        << kSeaStar << QList<TTrackData>{kP1, kMonth13, kP3} << "track_bad_time.kml" << 6;
    // Empty name and an MMSI starting with 970; two points give 1 + 2 + 1 = 4 placemarks.
    const KmlShip sart{QStringLiteral("970123456"), QString(), QStringLiteral("000 = n.a."), QString()};
    QTest::newRow("no name, 970 MMSI") << sart << QList<TTrackData>{kP1, kP2} << "track_sart.kml" << 4;
}

void TestTrackKml::documentMatchesReference()
{
    QFETCH(KmlShip, ship);
    QFETCH(QList<TTrackData>, plot);
    QFETCH(QString, file);
    QFETCH(int, placemarks);

    // The byte comparison comes first so a mismatch shows the differing line; the parse then
    // checks that the document is well-formed and counts placemarks.
    const QByteArray doc = trackkml::document(ship, plot);
    compareWhole(doc, reference(file));
    const Parsed parsed = parse(doc);
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    QCOMPARE(parsed.placemarks, placemarks);
}

void TestTrackKml::displayName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mmsi");
    QTest::addColumn<QString>("shown");

    // A non-empty name wins over the MMSI, even a single blank (last row). An empty name falls
    // back to the MMSI, with "SART " in front for 970123456 but not for the bare "97".
    QTest::newRow("name") << "SEA STAR"
                          << "970123456"
                          << "SEA STAR";
    QTest::newRow("MMSI") << ""
                          << "211000000"
                          << "211000000";
    QTest::newRow("SART") << ""
                          << "970123456"
                          << "SART 970123456";
    QTest::newRow("97 is no SART") << ""
                                   << "97"
                                   << "97";
    QTest::newRow("blank is a name") << " "
                                     << "970123456"
                                     << " ";
}

void TestTrackKml::displayName()
{
    QFETCH(QString, name);
    QFETCH(QString, mmsi);
    QFETCH(QString, shown);
    KmlShip ship;
    ship.shipName = name;
    ship.mmsi = mmsi;
    QCOMPARE(trackkml::displayName(ship), shown);
}

void TestTrackKml::validPosition_data()
{
    QTest::addColumn<QString>("lon");
    QTest::addColumn<QString>("lat");
    QTest::addColumn<bool>("valid");

    // The check is on the text, not the value: only the exact "0.000000" in either coordinate is
    // rejected, while "0.0" and "0" pass. Non-numeric and empty text also fail.
    QTest::newRow("both set") << "18.4"
                              << "-33.9" << true;
    QTest::newRow("equator") << "18.4"
                             << "0.000000" << false;
    QTest::newRow("meridian") << "0.000000"
                              << "-33.9" << false;
    QTest::newRow("other zero text") << "0.0"
                                     << "0" << true;
    QTest::newRow("n.a.") << "n.a."
                          << "-33.9" << false;
    QTest::newRow("empty") << "18.4"
                           << "" << false;
}

void TestTrackKml::validPosition()
{
    QFETCH(QString, lon);
    QFETCH(QString, lat);
    QFETCH(bool, valid);
    TTrackData p;
    p.LonStr = lon;
    p.LatStr = lat;
    QCOMPARE(trackkml::isValidPosition(p), valid);
}

void TestTrackKml::validTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    // Dates are checked against the calendar, including leap years. Partial forms (year,
    // year-month, date), offsets, local times and fractions of a second are accepted. Year 0,
    // three-digit years and any leading or trailing character are not.
    QTest::newRow("as the track file writes it") << "2024-03-07T14:05:00Z" << true;
    QTest::newRow("the last minute of a year") << "2024-12-31T23:59:00Z" << true;
    QTest::newRow("29 February of a leap year") << "2024-02-29T00:00:00Z" << true;
    QTest::newRow("29 February of another year") << "2023-02-29T00:00:00Z" << false;
    QTest::newRow("month 13") << "2023-13-07T14:35:00Z" << false;
    QTest::newRow("month 0") << "2024-00-07T14:35:00Z" << false;
    QTest::newRow("day 0") << "2024-03-00T14:35:00Z" << false;
    QTest::newRow("31 April") << "2024-04-31T14:35:00Z" << false;
    QTest::newRow("hour 24") << "2024-03-07T24:00:00Z" << false;
    QTest::newRow("minute 60") << "2024-03-07T14:60:00Z" << false;
    QTest::newRow("with an offset") << "2024-03-07T14:05:00+02:00" << true;
    QTest::newRow("local time") << "2024-03-07T14:05:00" << true;
    QTest::newRow("fractions of a second") << "2024-03-07T14:05:00.5Z" << true;
    QTest::newRow("a date") << "2024-03-07" << true;
    QTest::newRow("a year and month") << "2024-03" << true;
    QTest::newRow("a year") << "2024" << true;
    QTest::newRow("year 0") << "0000-03-07T14:05:00Z" << false;
    QTest::newRow("a year of three digits") << "999-03-07T14:05:00Z" << false;
    QTest::newRow("blanks") << " 2024-03-07T14:05:00Z" << false;
    QTest::newRow("a line end after it") << "2024-03-07T14:05:00Z\n" << false;
    QTest::newRow("not a time") << "2024<03-07T14:05:00Z</when>&" << false;
    QTest::newRow("empty") << "" << false;
}

void TestTrackKml::validTime()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(trackkml::isValidTime(text), valid);
}

void TestTrackKml::fileNames()
{
    // The suffix of the map file is replaced, in the same folder: Africa.za becomes
    // Africa_Track.kml or Africa_Map.kml.
    QCOMPARE(trackkml::fileName(QStringLiteral("D:/maps/Africa.za")), QStringLiteral("D:/maps/Africa_Track.kml"));
    QCOMPARE(mapkml::fileName(QStringLiteral("D:/maps/Africa.za")), QStringLiteral("D:/maps/Africa_Map.kml"));
}

void TestTrackKml::outsideTextsStayWellFormed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("time");

    // Each name is also used as the ship type in the test below, so it lands in both element text
    // and CDATA.
    QTest::newRow("markup") << "A&B <Test>"
                            << "x\"y'z"
                            << "2024-03-07T14:05:00Z";
    QTest::newRow("CDATA end in the name") << "A]]>B"
                                           << "]]>"
                                           << "2024-03-07T14:05:00Z";
    QTest::newRow("CDATA end at the ends") << "]]>X]]"
                                           << "]]]]>>"
                                           << "2024-03-07T14:05:00Z";
    QTest::newRow("markup in the time field") << "SEA STAR"
                                              << "<b>"
                                              << "2024<03-07T14:05:00Z</when>&";
    QTest::newRow("non-ASCII") << QStringLiteral("M\u00f6we \u00e6\u00f8 \U0001F6A2") << "K\u00f8benhavn"
                               << "2024-03-07T14:05:00Z";
}

void TestTrackKml::outsideTextsStayWellFormed()
{
    QFETCH(QString, name);
    QFETCH(QString, area);
    QFETCH(QString, time);

    KmlShip ship = kSeaStar;
    ship.shipName = name;
    ship.area = area;
    ship.shipType = name;
    TTrackData p = kP1;
    p.DateTimeStr = time;

    // Two points: p with the tested time, then kP2.
    const Parsed parsed = parse(trackkml::document(ship, {p, kP2}));
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));

    // Element text: the vessel's name lines read back as " " + name + " ".
    QVERIFY(parsed.names.contains(u' ' + name + u' '));
    // The vessel's name appears as element text exactly twice, with one blank on each side.
    QCOMPARE(parsed.names.count(u' ' + name + u' '), 2);
    // A time field that is no time gets no time stamp; kP2's stays.
    const QStringList whens = trackkml::isValidTime(time) ? QStringList{time, kP2.DateTimeStr, kP2.DateTimeStr}
                                                          : QStringList{kP2.DateTimeStr, kP2.DateTimeStr};
    QCOMPARE(parsed.whens, whens);

    // CDATA: the description of the vessel and of the first position hold
    // the texts unchanged.
    QVERIFY(parsed.descriptions.size() >= 2);
    // XML allows no "]]>" inside one CDATA section, so the CDATA-end rows pass only if the writer
    // splits or escapes it; parse joins the pieces back into the unchanged text.
    QVERIFY2(parsed.descriptions[0].contains(QStringLiteral("Ship Type: ") + name + QStringLiteral(" <br>")),
             qPrintable(parsed.descriptions[0]));
    QVERIFY(parsed.descriptions[0].contains(QStringLiteral("Area: ") + area + QStringLiteral(" </p>")));
    QVERIFY2(parsed.descriptions[1].contains(QStringLiteral("<h1>") + name + QStringLiteral(" </h1>")),
             qPrintable(parsed.descriptions[1]));
    QVERIFY(parsed.descriptions[1].contains(QStringLiteral("TimeStamp: ") + time + QStringLiteral(" <br>")));
}

void TestTrackKml::emptyTrackStaysWellFormed()
{
    // Control characters cannot stand in XML at all: they are left out.
    KmlShip ship = kSeaStar;
    // \x01 and \x1b cannot appear in XML 1.0 even as character references, so the name is expected
    // to read back as " BADNAME ".
    ship.shipName = QStringLiteral("BAD\x01NAME\x1b");
    const Parsed parsed = parse(trackkml::document(ship, {}));
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    // An empty plot gives no placemark at all, not even one for the vessel.
    QCOMPARE(parsed.placemarks, 0);

    const Parsed one = parse(trackkml::document(ship, {kP1}));
    QVERIFY2(one.error.isEmpty(), qPrintable(one.error));
    QVERIFY(one.names.contains(QStringLiteral(" BADNAME ")));
}

void TestTrackKml::writeAndCannotCreate()
{
    const QString path = m_dir.filePath(QStringLiteral("Africa_Track.kml"));
    // write returns an empty optional on success and an error text otherwise; the written bytes
    // must equal the same reference as the three-point document.
    QVERIFY(!trackkml::write(path, kSeaStar, {kP1, kP2, kP3}));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), reference(QStringLiteral("track_three.kml")));

    // The missing folders are not created, so the file cannot be opened and the German error text
    // comes back.
    const std::optional<QString> error =
        trackkml::write(m_dir.filePath(QStringLiteral("missing/folder/X_Track.kml")), kSeaStar, {kP1});
    QCOMPARE(error, std::optional<QString>(QStringLiteral("Google-Datei konnte nicht angelegt werden.")));
}

namespace {

// Page 0 circle off Cape Town, a region across page 1, marks on page 2,
// and a track with a tampered point and a point without position.
TMapContent sampleContent()
{
    TMapContent c;
    // Content is keyed by page number; TKoord takes latitude first, as circleGeometry's {60.0,
    // 10.0} with Lat 60 shows.
    c.circles[0] = {TKoord{-34.0, 18.25}};
    // The expected ring below shows this box spans longitude 21 to 22 and latitude -35 to -34.5.
    c.regions[1] = {TGeoMap{-34.5, 21.0, 22.0, -35.0}};
    c.marks[2] = {TKoord{-33.75, 25.5}, TKoord{-34.0, 26.0}};
    return c;
}

QList<TTrackData> sampleTrack()
{
    // Only the numeric date and position fields are set; the text fields stay empty, unlike
    // plotPoint.
    auto p = [](int minute, double lat, double lon, bool tamper) {
        TTrackData t;
        t.Year = 2024;
        t.Month = 3;
        t.Day = 7;
        t.Hour = 14;
        t.Minute = minute;
        t.Position = TKoord{lat, lon};
        t.Tamper = tamper;
        return t;
    };
    // The 14:35 point sits at 0°, 0° and must be left out; the 14:50 point is tampered.
    return {p(5, -33.908333, 18.433333, false), p(35, 0.0, 0.0, false), p(50, -33.95, 18.3333333, true)};
}

} // namespace

void TestTrackKml::mapExportMatchesReference()
{
    const QByteArray doc = mapkml::document(sampleContent(), mapkml::Zones{6.0, 3.0}, sampleTrack());
    compareWhole(doc, reference(QStringLiteral("map_export.kml")));

    const QString path = m_dir.filePath(QStringLiteral("Africa_Map.kml"));
    // The written file must match the in-memory document exactly.
    QVERIFY(!mapkml::write(path, sampleContent(), mapkml::Zones{6.0, 3.0}, sampleTrack()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), doc);
}

void TestTrackKml::mapExportShapes()
{
    // 7 placemarks: circle, region, two marks, the track line and the two track points that have a
    // position. The 14:35 time is missing from whens because its point is dropped.
    const Parsed parsed = parse(mapkml::document(sampleContent(), mapkml::Zones{6.0, 3.0}, sampleTrack()));
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    // circle, region, two marks, the track line and its two points with a
    // position (the page-3 point is left out)
    QCOMPARE(parsed.placemarks, 7);
    QCOMPARE(parsed.whens, (QStringList{"2024-03-07T14:05:00Z", "2024-03-07T14:50:00Z"}));

    auto tuples = [](const QString &text) {
        // Splits a coordinates text into its "lon,lat,alt" tuples, whatever whitespace separates
        // them.
        return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    };
    const QStringList circle = tuples(parsed.coordinates[0]);
    // The ring is closed by repeating its first tuple, hence kCirclePoints + 1.
    QCOMPARE(circle.size(), mapkml::kCirclePoints + 1);
    QCOMPARE(circle.first(), circle.last());
    QCOMPARE(tuples(parsed.coordinates[1]),
             (QStringList{"21.000000,-35.000000,0", "22.000000,-35.000000,0", "22.000000,-34.500000,0",
                          "21.000000,-34.500000,0", "21.000000,-35.000000,0"}));
    // Index 4 is the track line, after circle, region and two marks. It holds only two tuples, so
    // the 0°, 0° point is left out of the line as well.
    QCOMPARE(tuples(parsed.coordinates[4]), (QStringList{"18.433330,-33.908330,0", "18.333330,-33.950000,0"}));

    // Without a track there is no track folder; empty content still parses.
    const QByteArray bare = mapkml::document(TMapContent{}, mapkml::Zones{});
    const Parsed empty = parse(bare);
    QVERIFY2(empty.error.isEmpty(), qPrintable(empty.error));
    QCOMPARE(empty.placemarks, 0);
    QVERIFY(!bare.contains("GPS-Track"));

    // A point logged with month 13 keeps its place but gets no time stamp.
    QList<TTrackData> month13 = sampleTrack();
    // Month 13 fails isValidTime's calendar check; the point keeps its placemark, so the count
    // stays 7, but loses its time stamp.
    month13[2].Month = 13;
    const Parsed bad = parse(mapkml::document(sampleContent(), mapkml::Zones{6.0, 3.0}, month13));
    QVERIFY2(bad.error.isEmpty(), qPrintable(bad.error));
    QCOMPARE(bad.placemarks, 7);
    QCOMPARE(bad.whens, QStringList{"2024-03-07T14:05:00Z"});
}

void TestTrackKml::circleGeometry()
{
    // Six nautical miles are 0.1 degree of latitude, and at 60 degrees
    // 0.2 degree of longitude.
    const QList<TKoord> ring = mapkml::circle(TKoord{60.0, 10.0}, 6.0);
    QCOMPARE(ring.size(), 72);
    QVERIFY(std::abs(ring[0].Lon - 10.2) < 1e-9 && std::abs(ring[0].Lat - 60.0) < 1e-9);   // east
    QVERIFY(std::abs(ring[18].Lat - 60.1) < 1e-9 && std::abs(ring[18].Lon - 10.0) < 1e-9); // north
    QVERIFY(std::abs(ring[36].Lon - 9.8) < 1e-9);                                          // west
    QVERIFY(std::abs(ring[54].Lat - 59.9) < 1e-9);                                         // south
    // Turning each point back into nautical miles, with latitude times 60 and longitude times 60 ·
    // cos 60° = 0.5, must give 6 within 1e-9. The ring is therefore an exact ellipse in degrees on
    // this flat scaling.
    for (const TKoord &k : ring) {
        const double dLat = (k.Lat - 60.0) * 60.0;
        const double dLon = (k.Lon - 10.0) * 60.0 * 0.5;
        QVERIFY(std::abs(std::hypot(dLat, dLon) - 6.0) < 1e-9);
    }
}

// The test runs without a GUI application.
KORVEX_TEST_GUILESS_MAIN(tst_track_kml, TestTrackKml)
#include "tst_trackkml.moc"
