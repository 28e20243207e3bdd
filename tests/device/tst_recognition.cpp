/*
 * Tests the table that matches an expected-response status and an incoming sentence to a
 * recognition row, and the dispatcher and sequencer path that follows a match. samples() gives one
 * typical sentence per row. The slots check that every row has a sample, that a sample is accepted
 * under its own status and under no other except the handshake, that the match needs exactly its
 * keyword's length, and a set of keyword placements. The last slot drives an ExchangeSequencer
 * with FakeTimer and NullHost in a fixed order: expect a status, dispatch a text, report only a
 * parsed result, then read the new status and the timer interval.
 */
#include "Captured.h"
#include "support/TestCase.h"

#include "device/FieldParsers.h"
#include "device/RecognitionTable.h"
#include "device/ResponseDispatcher.h"
#include "exchange/ExchangeSequencer.h"
#include "device/ResponseStatus.h"
#include "exchange/SequencerTimer.h"

#include <QTest>

#include <algorithm>

namespace {

// One typical answer per recognition row.
struct Sample
{
    quint8 status;
    QString text;
    ResponseKind kind;
};

// Each sample pairs a status with a sentence, passed through captured(), and the kind its row must
// report.
QList<Sample> samples()
{
    using K = ResponseKind;
    // One key text spliced into both the TAMPER and SECURE samples.
    const QString key = QStringLiteral("0x1234,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0xABCD");
    return {
        {rs::Handshake, captured("GPRMC,120000.00,A,5400.000,N,01000.000,E,0.0,0.0,121226,,,A"), K::Handshake},
        {rs::WaitAck, captured("PKVX,RES,ACK"), K::Ack},
        {rs::WaitSSD, captured("AISSD,ABC@@@@,NAME@@@@@@@@@@@@@@@@,010,020,05,06,0,AI"), K::StaticData},
        {rs::WaitAccu, captured("PKVX,RES,ACCU,0000000870,0000001000,0000000000,0000000000,368"), K::Battery},
        {rs::WaitMMSI, captured("PKVX,RES,MMSI,970210001,000000001,V3.72,211000000"), K::Identity},
        {rs::WaitTamper, captured("PKVX,RES,TAMPER," + key + ",A,1"), K::Tamper},
        {rs::WaitSecure, captured("PKVX,RES,SECURE," + key + ",1,1"), K::Secure},
        {rs::WaitBooDev, captured("PKVX,BOO,DEV,01,R210-0001,HW01.02,BL1.00,SW3.72,2026-12-12,SN0001"),
         K::DeviceIdentity},
        {rs::WaitProx, captured("PKVX,RES,PROX,0300,0200,0060,1"), K::Prox},
        {rs::WaitRR, captured("PKVX,RES,RR,0025,0060"), K::RepRate},
        {rs::WaitADM, captured("PKVX,RES,ADM,ADMIN01,12.12.2026 21:00:00"), K::Admin},
        {rs::WaitGpsTp, captured("PKVX,RES,GPSTP,1,3"), K::GpsTamper},
        {rs::WaitGeof, captured("PKVX,RES,GEOF,0600,1"), K::Geofence},
        {rs::WaitTrack, captured("PKVX,RES,TRACK,0"), K::Track},
        {rs::WaitMCS, captured("PKVX,RES,MCS,1A2B,0000,FFFF,0001,0002,0003"), K::MapChecksums},
        {rs::WaitTPG, captured("PKVX,RES,TPG,0000012"), K::TrackPage},
        {rs::WaitRef, captured("PKVX,RES,REF,0000"), K::MapReference},
        {rs::WaitFreq, captured("PKVX,RES,FREQ,2087,2088,A"), K::Frequency},
        {rs::WaitVSD, captured("AIVSD,030,,,HOME@@@@@@@@@@@@@@@@,,,,,"), K::VoyageData},
        {rs::WaitMapAck, captured("PKVX,RES,MAP,ACK"), K::MapAck},
        {rs::WaitCS, captured("PKVX,RES,CS,1"), K::CarrierSense},
        {rs::WaitDSC, captured("PKVX,RES,DSC,1"), K::Dsc},
        {rs::WaitBTM, captured("PKVX,RES,BTM,1"), K::Bluetooth},
        {rs::WaitMsg27, captured("PKVX,RES,MSG27,1"), K::Msg27},
        {rs::WaitMarPin, captured("PKVX,RES,MARPIN,1,005,030,2087,2088"), K::MarPin},
        {rs::WaitHFPWR, captured("PKVX,RES,HFPWR,1"), K::TxPower},
        {rs::WaitSatSetup, captured("PKVX,RES,SATSETUP,0000,1"), K::SatSetup},
        {rs::WaitSatNumber, captured("PKVX,RES,SATNUMBER,49156012345"), K::SatNumber},
        {rs::WaitSatExpand, captured("PKVX,RES,SATEXPAND,12"), K::SatExpand},
        {rs::WaitDevice, captured("PKVX,RES,DEVICE,0"), K::DeviceType},
    };
}

// Records start's interval in ms_ and its running state in active; pause does nothing. The test
// sets and reads both fields directly to see whether the sequencer armed the timer.
class FakeTimer : public ISequencerTimer
{
public:
    void start(int ms) override
    {
        active = true;
        ms_ = ms;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    int interval() const override { return ms_; }
    void pause(int) override {}

    bool active = false;
    int ms_ = 0;
};

// Discards every sentence and event, so the sequencer runs without any output.
class NullHost : public ISequencerHost
{
public:
    void sendNMEA(const QString &) override {}
    void armed(int) override {}
    void exchangeEnded(const ExchangeOutcome &) override {}
};

} // namespace

class TestRecognition : public QObject
{
    Q_OBJECT

private slots:
    // Counts must be equal, and every row's status and kind pair must appear among the samples, so
    // a new table row fails here until a sample is added for it.
    void everyRowHasASample()
    {
        const QList<Sample> all = samples();
        QCOMPARE(qsizetype(all.size()), qsizetype(recognitionTable().size()));
        for (const RecognitionRow &row : recognitionTable()) {
            const bool found = std::any_of(
                all.begin(), all.end(), [&](const Sample &s) { return s.status == row.status && s.kind == row.kind; });
            QVERIFY2(found, qPrintable(QString::number(row.status)));
        }
    }

    void acceptedOnlyUnderItsStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        // Row names use the first 16 characters of the text.
        for (const Sample &s : samples())
            QTest::addRow("%d %s", s.status, qPrintable(s.text.left(16))) << int(s.status) << s.text << int(s.kind);
    }

    void acceptedOnlyUnderItsStatus()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(int, kind);
        const RecognitionRow *row = recogniseResponse(quint8(status), text);
        QVERIFY(row);
        QCOMPARE(int(row->kind), kind);
        // Tries every other status from 0 to 63; statuses from 64 up are not checked.
        for (int other = 0; other < 64; ++other) {
            if (other == status)
                continue;
            const RecognitionRow *wrong = recogniseResponse(quint8(other), text);
            // Every PKVX sentence is also a sign of life during the handshake.
            if (other == rs::Handshake && text.startsWith("PKVX,")) {
                QVERIFY(wrong);
                QCOMPARE(wrong->kind, ResponseKind::Handshake);
            } else {
                QVERIFY2(!wrong, qPrintable(QStringLiteral("also under %1").arg(other)));
            }
        }
    }

    // A text one character shorter than position + keyword never matches;
    // exactly that long it does.
    void shortTextNeverMatches_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        for (const Sample &s : samples())
            QTest::addRow("%d", s.status) << int(s.status) << s.text;
    }

    // needed ends as the row's position plus the size of the last listed keyword found at that
    // position; the prefix of exactly that length must still match.
    void shortTextNeverMatches()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        const RecognitionRow *row = recogniseResponse(quint8(status), text);
        QVERIFY(row);
        qsizetype needed = 0;
        for (QLatin1String keyword : row->keywords)
            if (text.mid(row->position, keyword.size()) == keyword)
                needed = row->position + keyword.size();
        // Zero would mean no keyword of the row sits at its position in the sample.
        QVERIFY(needed > 0);
        QVERIFY(recogniseResponse(quint8(status), text.left(needed)));
        QVERIFY(!recogniseResponse(quint8(status), text.left(needed - 1)));
        // Empty text is never recognised, whatever the status.
        QVERIFY(!recogniseResponse(quint8(status), QString()));
    }

    // Cases that share text: CS against HFPWR, and ACK against MAP,ACK. BOO,DEV must follow
    // "PKVX," directly, without RES. Under WaitAccu the field after "PKVX," is not checked, while
    // WaitCS requires RES. The handshake accepts AITXT and AIALR but not "PKVX" without its comma
    // or another talker. Matching is case-sensitive.
    void keywordPositions_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("CS under CS") << int(rs::WaitCS) << "PKVX,RES,CS,1" << true;
        QTest::newRow("CS under HFPWR") << int(rs::WaitHFPWR) << "PKVX,RES,CS,1" << false;
        QTest::newRow("HFPWR under HFPWR") << int(rs::WaitHFPWR) << "PKVX,RES,HFPWR,1" << true;
        QTest::newRow("HFPWR under CS") << int(rs::WaitCS) << "PKVX,RES,HFPWR,1" << false;
        QTest::newRow("CS needs RES") << int(rs::WaitCS) << "PKVX,XYZ,CS,1" << false;
        QTest::newRow("BOO,DEV greeting") << int(rs::WaitBooDev) << "PKVX,BOO,DEV,01,R210" << true;
        QTest::newRow("RES,BOO,DEV refused") << int(rs::WaitBooDev) << "PKVX,RES,BOO,DEV,01,R210" << false;
        QTest::newRow("ACK under 28") << int(rs::WaitAck) << "PKVX,RES,ACK*3C" << true;
        QTest::newRow("MAP,ACK under 28") << int(rs::WaitAck) << "PKVX,RES,MAP,ACK*2C" << false;
        QTest::newRow("ACK under 26") << int(rs::WaitMapAck) << "PKVX,RES,ACK*3C" << false;
        QTest::newRow("MAP,ACK under 26") << int(rs::WaitMapAck) << "PKVX,RES,MAP,ACK*2C" << true;
        QTest::newRow("position 9 ignores 5..7") << int(rs::WaitAccu) << "PKVX,XYZ,ACCU,0" << true;
        QTest::newRow("keyword shifted") << int(rs::WaitGeof) << "PKVX,RES, GEOF,0600,1" << false;
        QTest::newRow("AITXT sign of life") << int(rs::Handshake) << "AITXT,01,01,91,FREQ*hh" << true;
        QTest::newRow("AIALR sign of life") << int(rs::Handshake) << "AIALR,000000.00,001,A,V,AIS" << true;
        QTest::newRow("PKVX without comma") << int(rs::Handshake) << "PKVXRES" << false;
        QTest::newRow("other talker") << int(rs::Handshake) << "GPGGA,1" << false;
        QTest::newRow("lower case") << int(rs::WaitGeof) << "PKVX,RES,geof,0600,1" << false;
    }

    void keywordPositions()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(recogniseResponse(quint8(status), text) != nullptr, accepted);
    }

    // armedMs of -1 means the timer was never armed, because the slot stores -1 in ms_ before
    // dispatching.
    void dispatcherReportsOnlyParsedAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("recognised");
        QTest::addColumn<int>("statusAfter");
        QTest::addColumn<int>("armedMs");
        // A parsed answer moves the status to Answered and arms the timer with the row's arm
        // value: 1 ms here and for the handshake, 100 ms for battery, device type and both map
        // answers.
        QTest::newRow("geofence") << int(rs::WaitGeof) << captured("PKVX,RES,GEOF,0600,1") << true << int(rs::Answered)
                                  << 1;
        // Recognised but not parsed: the status stays WaitGeof and the timer keeps -1, as with the
        // missing last field below.
        QTest::newRow("geofence bad radius")
            << int(rs::WaitGeof) << captured("PKVX,RES,GEOF,06X0,1") << true << int(rs::WaitGeof) << -1;
        QTest::newRow("geofence too short")
            << int(rs::WaitGeof) << "PKVX,RES,GEOF,0600" << true << int(rs::WaitGeof) << -1;
        QTest::newRow("battery") << int(rs::WaitAccu)
                                 << captured("PKVX,RES,ACCU,0000000870,0000001000,0000000000,0000000000,368") << true
                                 << int(rs::Answered) << 100;
        // A zero capacity field makes the battery answer fail to parse.
        QTest::newRow("battery empty capacity")
            << int(rs::WaitAccu) << captured("PKVX,RES,ACCU,0000000870,0000000000,0000000000,0000000000,368") << true
            << int(rs::WaitAccu) << -1;
        QTest::newRow("device type") << int(rs::WaitDevice) << captured("PKVX,RES,DEVICE,2") << true
                                     << int(rs::Answered) << 100;
        QTest::newRow("map checksums") << int(rs::WaitMCS) << captured("PKVX,RES,MCS,1A2B,0000,FFFF,0001,0002,0003")
                                       << true << int(rs::Answered) << 100;
        QTest::newRow("map reference") << int(rs::WaitRef)
                                       << captured("PKVX,RES,REF,EF20,0708,F448,0960,EF20,0960,F448,0D98,EF20,0D98,"
                                                   "F448,1068")
                                       << true << int(rs::Answered) << 100;
        // Recognised, yet neither the status changes nor the timer is armed.
        QTest::newRow("track data: the download decides")
            << int(rs::WaitTrack) << captured("PKVX,RES,TRACK,0") << true << int(rs::WaitTrack) << -1;
        QTest::newRow("greeting keeps status")
            << int(rs::WaitBooDev) << captured("PKVX,BOO,DEV,01,R210,HW01,BL1,SW3,2026,SN1") << true
            << int(rs::WaitBooDev) << -1;
        QTest::newRow("handshake") << int(rs::Handshake) << captured("PKVX,RES,ACK") << true << int(rs::Answered) << 1;
        // A PROX sentence while waiting for GEOF is not recognised at all.
        QTest::newRow("unrecognised") << int(rs::WaitGeof) << captured("PKVX,RES,PROX,0300") << false
                                      << int(rs::WaitGeof) << -1;
    }

    void dispatcherReportsOnlyParsedAnswers()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(bool, recognised);
        QFETCH(int, statusAfter);
        QFETCH(int, armedMs);
        FakeTimer timer;
        NullHost host;
        ExchangeSequencer seq(timer, host);
        seq.expect(quint8(status));
        // Overwrites whatever expect did to the timer, so an ms_ other than -1 afterwards can only
        // come from reportRecognised.
        timer.active = true;
        timer.ms_ = -1;
        const DispatchResult result = dispatchResponse(seq.status(), text);
        QCOMPARE(result.recognised(), recognised);
        // Only a parsed result reaches the sequencer; a merely recognised one leaves it untouched.
        if (result.parsed())
            seq.reportRecognised(result.row->arm);
        QCOMPARE(int(seq.status()), statusAfter);
        QCOMPARE(timer.ms_, armedMs);
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_recognition, TestRecognition)
#include "tst_recognition.moc"
