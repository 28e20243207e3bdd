// Reading the region data files: coast lines and region map files, and the
// number reading they share.

#include "data/CoastLineFile.h"
#include "map/CoastLineFile.h"
#include "map/MapRegionData.h"
#include "map/MapTextFields.h"
#include "map/RegionMapFile.h"
#include "support/TestCase.h"
#include "support/TestMetaTypes.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <charconv>
#include <cmath>

namespace {

// Turns each LF into CR LF, "a\nb\n" into "a\r\nb\r\n"; the input must not already hold CR LF, or
// it would become CR CR LF.
QByteArray crlf(const QByteArray &lfText)
{
    QByteArray out = lfText;
    out.replace("\n", "\r\n");
    return out;
}

// Each polyline as its points "lat/lon", polylines separated by " | ".
QString shape(const TCoastLine &coast)
{
    // Used to compare parse results: a file line "1.5\t2.5" is longitude then latitude and shows
    // here as "2.5/1.5", latitude first.
    QStringList parts;
    for (const TSegment &s : coast) {
        QStringList points;
        for (const TKoord &k : s.Curve)
            points << QStringLiteral("%1/%2").arg(k.Lat).arg(k.Lon);
        // An empty polyline gives an empty part, so ">\n1\t2\n>\n" shows as "2/1 | ".
        parts << points.join(u' ');
    }
    return parts.join(QStringLiteral(" | "));
}

// What the C library makes of a number text (the reference for every path
// of the reader).
double libraryValue(const QByteArray &text)
{
    double v = 0;
    const char *begin = text.constData();
    // std::from_chars takes no leading plus sign, so it is skipped first: "+7.25" is read as
    // "7.25".
    if (*begin == '+')
        ++begin;
    const auto [end, error] = std::from_chars(begin, text.constData() + text.size(), v);
    // Only texts that from_chars reads in full may be passed; "12a" would fail this assert in a
    // debug build.
    Q_ASSERT(error == std::errc() && end == text.constData() + text.size());
    return v;
}

// A region map file of Norway as the data generator writes it.
const QByteArray NorwayFile = "3.000000\t57.000000\r\n"
                              "11.000000\t72.000000\r\n"
                              "11.000000\t57.000000\r\n"
                              "20.000000\t72.000000\r\n"
                              "20.000000\t57.000000\r\n"
                              "35.000000\t72.000000\r\n"
                              "1\r\n1\r\n0\r\n1\r\n0\r\n";

} // namespace

class TestMapTextFiles : public QObject
{
    Q_OBJECT

private slots:
    void coastLineShapes_data();
    void coastLineShapes();
    void coastLineFaults_data();
    void coastLineFaults();
    void coastLineFromTheGeneratorsWriter();
    void coastLineFileMissing();

    void numbersReadAsTheLibraryDoes_data();
    void numbersReadAsTheLibraryDoes();
    void coastNumbersOfEveryFormAgreeWithTheLibrary();
    void numbersRejected_data();
    void numbersRejected();
    void integers_data();
    void integers();

    void regionMapFile();
    void regionMapFileKeepsEveryLine();
    void regionMapFileFaults_data();
    void regionMapFileFaults();
    void waterSeeds_data();
    void waterSeeds();
    void regionDataIsReadOncePerRegion();
};

void TestMapTextFiles::coastLineShapes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shape");

    // Separators before the first point make no empty polyline, while a separator after the last
    // point does, as a later row shows.
    QTest::newRow("separators in a row start one polyline")
        << QByteArray(">\n>\n1.5\t2.5\n>\n3\t4\n") << QStringLiteral("2.5/1.5 | 4/3");
    QTest::newRow("example of one polyline")
        << crlf(">\n103.6550\t1.2650\n103.7010\t1.3120\n") << QStringLiteral("1.265/103.655 1.312/103.701");
    // Points before any separator start the first polyline.
    QTest::newRow("first line is a point") << QByteArray("5\t6\n7\t8\n>\n9\t10\n") << QStringLiteral("6/5 8/7 | 10/9");
    QTest::newRow("separator after the last point leaves an empty polyline")
        << QByteArray(">\n1\t2\n>\n") << QStringLiteral("2/1 | ");
    QTest::newRow("only a separator") << QByteArray(">\r\n") << QString();
    QTest::newRow("no last line end") << QByteArray(">\n-1.25\t-2.5") << QStringLiteral("-2.5/-1.25");
    // Blanks around a field are allowed in a coast line, although parseDecimal itself refuses
    // "\t1".
    QTest::newRow("blanks around numbers") << QByteArray(">\n 1.5 \t 2 \r\n") << QStringLiteral("2/1.5");
    QTest::newRow("exponent and plus sign") << QByteArray(">\n1e1\t+2.5E-1\n") << QStringLiteral("0.25/10");
    // A CR ends the line's numbers; what follows it up to the LF is not read.
    QTest::newRow("CR ends the latitude") << QByteArray(">\n1\t2\rrest\n") << QStringLiteral("2/1");
    QTest::newRow("empty file") << QByteArray() << QString();
}

