/*
 * Runs the write and read-out exchanges against a scripted device on a virtual millisecond clock.
 * ScriptedDevice is the host of every interface the sequencer, dispatcher and both sequences call.
 * sendNMEA logs each command with its time and queues a scripted answer 5 ms later, and run()
 * advances the clock and feeds due answers to the dispatcher. Each test fills silentFor, down or
 * the record before seq.start, runs the clock, then checks the commands sent, the messages shown
 * and the control states.
 */
#include "support/FakeSequencerTimer.h"

#include "device/ResponseDispatcher.h"
#include "exchange/CommandList.h"
#include "exchange/ReadOutSequence.h"
#include "exchange/WriteSequence.h"
#include "main/StagedRecord.h"

#include <QSet>
#include <QTest>

namespace {

// A scripted device on the virtual clock: answers arrive a few
// milliseconds after the command, as on the line.
class ScriptedDevice : public ISequencerHost, public IResponseSink, public IWriteHost, public IReadOutHost
{
public:
    // seq must be built before dispatcher, which takes it by reference; the declaration order of
    // timer, seq and dispatcher below gives that order.
    ScriptedDevice() : seq(timer, *this), dispatcher(seq, *this)
    {
        seq.addExchange(std::make_shared<ReadOutSequence>(*this));
        seq.addExchange(std::make_shared<WriteSequence>(*this));
        record = defaultRecord();
        record.AdminEnabled = true;
        inputs.adminMode = true;
        inputs.adminId = QStringLiteral("USER");
        inputs.progDate = QStringLiteral("12.12.26 10:00:00");
    }

    // The answer the device gives to a command, or nothing.
    QString answerTo(const QString &body) const
    {
        // A keyword is matched as a substring anywhere in the body, so "PKVX" silences every PKVX
        // command and "SATEXPAND" silences "PKVX,GET,SATEXPAND,".
        for (const QString &keyword : silentFor)
            if (body.contains(keyword))
                return {};
        if (body.startsWith(QLatin1String("PKVX,SET,REF")))
            return QStringLiteral("PKVX,RES,MAP,ACK");
        if (body.startsWith(QLatin1String("PKVX,SET")) || body.startsWith(QLatin1String("PKVX,VEND"))
            || body.startsWith(QLatin1String("PKVX,HIST")) || body.startsWith(QLatin1String("AISSD"))
            || body.startsWith(QLatin1String("AIVSD")))
            return QStringLiteral("PKVX,RES,ACK");
        if (body == QLatin1String("AIAIQ,SSD"))
            return QStringLiteral("AISSD,@@@@@@@,@@@@@@@@@@@@@@@@@@@@,000,000,00,00,0,AI");
        if (body == QLatin1String("DUAIQ,VSD"))
            return QStringLiteral("AIVSD,90,,,@@@@@@@@@@@@@@@@@@@@,,,,,");
        if (body.startsWith(QLatin1String("PKVX,GET,"))) {
            // "PKVX,GET," is nine characters long. "PKVX,GET,SATEXPAND," becomes "SATEXPAND" once
            // its trailing comma is chopped, giving "PKVX,RES,SATEXPAND,0".
            QString keyword = body.mid(9);
            if (keyword.endsWith(QLatin1Char(',')))
                keyword.chop(1);
            return QStringLiteral("PKVX,RES,") + keyword + QStringLiteral(",0");
        }
        return {};
    }

    // Runs the virtual clock for `ms`, delivering answers when due.
    void run(qint64 ms)
    {
        const qint64 end = timer.now() + ms;
        while (timer.now() < end) {
            // i only advances when nothing is removed, so the answer that slides into slot i after
            // a removeAt is still checked in the same millisecond.
            for (qsizetype i = 0; i < pending.size();) {
                if (pending[i].first <= timer.now()) {
                    const QString text = pending[i].second;
                    pending.removeAt(i);
                    // Each answer gets a "*00" suffix and a carriage return, so it reaches the
                    // dispatcher as a whole line.
                    dispatcher.dispatch(text + QStringLiteral("*00\r"));
                } else {
                    ++i;
                }
            }
            // Due answers are handed over before the clock moves on, so an answer queued at t is
            // delivered in the iteration where now() reaches t + 5.
            timer.advance(1);
        }
    }

    void sendNMEA(const QString &body) override
    {
        sent << body;
        sentAt << timer.now();
        const QString answer = answerTo(body);
        if (!answer.isEmpty())
            pending.append({timer.now() + 5, answer});
    }
    void showProgress(bool, int) override {}
    void setBusyCursor(bool) override {}
    void showError(const QString &m) override { messages << QStringLiteral("Error: ") + m; }
    void showInformation(const QString &m) override { messages << QStringLiteral("Information: ") + m; }

