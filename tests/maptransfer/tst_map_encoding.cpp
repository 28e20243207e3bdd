// Map words, the sentences of a programming run, page checksums and the
// comparisons of a map verification.

#include "MapExamples.h"
#include "support/TestCase.h"

#include "device/FieldParsers.h"
#include "domain/MapChecksum.h"
#include "domain/MapSentenceBuilder.h"
#include "map/MapVerification.h"
#include "domain/MapWord.h"

#include <QTest>

#include <limits>

namespace {

using Sums = std::array<int, WirePageCount>;

// Every sentence of a run, in order.
QStringList allBodies(MapSentenceBuilder &builder, QList<TPageProgress> *progress = nullptr)
{
    QStringList bodies;
    // Each call to MakeMapSendStr yields the next sentence and an empty optional once the run is
    // over, so the loop ends exactly at the end of the run; the size check only stops a builder
    // that keeps yielding.
    while (const std::optional<TMapSentence> s = builder.MakeMapSendStr()) {
        bodies << s->body;
        if (progress)
            *progress << s->progress;
        if (bodies.size() > 10000)
            break; // a builder that never ends
    }
    return bodies;
}

QStringList runBodies(const TMapContent &content)
{
    MapSentenceBuilder builder;
    // A failed start, a map or reference that cannot be encoded, gives an empty list, which
    // sentencesOfAPage rejects with its isEmpty check.
    if (!builder.start(content, mapexample::africa()))
        return {};
    return allBodies(builder);
}

// The map sentences of one wire page.
QStringList pageBodies(const QStringList &bodies, int wirePage)
{
    // The trailing comma ties the match to the whole page field, so only this page's sentences
    // pass, in the order they were sent; the REF sentence never matches.
    const QString prefix = QStringLiteral("PKVX,SET,MAP,%1,").arg(wirePage);
    QStringList out;
    for (const QString &b : bodies)
        if (b.startsWith(prefix))
            out << b;
    return out;
}

QString word(int north, int east, bool upperLeft = false)
{
    // Packs the north offset from bit 12 upward and the east offset into the low 12 bits, plus the
    // upper-left flag; word(180, 390, true) is 0xB4<<12 | 0x186 | flag, the text "8B4186" of the
    // wordOfPoint rows.
    return mapword::text(quint32(north) << 12 | quint32(east) | (upperLeft ? mapword::UpperLeftFlag : 0u));
}

QString sentence(int wirePage, const QStringList &words)
{
    return QStringLiteral("PKVX,SET,MAP,%1,").arg(wirePage) + words.join(QLatin1Char(','));
}

} // namespace

// QtTest runs each private slot as one test; a slot ending in _data fills the rows that the slot
// of the same name reads with QFETCH.
class TestMapEncoding : public QObject
{
    Q_OBJECT

private slots:
    void wordOfPoint_data();
    void wordOfPoint();
    void pointsThatAreNoNumbers();
    void workedExample();
    void sentencesOfAPage_data();
    void sentencesOfAPage();
    void progressOfThePages();
    void checksumsCountExactlyTheWordsSent_data();
    void checksumsCountExactlyTheWordsSent();
    void regionChecksumAndSixteenBitComparison();
    void checksumTexts();
    void deviceReference_data();
    void deviceReference();
    void verificationOnlyWhileActive();
};