void TestMapTextFiles::coastLineShapes()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, shape);
    const TCoastLineLoad loaded = coastline::parse(file, QStringLiteral("X_CoastLine.dat"));
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    QCOMPARE(::shape(loaded.coastLine), shape);
    // Long lines of the usual form go another way than short ones: the
    // same file padded with long point lines must read alike.
    QByteArray padded = file;
    // Without a final LF, the separator would join the last point's line.
    if (!padded.isEmpty() && !padded.endsWith('\n'))
        padded += '\n';
    padded += ">\n";
    // Eight long lines of the usual form, appended as a polyline of their own.
    for (int i = 0; i < 8; ++i)
        padded += "-123.4567\t-12.3456\r\n";
    const TCoastLineLoad longer = coastline::parse(padded, QStringLiteral("X_CoastLine.dat"));
    QVERIFY2(longer.ok, qPrintable(longer.error));
    // Appending must not change what came before, so the original shape is a prefix of the padded
    // one.
    QVERIFY(::shape(longer.coastLine).startsWith(shape));
    QCOMPARE(longer.coastLine.last().Curve.size(), 8);
    // Latitude -12.3456 comes from the second field and longitude -123.4567 from the first.
    QCOMPARE(longer.coastLine.last().Curve.first(), (TKoord{-12.3456, -123.4567}));
}

void TestMapTextFiles::coastLineFaults_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("shown");

    const QByteArray good = ">\r\n10.0000\t60.0000\r\n10.0010\t60.0020\r\n10.0030\t60.0040\r\n";
    QTest::newRow("decimal comma") << good + "10,5\t60,1\r\n" << 5 << QStringLiteral("'10,5\t60,1'");
    QTest::newRow("no TAB") << good + "10.5 60.1\r\n" << 5 << QStringLiteral("'10.5 60.1'");
    QTest::newRow("latitude missing") << good + "10.5\t\r\n" << 5 << QStringLiteral("'10.5\t'");
    QTest::newRow("third field") << good + "10.5\t60.1\t7\r\n" << 5 << QStringLiteral("'10.5\t60.1\t7'");
    // An empty line is a fault and is counted, so the line number is 3.
    QTest::newRow("empty line") << QByteArray(">\n1\t2\n\n3\t4\n") << 3 << QStringLiteral("''");
    QTest::newRow("separator with text") << QByteArray("> 1\n") << 1 << QStringLiteral("'> 1'");
    QTest::newRow("not finite") << good + "inf\t1\r\n" << 5 << QStringLiteral("'inf\t1'");
    // 1e999 overflows a double and is refused like inf.
    QTest::newRow("out of range") << QByteArray(">\n1e999\t1\n") << 2 << QStringLiteral("'1e999\t1'");
    // The literal is split after \xff because a hex escape would also swallow the following 00;
    // the bad byte shows as '?', and the good block after it puts the fault mid-file.
    QTest::newRow("bad byte in a long usual line") << good
                                                          + "10.0\xff"
                                                            "00\t60.0000\r\n"
                                                          + good
                                                   << 5 << QStringLiteral("'10.0?00\t60.0000'");
}

void TestMapTextFiles::coastLineFaults()
{
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(QString, shown);
    const TCoastLineLoad loaded = coastline::parse(file, QStringLiteral("Norway_CoastLine.dat"));
    QVERIFY(!loaded.ok);
    // A fault gives no partial coast line.
    QVERIFY(loaded.coastLine.isEmpty());
    QVERIFY2(loaded.error.startsWith(QStringLiteral("Norway_CoastLine.dat, line %1: ").arg(line)),
             qPrintable(loaded.error));
    QVERIFY2(loaded.error.contains(shown), qPrintable(loaded.error));
}