    // Every kind is accepted, so no answer from this device counts as refused.
    bool applyResponse(ResponseKind kind, const QString &) override
    {
        // The map checksum, track page and map reference parsers report
        // their answer themselves.
        if (kind == ResponseKind::MapChecksums || kind == ResponseKind::TrackPage
            || kind == ResponseKind::MapReference)
            seq.reportAnswer(100);
        return true;
    }

    TDeviceData &writtenRecord() override { return record; }
    WriteInputs writeInputs() override { return inputs; }
    // acknowledgedWriteIsVerified checks both effects, and skippedTamperWhenNotEnabled checks that
    // the label stays hidden when AdminEnabled starts false.
    void tamperAcknowledged() override
    {
        record.AdminEnabled = false;
        bracketLabelShown = true;
    }

    void updateIndicators(const QStringList &names) override { updated += names; }
    // Names placed in down make the read-back compare as different; differenceFailsTheVerdict uses
    // this.
    bool isIndicatorDown(const QString &name) const override { return down.contains(name); }
    void setControlsVisible(const QStringList &controls, bool visible) override
    {
        for (const QString &c : controls)
            visibility[c] = visible;
    }

    QStringList sentSince(qsizetype first) const { return sent.mid(first); }

    FakeSequencerTimer timer;
    ExchangeSequencer seq;
    ResponseDispatcher dispatcher;
    TDeviceData record;
    WriteInputs inputs;
    // Pairs of due time in ms and answer text, in the order they were sent.
    QList<QPair<qint64, QString>> pending;
    QStringList sent;
    // Parallel to sent: sentAt[i] is the clock time when sent[i] went out, which is how the tests
    // measure retry spacing.
    QList<qint64> sentAt;
    QStringList messages;
    QStringList updated;
    QSet<QString> down;
    QStringList silentFor;
    // The last visibility set for each control; controls never touched have no entry.
    QHash<QString, bool> visibility;
    bool bracketLabelShown = false;
};

// The read-out's queries in the order the tests expect them after each "PKVX,HIST,n". The entries
// with a trailing comma are sent that way.
const QStringList kReadOutQueries = {
    "AIAIQ,SSD",        "DUAIQ,VSD",          "PKVX,GET,TAMPER",      "PKVX,GET,ACCU",   "PKVX,GET,SECURE",
    "PKVX,GET,PROX",    "PKVX,GET,GEOF",      "PKVX,GET,RR",          "PKVX,GET,GPSTP",  "PKVX,GET,FREQ",
    "PKVX,GET,DEVICE",  "PKVX,GET,MCS",       "PKVX,GET,TPG",         "PKVX,GET,REF",    "PKVX,GET,ADM",
    "PKVX,GET,CS",      "PKVX,GET,HFPWR",     "PKVX,GET,DSC",         "PKVX,GET,BTM",    "PKVX,GET,SATSETUP",
    "PKVX,GET,SATEXPAND,", "PKVX,GET,SATNUMBER,", "PKVX,GET,MSG27",   "PKVX,GET,MARPIN", "PKVX,GET,MMSI",
};

} // namespace

class TestWriteReadOut : public QObject
{
    Q_OBJECT

private slots:
    void acknowledgedWriteIsVerified();
    void differenceFailsTheVerdict();
    void silentDeviceGivesUpAtSsd();
    void lockedIdentityStopsBeforeAdm();
    void deviceWithoutSatelliteHidesGroups();
    void historyReadWalksThreeEntries();
    void deviceIgnoringHistContinues();
    void skippedTamperWhenNotEnabled();
    void trackUploadLines_data();
    void trackUploadLines();
    void commandListSendsEachAndReportsProgress();
};

// A fully acknowledged write sends steps 101 to 127, then "PKVX,HIST,0" and one full read-out. It
// shows one success message, clears the admin flag through tamperAcknowledged, and ends with
// ExchangeStep 0 and status Finished.
void TestWriteReadOut::acknowledgedWriteIsVerified()
{
    ScriptedDevice dev;
    dev.seq.start(WriteSequence::kFirstStep, 100);
    dev.run(20000);

    QStringList expected;
    for (int step = 101; step <= 127; ++step)
        expected << WriteSequence::commandFor(step, defaultRecord(), dev.inputs);
    expected << QStringLiteral("PKVX,HIST,0") << kReadOutQueries;
    QCOMPARE(dev.sent, expected);
    QCOMPARE(dev.messages, QStringList{QStringLiteral("Information: Programming was successful")});
    QVERIFY(dev.bracketLabelShown);
    QVERIFY(!dev.record.AdminEnabled);
    QVERIFY(dev.seq.VerifyAfterWrite);
    QVERIFY(dev.updated.contains(QStringLiteral("SpeedButton_ID")));
    QVERIFY(dev.updated.contains(QStringLiteral("SpeedButton_Freq2")));
    QCOMPARE(dev.seq.ExchangeStep, 0);
    QCOMPARE(dev.seq.ResponseStatus, quint8(rs::Finished));
}

