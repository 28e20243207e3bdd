// Map memory and its page checksums, the map reference, the GPS track log,
// mothership MMSIs and the factory reset.

#include "SimTestSupport.h"
#include "support/TestCase.h"

#include <QTest>

using namespace simtest;

namespace {

// Strips the 13-character prefix "PKVX,RES,MCS," from the single answer, leaving the six page
// sums. It gives an empty string when there is no answer or more than one, so the caller's
// comparison fails.
QString mcs(SimDevice &device)
{
    const QStringList a = askBodies(device, QStringLiteral("PKVX,GET,MCS"));
    return a.size() == 1 ? a.constFirst().mid(13) : QString();
}

// Every body must draw exactly one answer; the body that fails is printed.
void sendAll(SimDevice &device, const QStringList &bodies)
{
    for (const QString &b : bodies)
        QVERIFY2(askBodies(device, b).size() == 1, qPrintable(b));
}

// The track answers' words, read at the positions the tool reads them.
struct TrackDownload
{
    // Words of all sentences in arrival order, concatenated across sentence boundaries.
    QList<quint32> words;
    QString flags; // continuation flag of every sentence
    // Cleared by a wrong prefix, a bad checksum, a misplaced separator or a word that is not hex.
    bool wellFormed = true;
};

// "PKVX,RES,TRACK," is 15 characters, so index 15 holds the continuation flag. Index 16 is '*' in
// a sentence without words, or ',' before the first word. Words then start at 17 and repeat every
// 7 characters: six hex digits, then ',' or '*'.
TrackDownload readTrack(const QStringList &texts)
{
    TrackDownload d;
    for (const QString &t : texts) {
        if (!t.startsWith(QLatin1String("PKVX,RES,TRACK,")) || !checksumOk(t))
            d.wellFormed = false;
        d.flags += t.at(15);
        if (t.at(16) == QLatin1Char('*'))
            continue;
        if (t.at(16) != QLatin1Char(','))
            d.wellFormed = false;
        // The loop stops when the separator position i+6 would reach the last character. For
        // "PKVX,RES,TRACK,1,0C5200,8FB100*" with two checksum digits (33 characters), it reads
        // words at 17 and 24 and stops at i = 31.
        for (qsizetype i = 17; i + 6 < t.size() - 1; i += 7) {
            const QChar sep = t.at(i + 6);
            if (sep != QLatin1Char(',') && sep != QLatin1Char('*'))
                d.wellFormed = false;
            bool ok = false;
            d.words.append(t.mid(i, 6).toUInt(&ok, 16));
            if (!ok)
                d.wellFormed = false;
        }
    }
    // Callers check that the flags are all 1 except the last, which is 0, meaning only the final
    // sentence ends the download.
    return d;
}

} // namespace

class TestSimMapTrack : public QObject
{
    Q_OBJECT

private slots:
    // The expected sums are the low 16 bits of the sum of a page's words, end marker included. A
    // page holding only the end marker, or a device without a map, reads FFFF. Page 3 of the first
    // row gives 0x0B4186 + 0xFFFFFF = 0x10B4185, so 4185. Page 1 is spread over two sentences,
    // 0x2D0258 + 0xFFFFFF = 0x12D0257, so 0257. The last row gives 1+…+8 = 0x24, plus 0xFFFFFF, so
    // 0023.
    void pageSums_data()
    {
        QTest::addColumn<QStringList>("sentences");
        QTest::addColumn<QString>("sums");
        // The worked example of cyAfrica: one mark on page 0, one circle on page 1.
        QTest::newRow("worked example") << QStringList{
            QStringLiteral("PKVX,SET,REF,EF20,0708,F448,0960,EF20,0960,F448,0D98,EF20,0D98,F448,1068"),
            QStringLiteral("PKVX,SET,MAP,3,0B4186,FFFFFF"),
            QStringLiteral("PKVX,SET,MAP,4,FFFFFF"),
            QStringLiteral("PKVX,SET,MAP,5,FFFFFF"),
            QStringLiteral("PKVX,SET,MAP,0,FFFFFF"),
            QStringLiteral("PKVX,SET,MAP,1,2D0258"),
            QStringLiteral("PKVX,SET,MAP,1,FFFFFF"),
            QStringLiteral("PKVX,SET,MAP,2,FFFFFF"),
        } << "FFFF,0257,FFFF,4185,FFFF,FFFF";
        // One region 34.5 S 18.25 E to 35 S 19 E on the corner 36 S 15 E: 0192C365.
        QTest::newRow("one region") << QStringList{
            QStringLiteral("PKVX,SET,MAP,0,8B4186,0781E0,FFFFFF"),
        } << "C365,FFFF,FFFF,FFFF,FFFF,FFFF";
        // Eight marks fill a sentence; the end marker comes in the next one.
        QTest::newRow("full sentence then end marker") << QStringList{
            QStringLiteral("PKVX,SET,MAP,4,000001,000002,000003,000004,000005,000006,000007,000008"),
            QStringLiteral("PKVX,SET,MAP,4,FFFFFF"),
        } << "FFFF,FFFF,FFFF,FFFF,0023,FFFF";
    }