// The files the data generator writes read back point for point.
void TestMapTextFiles::coastLineFromTheGeneratorsWriter()
{
    // A fixed seed gives the same polylines on each run.
    QRandomGenerator random(1234);
    std::vector<CoastPolyline> polylines(50);
    for (CoastPolyline &line : polylines) {
        // bounded's upper limit is exclusive, so each of the 50 polylines has 1 to 119 points.
        const int n = random.bounded(1, 120);
        for (int i = 0; i < n; ++i)
            line.push_back(CoastPoint{random.bounded(-1800000, 1800001), random.bounded(-900000, 900001)});
    }
    // Written by the data side's coastLineFile and read back from disk by coastline::load.
    const QByteArray file = coastLineFile(polylines);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Test_CoastLine.dat"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();

    const TCoastLineLoad loaded = coastline::load(path);
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    QCOMPARE(loaded.coastLine.size(), qsizetype(polylines.size()));
    for (std::size_t s = 0; s < polylines.size(); ++s) {
        const QList<TKoord> &curve = loaded.coastLine[qsizetype(s)].Curve;
        QCOMPARE(curve.size(), qsizetype(polylines[s].size()));
        for (std::size_t i = 0; i < polylines[s].size(); ++i) {
            const CoastPoint &p = polylines[s][i];
            // The expected point is the library's value of the very text coastNumber writes, so
            // the reader must match from_chars exactly.
            const TKoord expected{libraryValue(coastNumber(p.Lat)), libraryValue(coastNumber(p.Lon))};
            // A QFAIL per point, rather than QCOMPARE, names the polyline, the point and the texts
            // of the first mismatch.
            if (curve[qsizetype(i)] != expected)
                QFAIL(qPrintable(
                    QStringLiteral("polyline %1 point %2: %3 %4")
                        .arg(s)
                        .arg(i)
                        .arg(QString::fromLatin1(coastNumber(p.Lon)), QString::fromLatin1(coastNumber(p.Lat)))));
        }
    }
}

void TestMapTextFiles::coastLineFileMissing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Norway_CoastLine.dat"));
    const TCoastLineLoad loaded = coastline::load(path);
    QVERIFY(!loaded.ok);
    QVERIFY2(loaded.error.startsWith(QStringLiteral("Cannot open file \"%1\".").arg(path)), qPrintable(loaded.error));
}

void TestMapTextFiles::numbersReadAsTheLibraryDoes_data()
{
    QTest::addColumn<QByteArray>("text");
    // Besides plain coast-line forms, the list holds ".5", "5.", exponents, a leading plus, a
    // 20-digit integer part, and 9007199254740993, which is 2^53 + 1 and has no exact double.
    for (const char *t : {"0", "-0", "24.0000", "-0.0025", "103.6550", "179.9999", "-180.0000", "0.1", "0.3",
                          "1.5083333333333333", "103.50833333333333", "12345678901234567890.5", ".5", "5.", "1e2",
                          "-2.5E-3", "+7.25", "9007199254740993", "0.000000000000000000000001"})
        QTest::newRow(t) << QByteArray(t);
}

// The shortcut for plain numbers, the exact path for the rest and the
// library agree on every value.
void TestMapTextFiles::numbersReadAsTheLibraryDoes()
{
    QFETCH(QByteArray, text);
    // Preset to -1, a value no row expects, so a call that wrote nothing would fail the compare.
    double value = -1;
    QVERIFY(maptext::parseDecimal(std::string_view(text.constData(), std::size_t(text.size())), value));
    QCOMPARE(value, libraryValue(text));
    // -0.0 equals 0.0 under ==, so the sign is compared on its own; "-0" must give negative zero.
    QCOMPARE(std::signbit(value), std::signbit(libraryValue(text)));

    // In a coast line, followed by enough lines for the bulk path.
    const QByteArray file = ">\n" + text + "\t" + text + "\r\n" + QByteArray("1.0000\t2.0000\r\n").repeated(4);
    const TCoastLineLoad loaded = coastline::parse(file, QStringLiteral("t"));
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    QCOMPARE(loaded.coastLine.first().Curve.first().Lon, libraryValue(text));
}

