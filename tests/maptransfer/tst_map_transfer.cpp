// The map programming run and the map verification as steps of the
// sequencer, against a scripted device on the virtual clock.

#include "MapRunFixture.h"
#include "support/TestCase.h"

#include <QTest>

namespace {

const QString kVendX = QStringLiteral("PKVX,VEND,X");
const QString kAdmin = QStringLiteral("PKVX,SET,ADM,ADMIN01,12.12.2026 21:00:00");
const QString kVendW = QStringLiteral("PKVX,VEND,W");
const QString kGetRef = QStringLiteral("PKVX,GET,REF");
const QString kGetMcs = QStringLiteral("PKVX,GET,MCS");

// The third and fourth map sentences of the small example.
const QString kPage4 = QStringLiteral("PKVX,SET,MAP,4,FFFFFF");
const QString kPage5 = QStringLiteral("PKVX,SET,MAP,5,FFFFFF");

QList<qint64> gaps(const QList<qint64> &times)
{
    QList<qint64> out;
    for (qsizetype i = 1; i < times.size(); ++i)
        out << times[i] - times[i - 1];
    return out;
}

enum class Answer { Same, Other, Silent };

} // namespace

class TestMapTransfer : public QObject
{
    Q_OBJECT

private slots:
    void fullRunAcknowledged();
    void silentMapSentenceGivesUp();
    void storingNotConfirmed();
    void silentEntryCommandsAreSkipped();
    void verification_data();
    void verification();
    void answerInsideTheSend_data();
    void answerInsideTheSend();
    void staleAcknowledgements_data();
    void staleAcknowledgements();
    void lateAndLostAcknowledgements_data();
    void lateAndLostAcknowledgements();
    void openMapEditor();
    void mapThatCannotBeEncoded();
    void nextRunTakesItsMapWhenItStarts();
};

void TestMapTransfer::fullRunAcknowledged()
{
    MapRun run;
    run.startProgramming();
    // The map is taken when the first step runs, not when the run is asked for.
    QVERIFY(!run.mapVerifyActive);
    QVERIFY(run.verdicts.isEmpty());
    run.run(10);
    QCOMPARE(run.expectedChecksums, (std::array<int, 6>{0xFFFF, 0x0257, 0xFFFF, 0x4185, 0xFFFF, 0xFFFF}));
    QVERIFY(run.mapVerifyActive);
    QCOMPARE(run.verdicts, QList<MapVerdict>{MapVerdict::Hidden});
    QCOMPARE(run.sentBodies(), QStringList{kVendX});
    QVERIFY(run.runToEnd());

    const QStringList expected =
        QStringList{kVendX, kAdmin} + mapexample::smallBodies() + QStringList{kVendW, kGetRef, kGetMcs};
    QCOMPARE(run.sentBodies(), expected);
    QCOMPARE(run.sent.front().at, 10);
    QCOMPARE(run.texts(run.infos), QStringList{MapTransferSequence::programmedMessage()});
    QVERIFY(run.errors.isEmpty());
    QCOMPARE(run.verdict(), std::optional<MapVerdict>(MapVerdict::Same));
    QCOMPARE(run.expectedReference, mapexample::africaReference());
    QCOMPARE(run.progress, (TPageProgress{100, 100, 100, 100, 100, 100}));
    QVERIFY(run.deviceHoldsTheMap());
    // The verification waits 100 ms after VEND,W was answered.
    QVERIFY(run.sentTimes(kGetRef).first() - run.sentTimes(kVendW).first() >= 100);
    QCOMPARE(run.ended, 1); // once, the verification included
}