    void pageSums()
    {
        QFETCH(QStringList, sentences);
        QFETCH(QString, sums);
        SimDevice device(quickOptions());
        // The device starts without a map, so the sums afterwards come only from these sentences.
        QCOMPARE(mcs(device), QStringLiteral("FFFF,FFFF,FFFF,FFFF,FFFF,FFFF")); // a device without a map
        // VEND,X and VEND,W make the sentences one map run, which starts the pages afresh.
        sendAll(device,
                QStringList{QStringLiteral("PKVX,VEND,X")} + sentences + QStringList{QStringLiteral("PKVX,VEND,W")});
        QCOMPARE(mcs(device), sums);
    }

    void mapSentencesAreAcknowledgedAsMapData()
    {
        SimDevice device(quickOptions());
        // Both MAP and REF draw MAP,ACK rather than the plain ACK, and the reference written is
        // read back unchanged.
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,SET,MAP,3,0B4186,FFFFFF")),
                 QStringList{QStringLiteral("PKVX,RES,MAP,ACK")});
        QCOMPARE(askBodies(device,
                           QStringLiteral("PKVX,SET,REF,1680,FA60,1C98,FDE4,1680,FDE4,1C98,FF10,1680,FF10,1C98,04B0")),
                 QStringList{QStringLiteral("PKVX,RES,MAP,ACK")});
        QCOMPARE(
            askBodies(device, QStringLiteral("PKVX,GET,REF")),
            QStringList{QStringLiteral("PKVX,RES,REF,1680,FA60,1C98,FDE4,1680,FDE4,1C98,FF10,1680,FF10,1C98,04B0")});
    }

    // First run: 0x10 + 0xFFFFFF = 0x100000F, so 000F. Appending 1 outside a run gives 0x1000010,
    // so 0010.
    void aNewRunStartsThePagesAfresh()
    {
        SimDevice device(quickOptions());
        sendAll(device, {QStringLiteral("PKVX,VEND,X"), QStringLiteral("PKVX,SET,MAP,3,000010,FFFFFF"),
                         QStringLiteral("PKVX,VEND,W")});
        QCOMPARE(mcs(device), QStringLiteral("FFFF,FFFF,FFFF,000F,FFFF,FFFF"));
        // Without VEND,X the words extend the page (a resent sentence counts twice).
        sendAll(device, {QStringLiteral("PKVX,SET,MAP,3,000001")});
        QCOMPARE(mcs(device), QStringLiteral("FFFF,FFFF,FFFF,0010,FFFF,FFFF"));
        // A configuration write (VEND,X without map data) leaves the map alone...
        sendAll(device,
                {QStringLiteral("PKVX,VEND,X"), QStringLiteral("PKVX,SET,CS,1"), QStringLiteral("PKVX,VEND,W")});
        QCOMPARE(mcs(device), QStringLiteral("FFFF,FFFF,FFFF,0010,FFFF,FFFF"));
        // ...and the next map run replaces the page.
        sendAll(device, {QStringLiteral("PKVX,VEND,X"), QStringLiteral("PKVX,SET,MAP,3,FFFFFF"),
                         QStringLiteral("PKVX,VEND,W")});
        // Page 3 now holds only the end marker and so reads FFFF, like an empty page.
        QCOMPARE(mcs(device), QStringLiteral("FFFF,FFFF,FFFF,FFFF,FFFF,FFFF"));
    }

    // A page holds 512 map words, the end marker included: a sentence that
    // would go beyond is neither stored nor answered, as on the device.
    void aPageHolds512Words()
    {
        SimDevice device(quickOptions());
        // VEND,X opens the run, so the first MAP sentence starts page 3 empty.
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,VEND,X")), QStringList{QStringLiteral("PKVX,RES,ACK")});
        // Eight ",000001" groups of seven characters each, appended after the page number.
        const QString eight = QStringLiteral(",000001").repeated(8);
        for (int s = 0; s < 63; ++s)
            QCOMPARE(askBodies(device, QStringLiteral("PKVX,SET,MAP,3") + eight),
                     QStringList{QStringLiteral("PKVX,RES,MAP,ACK")});
        // 504 words stored; 8 more fill the page to 512.
        QCOMPARE(
            askBodies(device, QStringLiteral("PKVX,SET,MAP,3,000001,000001,000001,000001,000001,000001,000001,FFFFFF")),
            QStringList{QStringLiteral("PKVX,RES,MAP,ACK")});
        QCOMPARE(device.map().page(3).size(), 512);
        // A 513th word draws no answer and leaves the page at 512 words.
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,SET,MAP,3,FFFFFF")), QStringList{});
        QCOMPARE(device.map().page(3).size(), 512);
        // The other pages are not touched by the full one.
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,SET,MAP,4,000002,FFFFFF")),
                 QStringList{QStringLiteral("PKVX,RES,MAP,ACK")});
        // Page 4 holds exactly the two words sent.
        QCOMPARE(device.map().page(4), (QList<quint32>{2, 0xFFFFFF}));
        // Page 3 still ends with the end marker of the sentence that filled it.
        QCOMPARE(device.map().page(3).last(), quint32(0xFFFFFF));
    }

    void demoTrackIsServedInSentencesWithContinuationFlags()
    {
        SimDevice device(quickOptions());
        const TrackDownload d = readTrack(ask(device, QStringLiteral("PKVX,GET,TRACK"), 200));
        QVERIFY(d.wellFormed);
        // At least three sentences. Every flag is 1 except the last, which is 0.
        QVERIFY(d.flags.size() > 2);
        QCOMPARE(d.flags, QString(d.flags.size() - 1, QLatin1Char('1')) + QLatin1Char('0'));
        // The words read at the tool's positions match the device's stored track exactly.
        QCOMPARE(d.words, device.track().words());

        // Decode as the tool does, with the cyAfrica pages (36 S; 15 E, 20 E, 29 E).
        const double west[] = {15.0, 20.0, 29.0};
        // Words come in pairs, a time word then a position word, told apart by bit 23: clear in
        // the first, set in the second.
        QVERIFY(d.words.size() % 2 == 0);
        int lastMinuteOfDay = -1;
        for (qsizetype i = 0; i < d.words.size(); i += 2) {
            const quint32 t = d.words.at(i);
            const quint32 p = d.words.at(i + 1);
            QVERIFY((t & 0x800000u) == 0);
            QVERIFY((p & 0x800000u) != 0);
            // Bits 21–22 of the time word select the west edge. Only pages 0 and 1 occur in the
            // demo track.
            const int page = static_cast<int>((t >> 21) & 3);
            QVERIFY(page <= 1);
            // Latitude comes from bits 12–22 and longitude from bits 0–11, in 1/120-degree steps.
            // For example, 0x8FB100 gives 0x0FB = 251, and 251/120 − 36 ≈ −33.91. Its low bits
            // 0x100 = 256 give 256/120 + 15 ≈ 17.13 on page 0.
            const double lat = ((p >> 12) & 0x7FF) / 120.0 - 36.0;
            const double lon = (p & 0xFFF) / 120.0 + west[page];
            QVERIFY2(lat > -35.0 && lat < -33.8 && lon > 18.2 && lon < 22.3,
                     qPrintable(QStringLiteral("%1 %2").arg(lat).arg(lon)));
            QCOMPARE(static_cast<int>((t >> 16) & 0xF), 3); // March, two days before the clock start
            // The hour is in bits 6–10 and the minute in bits 0–5. A point at 23:45 gives 1425; a
            // next point at 00:15 gives 15 = 1425 + 30 − 1440, the midnight wrap the check allows.
            const int minuteOfDay = static_cast<int>(((t >> 6) & 0x1F) * 60 + (t & 0x3F));
            if (lastMinuteOfDay >= 0)
                QVERIFY(minuteOfDay == lastMinuteOfDay + 30 || minuteOfDay == lastMinuteOfDay + 30 - 24 * 60);
            lastMinuteOfDay = minuteOfDay;
        }
    }

    void trackDeleteAndUpload()
    {
        SimDevice device(quickOptions());
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,SET,TRACK,0")), QStringList{QStringLiteral("PKVX,RES,ACK")});
        const QStringList empty = ask(device, QStringLiteral("PKVX,GET,TRACK"));
        QCOMPARE(empty.size(), 1);
        // After the delete, the download is one sentence flagged 0 with '*' right after the flag,
        // meaning no words.
        QCOMPARE(empty.constFirst().mid(15, 2), QStringLiteral("0*"));
        QVERIFY(checksumOk(empty.constFirst()));

        // Width-2, zero-padded arguments: i = 3 sends 0x0C5203 and 0x8FB103.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(askBodies(device, QStringLiteral("PKVX,SET,TRACK,1,0x0C52%1,0x8FB1%2")
                                           .arg(i, 2, 10, QLatin1Char('0'))
                                           .arg(i, 2, 10, QLatin1Char('0'))),
                     QStringList{QStringLiteral("PKVX,RES,ACK")});
        const TrackDownload d = readTrack(ask(device, QStringLiteral("PKVX,GET,TRACK")));
        QVERIFY(d.wellFormed);
        // Two sentences, only the second flagged 0.
        QCOMPARE(d.flags, QStringLiteral("10"));
        const QList<quint32> expected{0x0C5200, 0x8FB100, 0x0C5201, 0x8FB101, 0x0C5202, 0x8FB102, 0x0C5203, 0x8FB103};
        // Words come back in upload order, each time word before its position word.
        QCOMPARE(d.words, expected);
    }

    void mothershipSlots()
    {
        SimDevice device(quickOptions());
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,SET,NSHID,7,211000007")), QStringList{}); // never answered
        // The slot number is answered two digits wide.
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,GET,NSHID,7")),
                 QStringList{QStringLiteral("PKVX,RES,NSHID,07,211000007")});
        // An unwritten slot reads nine zeros.
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,GET,NSHID,0")),
                 QStringList{QStringLiteral("PKVX,RES,NSHID,00,000000000")});
        // Writing nine zeros returns slot 7 to the unwritten value.
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,SET,NSHID,7,000000000")), QStringList{});
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,GET,NSHID,7")),
                 QStringList{QStringLiteral("PKVX,RES,NSHID,07,000000000")});
    }

    void factoryResetRestoresDefaultsButKeepsIdentity()
    {
        SimDevice device(quickOptions());
        // These values are written in a run so the reset has something to undo. The MMSI is among
        // them to show that it survives.
        sendAll(device, {QStringLiteral("PKVX,VEND,X"), QStringLiteral("PKVX,SET,GEOF,0900,0"),
                         QStringLiteral("PKVX,SET,MMSI,123456789"), QStringLiteral("PKVX,SET,FREQ,2001,2002,A"),
                         QStringLiteral("PKVX,VEND,W")});
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,SET,FACTORY")), QStringList{}); // never answered
        // The answer to HIST,0 is not checked; after it, GEOF and FREQ read the factory values.
        askBodies(device, QStringLiteral("PKVX,HIST,0"));
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,GET,GEOF")),
                 QStringList{QStringLiteral("PKVX,RES,GEOF,0200,1")});
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,GET,FREQ")),
                 QStringList{QStringLiteral("PKVX,RES,FREQ,2087,2088,P")});
        QVERIFY(askBodies(device, QStringLiteral("PKVX,GET,MMSI"))
                    .value(0)
                    .startsWith(QLatin1String("PKVX,RES,MMSI,123456789,")));
        // After HIST,1, GEOF reads the 0900,0 written before the reset.
        askBodies(device, QStringLiteral("PKVX,HIST,1"));
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,GET,GEOF")),
                 QStringList{QStringLiteral("PKVX,RES,GEOF,0900,0")});
    }

    void stateSurvivesJsonRoundTrip()
    {
        // The state covers map, configuration, history, a mothership slot and the deleted track.
        SimDevice device(quickOptions());
        sendAll(device, {QStringLiteral("PKVX,VEND,X"), QStringLiteral("PKVX,SET,MAP,1,2D0258,FFFFFF"),
                         QStringLiteral("PKVX,SET,GEOF,0700,1"), QStringLiteral("PKVX,VEND,W")});
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,SET,NSHID,1,211000001")), QStringList{}); // never answered
        sendAll(device, {QStringLiteral("PKVX,SET,TRACK,0")});
        SimDevice copy(quickOptions());
        // The second device is loaded from the first one's JSON, and each compared part must then
        // match.
        QVERIFY(copy.stateFromJson(device.stateToJson()));
        QCOMPARE(copy.liveConfig(), device.liveConfig());
        QCOMPARE(copy.history(), device.history());
        QCOMPARE(mcs(copy), mcs(device));
        QCOMPARE(copy.track().words(), device.track().words());
        QCOMPARE(askBodies(copy, QStringLiteral("PKVX,GET,NSHID,1")),
                 QStringList{QStringLiteral("PKVX,RES,NSHID,01,211000001")});

        // Without "history" the JSON is refused, and stateFromJson returns false.
        QJsonObject broken = device.stateToJson();
        broken.remove(QStringLiteral("history"));
        QVERIFY(!copy.stateFromJson(broken));
        QCOMPARE(copy.liveConfig(), device.liveConfig()); // a refused state changes nothing
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_sim_map_track, TestSimMapTrack)
#include "tst_sim_map_track.moc"