// Every coast-line number the files hold ("I.FFFF", one to three digits)
// read through the bulk path equals the library's value.
void TestMapTextFiles::coastNumbersOfEveryFormAgreeWithTheLibrary()
{
    QRandomGenerator random(99);
    QByteArray file = ">\r\n";
    QList<QByteArray> lons;
    QList<QByteArray> lats;
    for (int i = 0; i < 20000; ++i) {
        // Magnitudes from 0.0000 to 999.9999, signs at random.
        const qint32 lon = random.bounded(-9999999, 10000000) / (i % 3 == 0 ? 1000 : i % 3 == 1 ? 10 : 1);
        const qint32 lat = random.bounded(-900000, 900001);
        lons << coastNumber(lon);
        lats << coastNumber(lat);
        // Longitude first, as the files hold them.
        file += lons.last() + '\t' + lats.last() + "\r\n";
    }
    const TCoastLineLoad loaded = coastline::parse(file, QStringLiteral("t"));
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    const QList<TKoord> &curve = loaded.coastLine.first().Curve;
    QCOMPARE(curve.size(), lons.size());
    for (qsizetype i = 0; i < curve.size(); ++i) {
        if (curve[i].Lon != libraryValue(lons[i]) || curve[i].Lat != libraryValue(lats[i]))
            QFAIL(qPrintable(QStringLiteral("line %1: %2 %3")
                                 .arg(i + 2)
                                 .arg(QString::fromLatin1(lons[i]), QString::fromLatin1(lats[i]))));
    }
}

void TestMapTextFiles::numbersRejected_data()
{
    QTest::addColumn<QByteArray>("text");
    // Each text is refused: empty or a lone sign, a comma, two points, half exponents, nan and
    // inf, 1e400 which overflows, hex, inner or leading blanks, and misplaced signs.
    for (const char *t : {"", " ", "-", "+", ".", "1,5", "1.2.3", "1e", "e5", "nan", "inf", "-inf", "1e400", "0x10",
                          "1 2", "12a", "\t1", "--1", "1-"})
        QTest::newRow(t) << QByteArray(t);
}

void TestMapTextFiles::numbersRejected()
{
    QFETCH(QByteArray, text);
    // Preset to 42: a refused text must leave the output untouched.
    double value = 42;
    QVERIFY(!maptext::parseDecimal(std::string_view(text.constData(), std::size_t(text.size())), value));
    QCOMPARE(value, 42.0);
}

void TestMapTextFiles::integers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("one") << QByteArray("1") << true << 1;
    // Blanks around the digits are accepted here, though parseDecimal refuses "\t1".
    QTest::newRow("blanks") << QByteArray(" 2 ") << true << 2;
    QTest::newRow("negative") << QByteArray("-7") << true << -7;
    QTest::newRow("largest") << QByteArray("2147483647") << true << 2147483647;
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
    QTest::newRow("smallest") << QByteArray("-2147483648") << true << int(-2147483647 - 1);
    // One past the largest int is refused, not wrapped, and so are the 40 nines below.
    QTest::newRow("too large") << QByteArray("2147483648") << false << 0;
    QTest::newRow("decimal") << QByteArray("1.0") << false << 0;
    QTest::newRow("empty") << QByteArray("") << false << 0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0;
    QTest::newRow("very long") << QByteArray(40, '9') << false << 0;
}

void TestMapTextFiles::integers()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    int parsed = 0;
    QCOMPARE(maptext::parseInteger(std::string_view(text.constData(), std::size_t(text.size())), parsed), ok);
    // The output is checked only on success; after a failure its value is not part of the test.
    if (ok)
        QCOMPARE(parsed, value);
}

void TestMapTextFiles::regionMapFile()
{
    const TRegionMapLoad loaded = regionfile::parse(NorwayFile, QStringLiteral("Norway.no"));
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    // Six corner lines, each "longitude\tlatitude", stored as {latitude, longitude}:
    // "3.000000\t57.000000" becomes {57, 3}.
    const TMapReference expected{{{57, 3}, {72, 11}, {57, 11}, {72, 20}, {57, 20}, {72, 35}}};
    QCOMPARE(loaded.file.MapReference, expected);
    QCOMPARE(loaded.file.MapWaterKoord, (TWaterFlags{1, 1, 0, 1, 0}));
    // All 11 lines are kept raw, without their CR LF.
    QCOMPARE(loaded.file.MapFile.size(), 11);
    QCOMPARE(loaded.file.MapFile.first(), QByteArray("3.000000\t57.000000"));
    QCOMPARE(loaded.file.MapFile.last(), QByteArray("0"));
    // The pages give the catalogue's reference of the region.
    QCOMPARE(mapref::encode(loaded.file.MapReference),
             std::optional<QString>(QString::fromLatin1(region::of(cyNorway).mapReference.data(), 59)));
}