void TestMapEncoding::wordOfPoint_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("south");
    QTest::addColumn<double>("west");
    QTest::addColumn<bool>("upperLeft");
    QTest::addColumn<QString>("text");

    // Offsets count units of 1/120 degree from the south-west corner: north (-34.5 + 36) * 120 =
    // 180 = 0xB4 and east (18.25 - 15) * 120 = 390 = 0x186 give 0x0B4186; the upper-left flag adds
    // 0x800000.
    QTest::newRow("mark") << -34.5 << 18.25 << -36.0 << 15.0 << false << "0B4186";
    QTest::newRow("upper-left corner") << -34.5 << 18.25 << -36.0 << 15.0 << true << "8B4186";
    // North 1 * 120 = 0x78 and east 4 * 120 = 480 = 0x1E0 give 0x0781E0.
    QTest::newRow("lower-right corner") << -35.0 << 19.0 << -36.0 << 15.0 << false << "0781E0";
    // 60 units below and left of the corner: both offsets keep their low bits.
    QTest::newRow("south-west of the corner") << -36.5 << 14.5 << -36.0 << 15.0 << false << "7C4FC4";
    QTest::newRow("corner itself") << -36.0 << 15.0 << -36.0 << 15.0 << false << "000000";
    // Ties to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -1.5 -> -2.
    QTest::newRow("tie 0.5 down") << 0.5 / 120 << 0.0 << 0.0 << 0.0 << false << "000000";
    QTest::newRow("tie 1.5 up") << 1.5 / 120 << 1.5 / 120 << 0.0 << 0.0 << false << "002002";
    QTest::newRow("tie 2.5 down") << 2.5 / 120 << 2.5 / 120 << 0.0 << 0.0 << false << "002002";
    // -2 becomes 2048 - 2 = 0x7FE in the 11-bit north field and 4096 - 2 = 0xFFE in the 12-bit
    // east field; the -60 row above gives 0x7C4 and 0xFC4 the same way.
    QTest::newRow("tie -1.5") << -1.5 / 120 << -1.5 / 120 << 0.0 << 0.0 << false << "7FEFFE";
    // 2047 and 4095 fill the 11 and 12 bits: 0x7FF<<12 | 0xFFF = 0x7FFFFF.
    QTest::newRow("widest offsets") << 2047 / 120.0 << 4095 / 120.0 << 0.0 << 0.0 << false << "7FFFFF";
    // 2048 and 4096 wrap to zero in their fields, so only the flag is left.
    QTest::newRow("one beyond the widest") << 2048 / 120.0 << 4096 / 120.0 << 0.0 << 0.0 << true << "800000";
    // Far away finite values are cut like any other.
    QTest::newRow("huge") << 1.0e300 << -1.0e300 << 0.0 << 0.0 << false << "000000";
}

void TestMapEncoding::wordOfPoint()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(double, south);
    QFETCH(double, west);
    QFETCH(bool, upperLeft);
    QFETCH(QString, text);
    // Every row is finite, so encode must give a word, and its text must match the six expected
    // hex digits.
    const std::optional<quint32> w = mapword::encode(TKoord{lat, lon}, TKoord{south, west}, upperLeft);
    QVERIFY(w);
    QCOMPARE(mapword::text(*w), text);
}

void TestMapEncoding::pointsThatAreNoNumbers()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A NaN or infinite coordinate gives no word.
    QVERIFY(!mapword::encode(TKoord{nan, 0}, TKoord{0, 0}, false));
    QVERIFY(!mapword::encode(TKoord{0, inf}, TKoord{0, 0}, false));
    QVERIFY(!mapword::encode(TKoord{1e308, 0}, TKoord{-1e308, 0}, false)); // the offset overflows

    // A map with such a point is not sent at all, and has no checksums.
    TMapContent content = mapexample::small();
    // One region with a NaN coordinate makes the whole map unencodable.
    content.regions[2].append(TGeoMap{-30, 30, nan, -31});
    MapSentenceBuilder builder;
    // Start fails, after which the builder yields no sentence and the checksum is empty too, so
    // such a map has neither sentences nor sums.
    QVERIFY(!builder.start(content, mapexample::africa()));
    QVERIFY(!builder.MakeMapSendStr());
    QVERIFY(!CalcMap_CheckSum(content, mapexample::africa()));

    // Nor are pages that the reference cannot hold.
    TMapReference pages = mapexample::africa();
    // A reference page with an infinite longitude also makes start fail, even for a map that
    // encodes.
    pages[3].Lon = inf;
    QVERIFY(!builder.start(mapexample::small(), pages));
    QVERIFY(!builder.MakeMapSendStr());
}

void TestMapEncoding::workedExample()
{
    MapSentenceBuilder builder;
    QVERIFY(builder.start(mapexample::small(), mapexample::africa()));
    // The first sentence of a run is the reference, so right after start the builder's status is
    // in its dtRef state.
    QCOMPARE(builder.status().MapDataType, dtRef);
    QCOMPARE(allBodies(builder), mapexample::smallBodies());
    QCOMPARE(builder.reference(), mapexample::africaReference());
    // Once the last sentence is out, further calls keep returning nothing.
    QVERIFY(!builder.MakeMapSendStr()); // stays finished

    const std::optional<TMapChecksums> sums = CalcMap_CheckSum(mapexample::small(), mapexample::africa());
    QVERIFY(sums);
    // A page with nothing on it sends just the end marker FFFFFF, whose low 16 bits give the FFFF
    // seen here; 0257 and 4185 are sums of real map words.
    QCOMPARE(checksumText(lowChecksums(*sums)), QStringLiteral("FFFF,0257,FFFF,4185,FFFF,FFFF"));

    // Starting again sends the same run again.
    QVERIFY(builder.start(mapexample::small(), mapexample::africa()));
    QCOMPARE(allBodies(builder), mapexample::smallBodies());
}