// A single differing indicator is enough to turn the result into an error.
void TestWriteReadOut::differenceFailsTheVerdict()
{
    ScriptedDevice dev;
    dev.down.insert(QStringLiteral("SpeedButton_Geof"));
    dev.seq.start(WriteSequence::kFirstStep, 100);
    dev.run(20000);
    QCOMPARE(dev.messages, QStringList{QStringLiteral("Error: Programming failed!\n\rYou cannot change MMSI. Send "
                                                      "unit back to your distributor for programming MMSI!")});

    // The reporting-rate indicator does not take part in the verdict.
    ScriptedDevice other;
    other.down.insert(QStringLiteral("SpeedButton_RR"));
    other.seq.start(WriteSequence::kFirstStep, 100);
    other.run(20000);
    QCOMPARE(other.messages, QStringList{QStringLiteral("Information: Programming was successful")});
}

// With everything silent, "PKVX,VEND,X" goes out three times and the sequence still moves on. The
// SSD write then also goes out three times, after which it stops with one error.
void TestWriteReadOut::silentDeviceGivesUpAtSsd()
{
    ScriptedDevice dev;
    dev.silentFor = {QStringLiteral("PKVX"), QStringLiteral("AISSD")};
    dev.seq.start(WriteSequence::kFirstStep, 100);
    dev.run(5000);
    const QStringList vendX(3, QStringLiteral("PKVX,VEND,X"));
    const QStringList ssd(3, QStringLiteral("AISSD,,,0,0,0,0,0,AI"));
    QCOMPARE(dev.sent, vendX + ssd);
    // Retries for an unanswered command are 200 ms apart on the virtual clock.
    QCOMPARE(dev.sentAt[1] - dev.sentAt[0], 200); // 200 ms apart
    QCOMPARE(dev.messages,
             QStringList{QStringLiteral("Error: No SSD response from KORVEX (R210/215).\r\nTry to connect again.")});
}

// When the IMO write gets no answer, it is tried three times and the write stops there, before any
// ADM command.
void TestWriteReadOut::lockedIdentityStopsBeforeAdm()
{
    ScriptedDevice dev;
    dev.silentFor = {QStringLiteral("PKVX,SET,IMO")};
    dev.seq.start(WriteSequence::kFirstStep, 100);
    dev.run(10000);
    QCOMPARE(dev.sent.last(), QStringLiteral("PKVX,SET,IMO,000000000,887210001"));
    QCOMPARE(dev.sent.count(QStringLiteral("PKVX,SET,IMO,000000000,887210001")), 3);
    QVERIFY(!dev.sent.join(QLatin1Char('|')).contains(QStringLiteral("PKVX,SET,ADM")));
    QCOMPARE(dev.messages, QStringList{QStringLiteral("Error: You cannot change MMSI. Send unit back to your "
                                                      "distributor for programming MMSI!")});
}

// A device that never answers the three satellite queries gets each one three times, 300 ms apart.
// The read-out then hides the satellite groups and still runs on to MMSI.
void TestWriteReadOut::deviceWithoutSatelliteHidesGroups()
{
    ScriptedDevice dev;
    dev.silentFor = {QStringLiteral("SATSETUP"), QStringLiteral("SATEXPAND"), QStringLiteral("SATNUMBER")};
    dev.seq.start(ReadOutSequence::kFirstStep, 100);
    dev.run(10000);
    QCOMPARE(dev.sent.count(QStringLiteral("PKVX,GET,SATSETUP")), 3);
    QCOMPARE(dev.sent.count(QStringLiteral("PKVX,GET,SATEXPAND,")), 3);
    QCOMPARE(dev.sent.count(QStringLiteral("PKVX,GET,SATNUMBER,")), 3);
    const qsizetype first = dev.sent.indexOf(QStringLiteral("PKVX,GET,SATSETUP"));
    QCOMPARE(dev.sentAt[first + 1] - dev.sentAt[first], 300);
    // The default of true means a group that was never set would fail here; only an explicit false
    // passes.
    QCOMPARE(dev.visibility.value(QStringLiteral("GroupBox_Satellite"), true), false);
    QCOMPARE(dev.visibility.value(QStringLiteral("GroupBox_Sat_Hali"), true), false);
    QCOMPARE(dev.visibility.value(QStringLiteral("GroupBox_Thuraya"), true), false);
    // The default of false means Msg27 passes only if it was explicitly shown.
    QCOMPARE(dev.visibility.value(QStringLiteral("CheckBox_Msg27"), false), true); // answered: shown
    QCOMPARE(dev.sent.last(), QStringLiteral("PKVX,GET,MMSI"));
    QVERIFY(dev.messages.isEmpty());
    QVERIFY(dev.updated.isEmpty()); // a plain read sets no indicator
}