// Later lines are not read but kept, as they stand, for the saved copy; a
// water flag other than 1 is read as it is (land).
void TestMapTextFiles::regionMapFileKeepsEveryLine()
{
    // Flags 3 and 5 become 2 and -5, and three lines follow, one empty and the last without a line
    // end; all 14 lines are kept.
    const QByteArray file = QByteArray(NorwayFile).replace("0\r\n1\r\n0\r\n", "2\r\n1\r\n-5\r\n")
                          + "made 2024\r\n\r\nlast\tline ends without CR LF";
    const TRegionMapLoad loaded = regionfile::parse(file, QStringLiteral("Norway.no"));
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    QCOMPARE(loaded.file.MapWaterKoord, (TWaterFlags{1, 1, 2, 1, -5}));
    QCOMPARE(loaded.file.MapFile.size(), 14);
    QCOMPARE(loaded.file.MapFile.mid(11), (QList<QByteArray>{"made 2024", "", "last\tline ends without CR LF"}));
}

void TestMapTextFiles::regionMapFileFaults_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("start");

    const QList<QByteArray> lines = NorwayFile.split('\n');
    // Splitting NorwayFile at LF keeps each CR, so the first n lines still end in CR LF.
    const auto firstLines = [&](int n) { return lines.mid(0, n).join('\n') + '\n'; };
    QTest::newRow("empty") << QByteArray() << QStringLiteral("Norway.no, line 1: page corner missing");
    QTest::newRow("six lines") << firstLines(6) << QStringLiteral("Norway.no, line 7: water flag missing");
    QTest::newRow("ten lines") << firstLines(10) << QStringLiteral("Norway.no, line 11: water flag missing");
    QTest::newRow("corner with comma") << QByteArray(NorwayFile).replace("11.000000\t72", "11,000000\t72")
                                       << QStringLiteral("Norway.no, line 2: '11,000000\t72.000000' is not a");
    QTest::newRow("flag not an integer") << QByteArray(NorwayFile).replace("\r\n0\r\n1", "\r\n0.5\r\n1")
                                         << QStringLiteral("Norway.no, line 9: '0.5' is not a valid integer");
    // A latitude of 95 puts the last corner off the earth.
    QTest::newRow("corner off the earth") << QByteArray(NorwayFile).replace("35.000000\t72", "35.000000\t95")
                                          << QStringLiteral("Norway.no, line 6: '35.000000\t95.000000' does not");
    QTest::newRow("page without extent") << QByteArray(NorwayFile).replace("20.000000\t72", "11.000000\t72")
                                         << QStringLiteral("Norway.no, line 3: page 1 has no extent");
    const QByteArray seeds = NorwayFile + "WaterSeeds\r\n20.000000\t58.000000\r\n";
    QTest::newRow("seed with comma") << seeds + "21,500000\t63.000000\r\n"
                                     << QStringLiteral(
                                            "Norway.no, line 14: '21,500000\t63.000000' is not a water seed");
    QTest::newRow("seed of one field") << seeds + "21.500000\r\n"
                                       << QStringLiteral("Norway.no, line 14: '21.500000' is not a water seed");
    QTest::newRow("seed off the earth") << seeds + "200.000000\t63.000000"
                                        << QStringLiteral("Norway.no, line 14: '200.000000\t63.000000' does not lie");
    // Inside the seed block an empty line is a fault, whereas after the flags without a block an
    // empty line is kept.
    QTest::newRow("empty line in the block") << seeds + "\r\n21.500000\t63.000000\r\n"
                                             << QStringLiteral("Norway.no, line 14: '' is not a water seed");
    QTest::newRow("bad seed right after the header") << NorwayFile + "WaterSeeds\r\nnan\tnan\r\n"
                                                     << QStringLiteral("Norway.no, line 13: 'nan\tnan' is not");
}

// The block after the water flags: read when line 12 is "WaterSeeds", to
// the end of the file; a file without it has no seeds. Every line is still
// kept for the saved copy.
void TestMapTextFiles::waterSeeds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<TKoord>>("seeds");
    QTest::addColumn<int>("lines");

    // lines is how many raw lines MapFile keeps; NorwayFile alone gives 11 and no seeds.
    QTest::newRow("no block") << NorwayFile << QList<TKoord>{} << 11;
    // Seeds are stored like corners, latitude first: "-3.250000\t-0.508333" gives {-0.508333,
    // -3.25}.
    QTest::newRow("two seeds") << NorwayFile + "WaterSeeds\r\n20.000000\t58.000000\r\n-3.250000\t-0.508333\r\n"
                               << QList<TKoord>{{58.0, 20.0}, {-0.508333, -3.25}} << 14;
    // Plain LF line ends and no final one still give the seed.
    QTest::newRow("last line without line end")
        << NorwayFile + "WaterSeeds\n21.5\t63" << QList<TKoord>{{63.0, 21.5}} << 13;
    QTest::newRow("header alone") << NorwayFile + "WaterSeeds\r\n" << QList<TKoord>{} << 12;
    QTest::newRow("other text at line 12") << NorwayFile + "made 2024\r\nWaterSeeds\r\n20.000000\t58.000000\r\n"
                                           << QList<TKoord>{} << 14;
    // The header must match in case.
    QTest::newRow("header in other case") << NorwayFile + "waterseeds\r\n20.000000\t58.000000\r\n"
                                          << QList<TKoord>{} << 13;
}