void TestMapEncoding::sentencesOfAPage_data()
{
    QTest::addColumn<TMapContent>("content");
    QTest::addColumn<int>("wirePage");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("following"); // the sentence right after the page's last one

    using mapexample::at;
    using mapexample::regionAt;
    {
        TMapContent c;
        QStringList words;
        for (int k = 0; k < 8; ++k) {
            // Each mark's expected word uses the same two offsets passed to at, with no upper-left
            // flag.
            c.marks[0].append(at(0, 10 + k, 20 + k));
            words << word(10 + k, 20 + k);
        }
        // A full sentence and no end marker; the next page follows at once.
        QTest::newRow("8 marks") << c << 3 << QStringList{sentence(3, words)}
                                 << QStringLiteral("PKVX,SET,MAP,4,FFFFFF");
    }
    {
        TMapContent c;
        QStringList words;
        for (int k = 0; k < 9; ++k) {
            c.marks[1].append(at(1, 100, 200 + k));
            words << word(100, 200 + k);
        }
        // Eight words fill a sentence, so the ninth opens a second one, which the end marker
        // closes because it is not full.
        QTest::newRow("9 marks") << c << 4
                                 << QStringList{sentence(4, words.mid(0, 8)),
                                                sentence(4, {words.at(8), QStringLiteral("FFFFFF")})}
                                 << QStringLiteral("PKVX,SET,MAP,5,FFFFFF");
    }
    // An empty marks page still sends one sentence: the end marker alone.
    QTest::newRow("no marks") << TMapContent{} << 3 << QStringList{QStringLiteral("PKVX,SET,MAP,3,FFFFFF")}
                              << QStringLiteral("PKVX,SET,MAP,4,FFFFFF");
    {
        TMapContent c;
        QStringList words;
        for (int k = 0; k < 4; ++k) {
            // A region sends two words, the flagged upper-left one and the plain lower-right one,
            // so four regions fill exactly one eight-word sentence.
            c.regions[2].append(regionAt(2, 500 + k, 10, 400, 20 + k));
            words << word(500 + k, 10, true) << word(400, 20 + k);
        }
        // Page 2 ends with a full sentence: the closing sentence follows.
        QTest::newRow("4 regions on page 2")
            << c << 2 << QStringList{sentence(2, words), QStringLiteral("PKVX,SET,MAP,2,FFFFFF")} << QString();
    }
    {
        TMapContent c;
        QStringList words;
        for (int k = 0; k < 3; ++k) {
            // Three regions are six words, leaving room for the end marker in the same sentence.
            c.regions[2].append(regionAt(2, 500, 10 + k, 400, 30));
            words << word(500, 10 + k, true) << word(400, 30);
        }
        QTest::newRow("3 regions on page 2")
            << c << 2 << QStringList{sentence(2, words + QStringList{QStringLiteral("FFFFFF")})} << QString();
    }
    {
        TMapContent c;
        QStringList words;
        for (int k = 0; k < 5; ++k) {
            // Ten words split 8 + 2, an even cut, so no region is torn, and the marker joins the
            // short second sentence.
            c.regions[1].append(regionAt(1, 700, 100 * k, 600, 100 * k + 50));
            words << word(700, 100 * k, true) << word(600, 100 * k + 50);
        }
        QTest::newRow("5 regions on page 1")
            << c << 1
            << QStringList{sentence(1, words.mid(0, 8)),
                           sentence(1, words.mid(8) + QStringList{QStringLiteral("FFFFFF")})}
            << QStringLiteral("PKVX,SET,MAP,2,FFFFFF");
    }
    {
        TMapContent c;
        c.regions[0].append(regionAt(0, 180, 390, 120, 480));
        // No circles: the first sentence of page 0 begins with an upper-left word.
        QTest::newRow("regions only on page 0")
            << c << 0 << QStringList{sentence(0, {word(180, 390, true), word(120, 480), QStringLiteral("FFFFFF")})}
            << QStringLiteral("PKVX,SET,MAP,1,FFFFFF");
    }
    {
        TMapContent c;
        QStringList circles;
        // Nine circles split 8 + 1, and page 0 sends its circles before its regions.
        for (int k = 0; k < 9; ++k) {
            c.circles[0].append(at(0, 50, 60 + k));
            circles << word(50, 60 + k);
        }
        c.regions[0].append(regionAt(0, 180, 390, 120, 480));
        // Circles in sentences of their own without a marker, then the
        // regions in a new sentence.
        QTest::newRow("circles then regions")
            << c << 0
            << QStringList{sentence(0, circles.mid(0, 8)), sentence(0, circles.mid(8)),
                           sentence(0, {word(180, 390, true), word(120, 480), QStringLiteral("FFFFFF")})}
            << QStringLiteral("PKVX,SET,MAP,1,FFFFFF");
    }
    {
        TMapContent c;
        c.circles[2].append(at(2, 1, 2));
        // A page with circles but no regions still ends with a region
        // sentence: the end marker alone.
        QTest::newRow("circles without regions on page 2")
            << c << 2 << QStringList{sentence(2, {word(1, 2)}), QStringLiteral("PKVX,SET,MAP,2,FFFFFF")} << QString();
    }
}