void TestMapTransfer::silentMapSentenceGivesUp()
{
    MapRun run;
    run.fate = [](const QString &body, int) { return Fate{true, body != kPage4}; };
    run.startProgramming();
    QVERIFY(run.runToEnd());

    const QList<qint64> times = run.sentTimes(kPage4);
    QCOMPARE(times.size(), 3);
    QCOMPARE(gaps(times), (QList<qint64>{1000, 2000})); // 1 s after the first send, 2 s after each resend
    QCOMPARE(run.texts(run.errors), QStringList{MapTransferSequence::noMapResponseMessage()});
    QCOMPARE(run.errors.first().at, times.last() + 2000);
    QCOMPARE(run.sentBodies().last(), kPage4); // nothing after it
    QVERIFY(!run.verdict());
    QVERIFY(run.infos.isEmpty());
    QCOMPARE(run.seq.step(), 0);
    QCOMPARE(run.seq.status(), quint8(rs::Finished));
    QCOMPARE(run.timer.interval(), 100);
}

void TestMapTransfer::storingNotConfirmed()
{
    MapRun run;
    run.fate = [](const QString &body, int) { return Fate{true, body != kVendW}; };
    run.startProgramming();
    QVERIFY(run.runToEnd());

    QCOMPARE(gaps(run.sentTimes(kVendW)), (QList<qint64>{200, 200}));
    // Not the success message: the device did not say it stored the map.
    QVERIFY(run.infos.isEmpty());
    QCOMPARE(run.texts(run.errors), QStringList{MapTransferSequence::notConfirmedMessage()});
    QVERIFY(!MapTransferSequence::notConfirmedMessage().contains(QLatin1String("successful")));
    // The verification still follows and tells what the device holds.
    QCOMPARE(run.sentBodies().mid(run.sentBodies().size() - 2), (QStringList{kGetRef, kGetMcs}));
    QCOMPARE(run.verdict(), std::optional<MapVerdict>(MapVerdict::Same));
}

void TestMapTransfer::silentEntryCommandsAreSkipped()
{
    MapRun run;
    run.fate = [](const QString &body, int) { return Fate{true, body != kVendX && body != kAdmin}; };
    run.startProgramming();
    QVERIFY(run.runToEnd());
    QCOMPARE(gaps(run.sentTimes(kVendX)), (QList<qint64>{200, 200}));
    QCOMPARE(gaps(run.sentTimes(kAdmin)), (QList<qint64>{200, 200}));
    QCOMPARE(run.sentBodies().mid(6, 8), mapexample::smallBodies());
    QVERIFY(run.errors.isEmpty());
    QCOMPARE(run.texts(run.infos), QStringList{MapTransferSequence::programmedMessage()});
    QCOMPARE(run.verdict(), std::optional<MapVerdict>(MapVerdict::Same));
}

void TestMapTransfer::verification_data()
{
    QTest::addColumn<Answer>("reference");
    QTest::addColumn<Answer>("checksums");
    QTest::addColumn<int>("referenceSends");
    QTest::addColumn<int>("checksumSends");
    QTest::addColumn<int>("verdict"); // -1 none, else MapVerdict

    const int same = int(MapVerdict::Same);
    const int different = int(MapVerdict::Different);
    QTest::newRow("both equal") << Answer::Same << Answer::Same << 1 << 1 << same;
    QTest::newRow("checksums differ") << Answer::Same << Answer::Other << 1 << 1 << different;
    // A different reference ends the verification before the checksums.
    QTest::newRow("reference differs") << Answer::Other << Answer::Same << 1 << 0 << different;
    QTest::newRow("checksums silent") << Answer::Same << Answer::Silent << 1 << 3 << -1;
    // A device that does not report its reference is judged by its checksums.
    QTest::newRow("reference silent") << Answer::Silent << Answer::Same << 3 << 1 << same;
    QTest::newRow("reference silent, checksums differ") << Answer::Silent << Answer::Other << 3 << 1 << different;
}