void TestMapTextFiles::waterSeeds()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<TKoord>, seeds);
    QFETCH(int, lines);
    const TRegionMapLoad loaded = regionfile::parse(file, QStringLiteral("Norway.no"));
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    QCOMPARE(loaded.file.WaterSeeds, seeds);
    QCOMPARE(loaded.file.MapFile.size(), lines);
    // The seed block leaves the water flags as they were.
    QCOMPARE(loaded.file.MapWaterKoord, (TWaterFlags{1, 1, 0, 1, 0}));
}

void TestMapTextFiles::regionMapFileFaults()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, start);
    const TRegionMapLoad loaded = regionfile::parse(file, QStringLiteral("Norway.no"));
    QVERIFY(!loaded.ok);
    // Many start strings stop mid-sentence, so only that prefix is fixed.
    QVERIFY2(loaded.error.startsWith(start), qPrintable(loaded.error));
}

// The region map file is read at the first load and kept; another region
// reads its own file, a disconnect (forget) reads it again.
void TestMapTextFiles::regionDataIsReadOncePerRegion()
{
    QTemporaryDir dir;
    // True only when the file opens and every byte is written.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const QByteArray singapore = "99.000000\t0.000000\r\n108.000000\t8.000000\r\n108.000000\t0.000000\r\n"
                                 "115.000000\t8.000000\r\n115.000000\t0.000000\r\n120.000000\t8.000000\r\n"
                                 "0\r\n0\r\n0\r\n0\r\n1\r\n";
    QVERIFY(write(QStringLiteral("Norway.no"), NorwayFile));
    QVERIFY(write(QStringLiteral("Singapore.sg"), singapore));

    TMapRegionData data;
    // A new TMapRegionData holds no region; load returns an empty string on success.
    QVERIFY(!data.loaded());
    QCOMPARE(data.load(cyNorway, dir.path()), QString());
    QCOMPARE(data.country(), std::optional<TCountry>(cyNorway));
    QCOMPARE(data.file().MapWaterKoord, (TWaterFlags{1, 1, 0, 1, 0}));

    QVERIFY(write(QStringLiteral("Norway.no"), QByteArray(NorwayFile).replace("0\r\n1\r\n0\r\n", "1\r\n1\r\n1\r\n")));
    QCOMPARE(data.load(cyNorway, dir.path()), QString());
    QCOMPARE(data.file().MapWaterKoord, (TWaterFlags{1, 1, 0, 1, 0})); // kept, not read again

    // Another region reads that region's own file, here the Singapore one.
    QCOMPARE(data.load(cySingapore, dir.path()), QString());
    QCOMPARE(data.country(), std::optional<TCountry>(cySingapore));
    QCOMPARE(data.file().MapWaterKoord, (TWaterFlags{0, 0, 0, 0, 1}));
    QCOMPARE(mapref::encode(data.file().MapReference),
             std::optional<QString>(QString::fromLatin1(region::of(cySingapore).mapReference.data(), 59)));

    // No UK.uk exists: the error names its path, and the region read before, Singapore, stays.
    const QString error = data.load(cyUK, dir.path());
    QVERIFY2(error.startsWith(QStringLiteral("Cannot open file \"%1\"").arg(dir.filePath(QStringLiteral("UK.uk")))),
             qPrintable(error));
    QCOMPARE(data.country(), std::optional<TCountry>(cySingapore));

    // After forget, the next load reads Norway's file anew, so the rewritten flags, all 1, appear.
    data.forget();
    QVERIFY(!data.loaded());
    QCOMPARE(data.load(cyNorway, dir.path()), QString());
    QCOMPARE(data.file().MapWaterKoord, (TWaterFlags{1, 1, 1, 1, 1}));
}

KORVEX_TEST_GUILESS_MAIN(tst_map_text_files, TestMapTextFiles)
#include "tst_MapTextFiles.moc"