void TestMapEncoding::sentencesOfAPage()
{
    QFETCH(TMapContent, content);
    QFETCH(int, wirePage);
    QFETCH(QStringList, expected);
    QFETCH(QString, following);
    const QStringList bodies = runBodies(content);
    QVERIFY(!bodies.isEmpty());
    // Every run opens with the reference sentence, before any map page.
    QCOMPARE(bodies.first(), QStringLiteral("PKVX,SET,REF,") + mapexample::africaReference());
    QCOMPARE(pageBodies(bodies, wirePage), expected);
    // The page's last expected sentence locates where the next page must begin; an empty
    // "following" means page 2, the last page sent.
    const qsizetype last = bodies.indexOf(expected.last());
    if (following.isEmpty())
        QCOMPARE(last, bodies.size() - 1); // nothing after it
    else
        QCOMPARE(bodies.value(last + 1), following);
    // The pages follow in their order: 3, 4, 5, 0, 1, 2.
    QString order;
    // "PKVX,SET,MAP," is 13 characters, so index 13 is the page digit; skipping the reference and
    // collapsing repeats turns pages 3,4,5,0,0,0,1,2 into "345012".
    for (const QString &b : bodies.mid(1))
        if (order.isEmpty() || order.back() != b.at(13))
            order += b.at(13);
    QCOMPARE(order, QStringLiteral("345012"));
}

void TestMapEncoding::progressOfThePages()
{
    // 3 marks on page 1 and 12 circles and 3 regions on page 0.
    TMapContent c;
    for (int k = 0; k < 3; ++k)
        c.marks[1].append(mapexample::at(1, 1, k));
    for (int k = 0; k < 12; ++k)
        c.circles[0].append(mapexample::at(0, 2, k));
    for (int k = 0; k < 3; ++k)
        c.regions[0].append(mapexample::regionAt(0, 9, k, 8, 10 + k));
    MapSentenceBuilder builder;
    QVERIFY(builder.start(c, mapexample::africa()));
    QList<TPageProgress> progress;
    // One progress entry is collected for each sentence, alongside its body.
    const QStringList bodies = allBodies(builder, &progress);
    // P0..P5 after each sentence: the reference, pages 3, 4, 5, then page 0
    // (8 of 12 circles is two thirds of its first half), 1 and 2.
    const QList<TPageProgress> expected = {
        {0, 0, 0, 0, 0, 0},         {0, 0, 0, 100, 0, 0},         {0, 0, 0, 100, 100, 0},
        {0, 0, 0, 100, 100, 100},   {33, 0, 0, 100, 100, 100},    {50, 0, 0, 100, 100, 100},
        {100, 0, 0, 100, 100, 100}, {100, 100, 0, 100, 100, 100}, {100, 100, 100, 100, 100, 100},
    };
    // Nine sentences: the reference; pages 3, 4 (marks[1], three words plus the marker) and 5;
    // three on page 0 (8 circles, 4 circles, then 3 regions as 6 words plus the marker); and the
    // marker alone for pages 1 and 2.
    QCOMPARE(bodies.size(), expected.size());
    QCOMPARE(progress, expected);
}