void TestMapTransfer::verification()
{
    QFETCH(Answer, reference);
    QFETCH(Answer, checksums);
    QFETCH(int, referenceSends);
    QFETCH(int, checksumSends);
    QFETCH(int, verdict);

    MapRun run;
    run.device.program(mapexample::smallBodies());
    if (reference == Answer::Other)
        run.device.reference = QString::fromLatin1(region::of(cyQatar).mapReference);
    if (checksums == Answer::Other)
        run.device.pages[4].prepend(0x000001);
    run.fate = [&](const QString &body, int) {
        const bool silent =
            (body == kGetRef && reference == Answer::Silent) || (body == kGetMcs && checksums == Answer::Silent);
        return Fate{true, !silent};
    };
    run.startVerification();
    QVERIFY(run.runToEnd());
    QCOMPARE(run.expectedReference, mapexample::africaReference());

    QCOMPARE(run.sentTimes(kGetRef).size(), referenceSends);
    QCOMPARE(run.sentTimes(kGetMcs).size(), checksumSends);
    QCOMPARE(run.sentBodies().size(), referenceSends + checksumSends); // nothing is programmed
    QCOMPARE(run.sent.front().at, 100);
    QCOMPARE(gaps(run.sentTimes(kGetRef)), QList<qint64>(referenceSends - 1, 300));
    QCOMPARE(gaps(run.sentTimes(kGetMcs)), QList<qint64>(std::max(checksumSends - 1, 0), 500));
    if (verdict < 0)
        QVERIFY(!run.verdict());
    else
        QCOMPARE(run.verdict(), std::optional<MapVerdict>(MapVerdict(verdict)));
    QVERIFY(run.errors.isEmpty() && run.infos.isEmpty());
}

void TestMapTransfer::answerInsideTheSend_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("sends");
    // The reference query is armed before it goes out: an answer that is
    // handled inside the send is taken.
    QTest::newRow("reference query") << kGetRef << 1;
    // A map sentence goes out before its wait is armed: an acknowledgement
    // handled inside the send belongs to no sentence of this step and is
    // not counted, so the sentence is sent again.
    QTest::newRow("map sentence") << kPage4 << 2;
}

void TestMapTransfer::answerInsideTheSend()
{
    QFETCH(QString, body);
    QFETCH(int, sends);
    MapRun run;
    run.device.repeats = ScriptedMapDevice::Repeats::StoreOnce;
    run.fate = [&](const QString &b, int sendNo) {
        Fate f;
        if (b == body && sendNo == 1)
            f.delayMs = 0;
        return f;
    };
    run.startProgramming();
    QVERIFY(run.runToEnd());
    QCOMPARE(run.sentTimes(body).size(), sends);
    QCOMPARE(run.verdict(), std::optional<MapVerdict>(MapVerdict::Same));
}

void TestMapTransfer::staleAcknowledgements_data()
{
    // The sentence for page 4 is answered late (or twice); the first send of
    // the sentence after it, for page 5, is lost on the line.
    QTest::addColumn<int>("firstAckMs");  // -1: the first send's answer is lost
    QTest::addColumn<int>("secondAckMs"); // of the resend, if there is one
    QTest::addColumn<bool>("twice");
    QTest::addColumn<bool>("nextFirstLost");
    QTest::addColumn<int>("nextSends");

    // The resend's prompt answer counts; the late one of the first send is
    // still owed and must not count for the page 5 sentence.
    QTest::newRow("late answer to the first send") << 1500 << 5 << false << true << 2;
    QTest::newRow("both answers late") << 2500 << 1200 << false << true << 2;
    // A repeated answer arrives while nothing is outstanding.
    QTest::newRow("answered twice") << 5 << 5 << true << true << 2;
    // The owed answer never comes: the next sentence goes out after the wait.
    QTest::newRow("first answer lost") << -1 << 5 << false << false << 1;
}