// Starting with HistIndex 2 gives one HIST command and one full read-out for each of entries 2, 1
// and 0, in that order.
void TestWriteReadOut::historyReadWalksThreeEntries()
{
    ScriptedDevice dev;
    dev.seq.HistIndex = 2;
    dev.seq.start(ReadOutSequence::kFirstStep, 100);
    dev.run(20000);
    QStringList expected;
    for (int entry : {2, 1, 0})
        expected << QStringLiteral("PKVX,HIST,%1").arg(entry) << kReadOutQueries;
    QCOMPARE(dev.sent, expected);
    QCOMPARE(dev.seq.ExchangeStep, 0);
}

// When HIST goes unanswered, it is tried three times 200 ms apart. Exactly one read-out follows,
// with no further HIST commands.
void TestWriteReadOut::deviceIgnoringHistContinues()
{
    ScriptedDevice dev;
    dev.silentFor = {QStringLiteral("PKVX,HIST")};
    dev.seq.HistIndex = 2;
    dev.seq.start(ReadOutSequence::kFirstStep, 100);
    dev.run(20000);
    QCOMPARE(dev.sent.mid(0, 3), QStringList(3, QStringLiteral("PKVX,HIST,2")));
    QCOMPARE(dev.sentAt[1] - dev.sentAt[0], 200);
    QCOMPARE(dev.sent.mid(3), kReadOutQueries); // one read, entry 0
}

// With AdminEnabled false at the start, the write sends no SET,TAMPER command and
// tamperAcknowledged is never called.
void TestWriteReadOut::skippedTamperWhenNotEnabled()
{
    ScriptedDevice dev;
    dev.record.AdminEnabled = false;
    dev.seq.start(WriteSequence::kFirstStep, 100);
    dev.run(20000);
    QVERIFY(!dev.sent.join(QLatin1Char('|')).contains(QStringLiteral("SET,TAMPER")));
    QVERIFY(!dev.bracketLabelShown);
}

// The same rows as tst_track_upload's trackUploadLines_data, run here as well.
void TestWriteReadOut::trackUploadLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("gldLines");
    QTest::newRow("9 parts, two pairs") << "$PKVX,RES,TRACK,1,00AB12,00CD34,00EF56,001122*4F"
                                       << QStringList{"PKVX,SET,TRACK,1,0x00AB12,0x00CD34",
                                                      "PKVX,SET,TRACK,1,0x00EF56,0x001122"}
                                       << 4;
    QTest::newRow("7 parts with blanks") << "A, B, C, D, 11, 22, E"
                                         << QStringList{"PKVX,SET,TRACK,1,0x11,0x22"} << 2;
    QTest::newRow("8 parts, none") << "A,B,C,D,1,2,3,4" << QStringList{} << 0;
    QTest::newRow("empty parts not counted") << "A,,B,C,D,1,2,E" << QStringList{"PKVX,SET,TRACK,1,0x1,0x2"} << 2;
    QTest::newRow("quoted comma not split") << "A,\"B,C\",D,E,1,2,F,G" << QStringList{} << 0;
}

void TestWriteReadOut::trackUploadLines()
{
    QFETCH(QString, line);
    QFETCH(QStringList, commands);
    QFETCH(int, gldLines);
    const auto result = trackupload::fromLines({line});
    QCOMPARE(result.commands, commands);
    QCOMPARE(result.gldLines.size(), gldLines);
    if (gldLines > 0)
        QCOMPARE(result.gldLines.first(), QStringLiteral("    LONG( ") + commands.first().section(',', 4, 4)
                                              + QStringLiteral(");"));
}

// A CommandListSequence added to the sequencer next to the other two sends each command once, in
// order. Its callback receives two values for three commands, 50 and then 100, before the
// sequencer returns to step 0.
void TestWriteReadOut::commandListSendsEachAndReportsProgress()
{
    ScriptedDevice dev;
    const QStringList commands = {"PKVX,SET,TRACK,1,0x1,0x2", "PKVX,SET,TRACK,1,0x3,0x4", "PKVX,SET,TRACK,1,0x5,0x6"};
    QList<int> progress;
    dev.seq.addExchange(std::make_shared<CommandListSequence>(commands, [&](int p) { progress << p; }));
    dev.seq.start(CommandListSequence::kStep, 100);
    dev.run(5000);
    QCOMPARE(dev.sent, commands);
    QCOMPARE(progress, (QList<int>{50, 100}));
    QCOMPARE(dev.seq.ExchangeStep, 0);
}

QTEST_GUILESS_MAIN(TestWriteReadOut)
#include "tst_write_readout.moc"