void TestMapEncoding::checksumsCountExactlyTheWordsSent_data()
{
    QTest::addColumn<TMapContent>("content");
    // A fixed seed makes the forty random rows the same on every run.
    QRandomGenerator rng(20240611);
    // The counts sit around the eight-word sentence: 8 marks fill one, 9 spill over, 4 regions are
    // 8 words, and 16 and 17 cross a second boundary.
    const int counts[] = {0, 1, 3, 4, 7, 8, 9, 16, 17};
    for (int round = 0; round < 40; ++round) {
        auto pick = [&] { return counts[rng.bounded(int(std::size(counts)))]; };
        const std::array<int, 3> marks{pick(), pick(), pick()};
        const std::array<int, 3> circles{pick(), pick(), pick()};
        const std::array<int, 3> regions{pick(), pick(), pick()};
        const QByteArray name = QStringLiteral("m%1.%2.%3 c%4.%5.%6 r%7.%8.%9")
                                    .arg(marks[0])
                                    .arg(marks[1])
                                    .arg(marks[2])
                                    .arg(circles[0])
                                    .arg(circles[1])
                                    .arg(circles[2])
                                    .arg(regions[0])
                                    .arg(regions[1])
                                    .arg(regions[2])
                                    .toLatin1();
        QTest::newRow(name.constData()) << mapexample::scattered(rng, marks, circles, regions);
    }
}

void TestMapEncoding::checksumsCountExactlyTheWordsSent()
{
    QFETCH(TMapContent, content);
    const QStringList bodies = runBodies(content);
    // Adds every word of each map sentence to its page, end markers included, which is what
    // CalcMap_CheckSum must reproduce.
    TMapChecksums sent{};
    std::array<int, WirePageCount> endMarkers{};
    for (const QString &body : bodies.mid(1)) {
        const QStringList fields = body.split(QLatin1Char(','));
        // Four fixed fields (PKVX, SET, MAP, page) plus 1 to 8 words make 5 to 12 fields.
        QVERIFY2(fields.size() >= 5 && fields.size() <= 12, qPrintable(body)); // 1..8 words
        const int page = fields.at(3).toInt();
        const auto p = static_cast<std::size_t>(page);
        for (const QString &w : fields.mid(4)) {
            bool ok = false;
            const quint32 value = w.toUInt(&ok, 16);
            // Each word must be exactly six upper-case hex digits.
            QVERIFY(ok && w.size() == 6 && w == w.toUpper());
            sent[p] += value;
            if (value == mapword::EndMarker)
                ++endMarkers[p];
        }
        // A region is never split: its upper-left word comes at an even place.
        if (page < 3 && (fields.at(4).toUInt(nullptr, 16) & mapword::UpperLeftFlag)) {
            // In a region sentence the flag must be set at places 0, 2, 4 and clear at 1, 3, 5;
            // the end marker FFFFFF also carries the flag bit, so the check stops before it.
            for (qsizetype i = 4; i < fields.size(); ++i) {
                if (fields.at(i) == QLatin1String("FFFFFF"))
                    break;
                const bool flagged = fields.at(i).toUInt(nullptr, 16) & mapword::UpperLeftFlag;
                QCOMPARE(flagged, (i - 4) % 2 == 0);
            }
        }
    }
    // The full-width sums, not just their low 16 bits, must equal what was sent.
    QCOMPARE(CalcMap_CheckSum(content, mapexample::africa()).value(), sent);
    // Every page ends at most once; the last one always.
    for (int n : endMarkers)
        QVERIFY(n <= 1);
    QCOMPARE(endMarkers[2], 1);
}

void TestMapEncoding::regionChecksumAndSixteenBitComparison()
{
    TMapContent c;
    // Its two words are 8B4186 and 0781E0, as in the wordOfPoint rows with corner -36, 15; with
    // the end marker, 0x8B4186 + 0x0781E0 + 0xFFFFFF = 0x0192C365.
    c.regions[0].append(TGeoMap{-34.5, 18.25, 19.0, -35.0});
    const std::optional<TMapChecksums> sums = CalcMap_CheckSum(c, mapexample::africa());
    QVERIFY(sums);
    QCOMPARE((*sums)[0], quint32(0x0192C365));
    const Sums low = lowChecksums(*sums);
    QCOMPARE(low[0], 0xC365);

    // The device reports 16 bits; the PC's wider sum compares equal.
    Sums device = low;
    Sums wide = low;
    wide[0] = int(0x0192C365);
    // Only the low 16 bits take part, so 0x0192C365 and C365 match.
    QVERIFY(mapverify::checksumsMatch(device, wide));
    // One changed bit on any page is enough for a mismatch.
    device[5] ^= 0x0001;
    QVERIFY(!mapverify::checksumsMatch(device, wide));
    device = low;
    device[3] = 0x10000 | low[3]; // beyond 16 bits does not count
    QVERIFY(mapverify::checksumsMatch(device, low));
}