void TestMapTransfer::staleAcknowledgements()
{
    QFETCH(int, firstAckMs);
    QFETCH(int, secondAckMs);
    QFETCH(bool, twice);
    QFETCH(bool, nextFirstLost);
    QFETCH(int, nextSends);

    MapRun run;
    run.device.repeats = ScriptedMapDevice::Repeats::StoreOnce;
    run.fate = [&](const QString &body, int sendNo) {
        Fate f;
        if (body == kPage4) {
            const int delay = sendNo == 1 ? firstAckMs : secondAckMs;
            f.answered = delay >= 0;
            f.delayMs = std::max(delay, 1);
            f.twice = twice;
        } else if (body == kPage5 && sendNo == 1) {
            f.reaches = !nextFirstLost;
        }
        return f;
    };
    run.startProgramming();
    QVERIFY(run.runToEnd());

    const QList<qint64> page4 = run.sentTimes(kPage4);
    const QList<qint64> page5 = run.sentTimes(kPage5);
    QCOMPARE(page5.size(), nextSends);
    QVERIFY(run.device.received.contains(kPage5));
    // The page 5 sentence is not sent before the owed answers came or the
    // wait for them ran out.
    if (firstAckMs > 0)
        QVERIFY(page5.first() > page4.first() + firstAckMs);
    if (firstAckMs < 0)
        QVERIFY(page5.first() >= page4.last() + secondAckMs + MapTransferSequence::kStaleAckWaitMs);
    QVERIFY(run.errors.isEmpty());
    QVERIFY(run.deviceHoldsTheMap());
    QCOMPARE(run.verdict(), std::optional<MapVerdict>(MapVerdict::Same));
}

void TestMapTransfer::lateAndLostAcknowledgements_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<ScriptedMapDevice::Repeats>("repeats");
    QTest::addColumn<bool>("sentencesLost"); // one map sentence in twenty does not reach the device
    for (quint32 seed = 1; seed <= 6; ++seed) {
        QTest::addRow("seed %u, resent sentence stored once", seed)
            << seed << ScriptedMapDevice::Repeats::StoreOnce << false;
        QTest::addRow("seed %u, resent sentence stored again", seed)
            << seed << ScriptedMapDevice::Repeats::Append << false;
        QTest::addRow("seed %u, sentences lost too", seed) << seed << ScriptedMapDevice::Repeats::StoreOnce << true;
    }
}

void TestMapTransfer::lateAndLostAcknowledgements()
{
    QFETCH(quint32, seed);
    QFETCH(ScriptedMapDevice::Repeats, repeats);
    QFETCH(bool, sentencesLost);

    QRandomGenerator rng(seed);
    MapRun run;
    run.content = mapexample::scattered(rng, {40, 17, 9}, {5, 3, 9}, {3, 4, 5});
    run.device.repeats = repeats;
    int late = 0;
    int lost = 0;
    // One map acknowledgement in ten is lost, one in ten comes late (after
    // the sentence was resent).
    run.fate = [&](const QString &body, int) {
        Fate f;
        f.delayMs = 5 + int(rng.bounded(30));
        if (!body.startsWith(QLatin1String("PKVX,SET,MAP")) && !body.startsWith(QLatin1String("PKVX,SET,REF")))
            return f;
        if (sentencesLost && rng.bounded(20) == 0) {
            f.reaches = false;
            return f;
        }
        const int roll = int(rng.bounded(10));
        if (roll == 0) {
            f.answered = false;
            ++lost;
        } else if (roll == 1) {
            f.delayMs = 1100 + int(rng.bounded(1500));
            ++late;
        }
        return f;
    };
    run.startProgramming();
    QVERIFY(run.runToEnd());
    QVERIFY(late + lost > 0);

    const bool gaveUp = run.texts(run.errors).contains(MapTransferSequence::noMapResponseMessage());
    if (gaveUp) {
        QVERIFY(!run.verdict());
        return;
    }
    // The verdict is what the device really holds.
    QCOMPARE(run.verdict(),
             std::optional<MapVerdict>(run.deviceHoldsTheMap() ? MapVerdict::Same : MapVerdict::Different));
    // A device that keeps a resent sentence once holds the whole map: no
    // sentence was skipped for an acknowledgement that was not its own.
    if (repeats == ScriptedMapDevice::Repeats::StoreOnce && !sentencesLost)
        QCOMPARE(run.verdict(), std::optional<MapVerdict>(MapVerdict::Same));
}