void TestMapEncoding::checksumTexts()
{
    // Each value prints as four upper-case hex digits, zero-padded: 0x000A as 000A and 0 as 0000.
    const Sums sums{0xFFFF, 0x0257, 0x000A, 0x4185, 0xC365, 0};
    QCOMPARE(checksumMemoLines(sums),
             (QStringList{QStringLiteral("FFFF"), QStringLiteral("0257"), QStringLiteral("000A"),
                          QStringLiteral("4185"), QStringLiteral("C365"), QStringLiteral("0000")}));
    // The same texts, joined by commas in page order.
    QCOMPARE(checksumText(sums), QStringLiteral("FFFF,0257,000A,4185,C365,0000"));
}

void TestMapEncoding::deviceReference_data()
{
    QTest::addColumn<QString>("captured");
    QTest::addColumn<QString>("reference");
    const QString africa = mapexample::africaReference();
    // The reference is the text after "PKVX,RES,REF," up to the '*' or the carriage return.
    QTest::newRow("whole") << QStringLiteral("PKVX,RES,REF,") + africa + QStringLiteral("*4A\r") << africa;
    QTest::newRow("short") << QStringLiteral("PKVX,RES,REF,EF20,0708*12\r") << QStringLiteral("EF20,0708");
    QTest::newRow("no checksum") << QStringLiteral("PKVX,RES,REF,EF20\r") << QStringLiteral("EF20");
    // Fields beyond a whole reference are dropped.
    QTest::newRow("longer than a reference")
        << QStringLiteral("PKVX,RES,REF,") + africa + QStringLiteral(",0000*00\r") << africa;
    // Both short answers still parse, each giving an empty reference rather than no result.
    QTest::newRow("nothing after the keyword") << QStringLiteral("PKVX,RES,REF,") << QString();
    QTest::newRow("cut off") << QStringLiteral("PKVX,RES") << QString();
}

void TestMapEncoding::deviceReference()
{
    QFETCH(QString, captured);
    QFETCH(QString, reference);
    // The answer's one reader is its field parser; the verification compares
    // what it read.
    const std::optional<MapReferenceValues> v = parseMapReference(captured);
    QVERIFY(v);
    QCOMPARE(v->reference, reference);
}

void TestMapEncoding::verificationOnlyWhileActive()
{
    const QString expected = mapexample::africaReference();
    // While the verification is active, an answer equal to the expected reference gives true; the
    // comparison is case-sensitive, since the lower-case copy gives false.
    QCOMPARE(mapverify::afterReferenceAnswer(expected, expected, true), std::optional<bool>(true));
    QCOMPARE(mapverify::afterReferenceAnswer(expected.toLower(), expected, true), std::optional<bool>(false));
    // When it is not active there is no verdict at all.
    QVERIFY(!mapverify::afterReferenceAnswer(expected, expected, false).has_value());
    // Bahrain and Qatar differ in the last word only.
    const QString bahrain = QString::fromLatin1(region::of(cyBahrain).mapReference);
    const QString qatar = QString::fromLatin1(region::of(cyQatar).mapReference);
    // The whole reference is compared, so a difference in one word is enough.
    QCOMPARE(mapverify::afterReferenceAnswer(bahrain, qatar, true), std::optional<bool>(false));

    const Sums a{1, 2, 3, 4, 5, 6};
    Sums b = a;
    // Checksums follow the same rule: equal arrays give true, any differing page gives false, and
    // nothing comes while inactive.
    QCOMPARE(mapverify::afterChecksumAnswer(a, b, true), std::optional<bool>(true));
    b[2] = 7;
    QCOMPARE(mapverify::afterChecksumAnswer(a, b, true), std::optional<bool>(false));
    QVERIFY(!mapverify::afterChecksumAnswer(a, b, false).has_value());
}

KORVEX_TEST_GUILESS_MAIN(tst_map_encoding, TestMapEncoding)
#include "tst_map_encoding.moc"