void TestMapTransfer::openMapEditor()
{
    MapRun run;
    MapTransferSequence::startMapEditor(run.seq);
    QCOMPARE(run.seq.status(), quint8(rs::OpenMapEditor));
    run.run(99);
    QCOMPARE(run.editorOpened, 0);
    // Closing the map window verifies the map: that exchange is not undone
    // when the editor returns.
    run.onOpenEditor = [&] { run.startVerification(); };
    run.device.program(mapexample::smallBodies());
    run.run(2);
    QCOMPARE(run.editorOpened, 1);
    QCOMPARE(run.seq.step(), MapTransferSequence::kVerifyStep);
    QVERIFY(run.runToEnd());
    QCOMPARE(run.editorOpened, 1);
    QCOMPARE(run.verdict(), std::optional<MapVerdict>(MapVerdict::Same));

    // Without the editor's own exchange the sequencer is idle afterwards.
    MapRun plain;
    MapTransferSequence::startMapEditor(plain.seq);
    QVERIFY(plain.runToEnd());
    QCOMPARE(plain.editorOpened, 1);
    QVERIFY(plain.sent.empty());

    // Step 56 under any other status does nothing.
    MapRun other;
    other.seq.start(MapTransferSequence::kOpenEditorStep, 10, rs::Answered);
    other.run(50);
    QCOMPARE(other.editorOpened, 0);
    QVERIFY(!other.timer.isActive());
}

void TestMapTransfer::mapThatCannotBeEncoded()
{
    for (const bool programming : {true, false}) {
        MapRun run;
        run.content.marks[2].append(TKoord{std::numeric_limits<double>::quiet_NaN(), 20.0});
        if (programming)
            run.startProgramming();
        else
            run.startVerification();
        QVERIFY(run.runToEnd());
        QCOMPARE(run.texts(run.errors), QStringList{MapTransferSequence::unencodableMessage()});
        QVERIFY(run.sent.empty());
        QCOMPARE(run.seq.step(), 0);
        QVERIFY(!run.mapVerifyActive);
        QVERIFY(!run.verdict());
    }
}

// A run asked for while the previous one is still going takes its map when
// it starts: the running one keeps sending the map it began with, and each
// is verified against its own map.
void TestMapTransfer::nextRunTakesItsMapWhenItStarts()
{
    MapRun run;
    run.startProgramming();
    run.run(60); // a few sentences of the small map have gone out
    QVERIFY(run.sentBodies().size() < 2 + mapexample::smallBodies().size());
    const QStringList firstBodies = mapexample::smallBodies();
    // The map changes while the run goes on (the map editor saved another).
    QRandomGenerator rng(3);
    const TMapContent second = mapexample::scattered(rng, {9, 0, 2}, {1, 0, 0}, {0, 5, 0});
    run.content = second;
    QVERIFY(run.runToEnd());
    QCOMPARE(run.sentBodies().mid(2, firstBodies.size()), firstBodies);
    QCOMPARE(run.verdict(), std::optional<MapVerdict>(MapVerdict::Same));
    QCOMPARE(run.expectedChecksums, (std::array<int, 6>{0xFFFF, 0x0257, 0xFFFF, 0x4185, 0xFFFF, 0xFFFF}));

    // Verifying now compares with the changed map: the device holds the other.
    run.verdicts.clear();
    run.startVerification();
    QVERIFY(run.runToEnd());
    QCOMPARE(run.verdict(), std::optional<MapVerdict>(MapVerdict::Different));
    QCOMPARE(run.expectedChecksums, lowChecksums(*CalcMap_CheckSum(second, mapexample::africa())));

    // Programming it and verifying again agrees.
    run.verdicts.clear();
    run.startProgramming();
    QVERIFY(run.runToEnd());
    QCOMPARE(run.verdict(), std::optional<MapVerdict>(MapVerdict::Same));
    QVERIFY(run.deviceHoldsTheMap());
}

KORVEX_TEST_GUILESS_MAIN(tst_map_transfer, TestMapTransfer)
#include "tst_map_transfer.moc"
