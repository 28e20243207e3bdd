// The bootloader run on a hand-driven timer against a recording line: the
// timing of the entry, the frames, the notices, the verdict after the last
// block and every way a run ends.

#include "BootloaderRig.h"
#include "support/FakeSequencerTimer.h"
#include "support/TestCase.h"

#include "firmware/BootloaderNotice.h"

#include <QTest>

using namespace fwtest;

namespace {

// One write the run made to the fake line, stamped with the fake timer's time; `sentence` tells
// whether `body` or `bytes` holds what was written, and the other member stays empty.
struct Write
{
    // The fake timer's now() at the moment of the write, so the entry schedule can be checked: for
    // an update run, VEND,W at 0, SET,RESET at 1000 and BOO,KVbootload at 2000.
    qint64 at = 0;
    // True for writeSentence, false for writeRaw; sentences() and raws() split the one ordered
    // list on this flag.
    bool sentence = false;
    QString body;     // a sentence's body
    QByteArray bytes; // a raw write
};

// Stands in for the serial line: it records every write in order while `open` is set, and mirrors
// the run's bootloader flag in `active`, so each test can check what went out, when, and whether
// the run released the line.
class FakeBootLine : public IBootloaderLine
{
public:
    // Keeps a reference to the fake timer, which therefore has to outlive the line; RunRig
    // declares the timer first for that reason.
    explicit FakeBootLine(FakeSequencerTimer &timer) : timer(timer) {}

    bool isOpen() const override { return open; }
    void writeSentence(const QString &body) override
    {
        // A closed line drops the write without recording it, so comparisons of writes.size()
        // count only what reached an open line.
        if (open)
            writes.push_back({timer.now(), true, body, {}});
    }
    // Raw frames such as "DataStart" + IV or "DataNext" + block are recorded the same way, under
    // the same open check.
    void writeRaw(const QByteArray &bytes) override
    {
        if (open)
            writes.push_back({timer.now(), false, {}, bytes});
    }
    // Tests expect this to go true when a run starts and false after every way a run ends or is
    // refused.
    void setBootloaderActive(bool a) override { active = a; }

    // Bodies of the sentence writes in the order sent; raw frames are skipped.
    QStringList sentences() const
    {
        QStringList out;
        for (const Write &w : writes)
            if (w.sentence)
                out.append(w.body);
        return out;
    }
    // Raw frames in the order sent, e.g. {"DataStart" + iv, "DataNext" + first block, ...}.
    QList<QByteArray> raws() const
    {
        QList<QByteArray> out;
        for (const Write &w : writes)
            if (!w.sentence)
                out.append(w.bytes);
        return out;
    }

    FakeSequencerTimer &timer;
    // Starts true so a run can write at once; tests set it false to get LineClosed, to simulate a
    // lost port, or to hold the ticks back.
    bool open = true;
    // Set only through setBootloaderActive; tests also set it by hand to see whether updateEnded
    // or readConfiguration clears it.
    bool active = false;
    std::vector<Write> writes;
};

// Bodies of the bootloader's notices; RunRig::say wraps them with notice(), which adds the
// computed checksum and the trailing CR.
const QString kInit = QStringLiteral("PKVX,BOO,Initialized");
const QString kNext = QStringLiteral("PKVX,BOO,Next");
const QString kRepeat = QStringLiteral("PKVX,BOO,Repeat");
const QString kError = QStringLiteral("PKVX,BOO,Error");
const QString kRestarting = QStringLiteral("PKVX,BOO,Restarting");

// A set of configuration record fields that startConfiguration accepts; refusedRecordSendsNothing
// alters one of them to get a refusal.
ConfigRecordInput recordInput()
{
    return {QStringLiteral("7"), QStringLiteral("ABCDEFGHI"), QStringLiteral("X123"), QStringLiteral("010203")};
}

// Member order matters: the timer is built before the line and the run, which both hold references
// to it, and the run is given timer.now() as its clock, so all times the run sees are the fake
// times the tests advance.
struct RunRig
{
    FakeSequencerTimer timer;
    FakeBootLine line{timer};
    RecordingHost host;
    UpdateFiles files;
    // The lambda captures `this` and reads the timer member, so the run's notion of now is exactly
    // timer.now(); remainingTime relies on this to predict exact millisecond values.
    BootloaderRun run{timer, line, host, [this] { return timer.now(); }};

    // 32 bytes with seed 1; UpdateFiles::write places them right after the header, and the run
    // sends them as the "DataStart" frame.
    QByteArray iv = pattern(32, 1);
    // Empty until startUpdate fills it; comparisons of "DataNext" frames slice this buffer.
    QByteArray image;

    // Starts an update of iv + `imageBytes`.
    void startUpdate(qsizetype imageBytes)
    {
        // Seed 2 makes the image bytes differ from the IV bytes (seed 1), so a frame carrying the
        // wrong part would not compare equal.
        image = pattern(imageBytes, 2);
        // A failed QCOMPARE returns only from this helper; the test goes on but is already marked
        // failed.
        QCOMPARE(run.startUpdate(files.write(QStringLiteral("u.kvx"), iv, image)), BootloaderRun::StartResult::Started);
    }

    // Through the entry up to the IV and header on the line.
    void enter()
    {
        // The entry sentences go out at 0, 1000 and 2000 ms; 2100 is one 100 ms tick past the
        // last, with the run waiting for the greeting.
        timer.advance(2100);
        say(kInit);
        // One tick after "Initialized" puts "DataStart" + IV on the line.
        timer.advance(100);
    }

    // Starts, enters and has every block taken until the last is out.
    void sendAll(qsizetype imageBytes)
    {
        startUpdate(imageBytes);
        enter();
        // Each "Next" plus one tick sends the next block; once the last block is out the state
        // becomes Finish and the loop stops. For an empty image one empty "DataNext" goes out
        // before that.
        while (run.state() == BootloaderRun::WaitBlockAnswer) {
            say(kNext);
            timer.advance(100);
        }
    }

    // Hands the run a notice shaped as the capture delivers it: no leading '$', checksum, then CR.
    void say(const QString &body) { run.evaluateNotice(notice(body)); }

    bool sawMessage(const QString &text) const { return host.messageTexts().contains(text); }
};

} // namespace

class TestBootloaderRun : public QObject
{
    Q_OBJECT

private slots:
    // Which strings recogniseNotice accepts: the CR is optional, a wrong or missing checksum
    // rejects Next, Initialized and Restarting but not Repeat, Error may carry extra fields, and
    // case, a longer word or a leading '$' reject.
    void noticeRecognition_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // The column holds int, so the enum is converted to match.
        const auto n = [](BootloaderNotice v) { return int(v); };
        QTest::newRow("initialized") << notice(kInit) << n(BootloaderNotice::Initialized);
        QTest::newRow("next") << notice(kNext) << n(BootloaderNotice::Next);
        QTest::newRow("repeat") << notice(kRepeat) << n(BootloaderNotice::Repeat);
        QTest::newRow("error") << notice(kError) << n(BootloaderNotice::Error);
        QTest::newRow("restarting") << notice(kRestarting) << n(BootloaderNotice::Restarting);
        // framed() without its '$' and with no CR still counts.
        QTest::newRow("next without CR") << framed(kNext).mid(1) << n(BootloaderNotice::Next);
        // Rows named for a wrong checksum carry "*00" in place of the value notice() would
        // compute.
        QTest::newRow("next, wrong checksum") << "PKVX,BOO,Next*00\r" << n(BootloaderNotice::None);
        QTest::newRow("next without checksum") << "PKVX,BOO,Next\r" << n(BootloaderNotice::None);
        QTest::newRow("longer word than next") << notice(QStringLiteral("PKVX,BOO,NextX")) << n(BootloaderNotice::None);
        QTest::newRow("initialized, wrong checksum") << "PKVX,BOO,Initialized*00\r" << n(BootloaderNotice::None);
        QTest::newRow("restarting, wrong checksum") << "PKVX,BOO,Restarting*00\r" << n(BootloaderNotice::None);
        // Repeat is recognised by its body alone; the checksum after it is not checked.
        QTest::newRow("repeat needs no checksum") << "PKVX,BOO,Repeat*00\r" << n(BootloaderNotice::Repeat);
        QTest::newRow("error with more fields")
            << notice(QStringLiteral("PKVX,BOO,Error,17")) << n(BootloaderNotice::Error);
        // A bootloader greeting line in the same PKVX,BOO family is not one of the notices.
        QTest::newRow("greeting") << notice(QStringLiteral("PKVX,BOO,DEV,01,PN:R210")) << n(BootloaderNotice::None);
        QTest::newRow("lower case") << "pkvx,boo,repeat\r" << n(BootloaderNotice::None);
        // A leading '$', as framed() produces, is not how the capture delivers a notice and is
        // rejected.
        QTest::newRow("with dollar") << QLatin1Char('$') + notice(kRepeat) << n(BootloaderNotice::None);
    }

    void noticeRecognition()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(int(recogniseNotice(text)), expected);
    }

    // 32 + 3104 bytes: IV and header, two full blocks, "Transmission
    // finished", then the device's "Restarting" and the end at the next tick.
    void updateOfTwoFullBlocks()
    {
        RunRig r;
        r.startUpdate(3104);
        // The bootloader flag is set as soon as the run starts, before the first tick.
        QVERIFY(r.line.active);
        r.timer.advance(2000);
        // By 2000 ms exactly the three entry sentences are out, 1000 ms apart, starting at the
        // call itself.
        QCOMPARE(r.line.writes.size(), std::size_t(3));
        QCOMPARE(r.line.writes[0].at, qint64(0));
        QCOMPARE(r.line.writes[0].body, QStringLiteral("PKVX,VEND,W"));
        QCOMPARE(r.line.writes[1].at, qint64(1000));
        QCOMPARE(r.line.writes[1].body, QStringLiteral("PKVX,SET,RESET"));
        QCOMPARE(r.line.writes[2].at, qint64(2000));
        QCOMPARE(r.line.writes[2].body, QStringLiteral("PKVX,BOO,KVbootload"));
        // After the entry the run ticks every 100 ms.
        QCOMPARE(r.timer.interval(), 100);

        // Without a greeting nothing raw goes out, however many ticks pass short of the timeout.
        r.timer.advance(700);
        QVERIFY(r.line.raws().isEmpty());
        r.say(kInit);
        r.timer.advance(100);
        QCOMPARE(r.line.raws(), QList<QByteArray>{"DataStart" + r.iv});
        r.say(kNext);
        r.timer.advance(100);
        r.say(kNext);
        r.timer.advance(100);
        // 3104 image bytes split into a first block of 1552 and the remaining 1552, each behind
        // "DataNext".
        const QList<QByteArray> frames = {"DataStart" + r.iv, "DataNext" + r.image.left(1552),
                                          "DataNext" + r.image.mid(1552)};
        QCOMPARE(r.line.raws(), frames);
        // After the last block the run waits in Finish for the device's verdict and has not ended
        // yet.
        QCOMPARE(r.run.state(), int(BootloaderRun::Finish));
        QVERIFY(!r.host.ended);

        // "Restarting" shows the success message at once; runEnded follows only at the next tick.
        r.say(kRestarting);
        QCOMPARE(r.host.messages.size(), 1);
        QCOMPARE(r.host.messages[0],
                 (BootloaderMessage{BootloaderMessage::Icon::Information, QStringLiteral("Information"),
                                    QStringLiteral("Update successfully finished.")}));
        r.timer.advance(100);
        QCOMPARE(r.host.ended, std::optional(RunOutcome::UpdateConfirmed));
        QCOMPARE(r.host.endedCount, 1);
        QVERIFY(!r.run.isRunning());
        QVERIFY(!r.timer.isActive());
        QVERIFY(!r.line.active);
        // The device restarted with the update, so closing the window must not send PKVX,VEND,L.
        QVERIFY(!r.run.leaveVendorMode());
        QVERIFY(!r.run.updateFile().isOpen());
        // Three entry sentences and three raw frames; the incoming notices cause no writes.
        QCOMPARE(r.line.writes.size(), std::size_t(6));

        // Outgoing sentences are logged with "-->", in framed form with CRLF; incoming notices are
        // logged without '$' and without CR; "Sending Initstring." follows the first sentence.
        const QStringList log = {
            QStringLiteral("-->") + framed(QStringLiteral("PKVX,VEND,W")) + QStringLiteral("\r\n"),
            QStringLiteral("Sending Initstring."),
            QStringLiteral("-->") + framed(QStringLiteral("PKVX,SET,RESET")) + QStringLiteral("\r\n"),
            QStringLiteral("-->") + framed(QStringLiteral("PKVX,BOO,KVbootload")) + QStringLiteral("\r\n"),
            framed(kInit).mid(1),
            QStringLiteral("Got init sequence."),
            QStringLiteral("--> send IV and header"),
            framed(kNext).mid(1),
            QStringLiteral("--> send data block"),
            framed(kNext).mid(1),
            QStringLiteral("--> send data block"),
            QStringLiteral("Transmission finished"),
            framed(kRestarting).mid(1),
        };
        QCOMPARE(r.host.log, log);

        // Progress: bytes of the binary part, back to 0 at the end.
        QCOMPARE(r.host.progress.front().sent, qint64(0));
        // The last progress report resets sent to 0 once the run has ended.
        QCOMPARE(r.host.progress.back().sent, qint64(0));
        qint64 most = 0;
        for (const TransferProgress &p : r.host.progress) {
            // The total counts the 32 IV bytes with the image, so the bar covers everything after
            // the header.
            QCOMPARE(p.total, qint64(32 + 3104));
            most = qMax(most, p.sent);
        }
        // The highest sent value equals the total: every byte was counted once on its way out.
        QCOMPARE(most, qint64(32 + 3104));
    }

    // Only the "Restarting" after the last block is the device's word that
    // the update is in; before it the bootloader restarted (a brown-out, a
    // watchdog) with the old firmware.
    void restartingBeforeTheLastBlockFails_data()
    {
        // An image of 2 * 1552 + 10 bytes gives three blocks, the last one 10 bytes long.
        QTest::addColumn<int>("blocksTaken"); // of three
        QTest::addColumn<bool>("repeatAsked");
        QTest::newRow("after the IV and header") << 0 << false;
        QTest::newRow("after the first block") << 1 << false;
        QTest::newRow("after the second block") << 2 << false;
        QTest::newRow("while a block is repeated") << 1 << true;
    }

    void restartingBeforeTheLastBlockFails()
    {
        QFETCH(int, blocksTaken);
        QFETCH(bool, repeatAsked);
        RunRig r;
        r.startUpdate(2 * 1552 + 10);
        r.enter();
        for (int i = 0; i < blocksTaken; ++i) {
            r.say(kNext);
            r.timer.advance(100);
        }
        // A Repeat in flight does not turn an early "Restarting" into a success.
        if (repeatAsked)
            r.say(kRepeat);
        r.say(kRestarting);
        // The early restart is reported at the tick after the notice, as RestartedEarly with one
        // error message.
        r.timer.advance(100);
        QCOMPARE(r.host.ended, std::optional(RunOutcome::RestartedEarly));
        QVERIFY(!r.sawMessage(QStringLiteral("Update successfully finished.")));
        QCOMPARE(r.host.messages.size(), 1);
        QCOMPARE(r.host.messages[0].icon, BootloaderMessage::Icon::Error);
        QVERIFY2(r.host.messages[0].text.contains(QStringLiteral("the update did not complete")),
                 qPrintable(r.host.messages[0].text));
        // "Transmission finished" is logged only when the last block goes out, which never
        // happened here.
        QVERIFY(!r.host.log.contains(QStringLiteral("Transmission finished")));
        QVERIFY(!r.run.isRunning());
        QVERIFY(!r.line.active);
        QVERIFY(!r.timer.isActive());
    }

    // A bootloader that goes silent in the middle of the transfer ends the
    // run 10 s after the last frame, not never.
    void silentBootloaderStalls()
    {
        RunRig r;
        // Three full blocks, so the run is still waiting for block answers when the device goes
        // quiet.
        r.startUpdate(3 * 1552);
        r.enter();
        r.say(kNext);
        r.timer.advance(100); // the first block is out
        // The first block went out at the last tick; this stops 200 ms short of the answer timeout
        // from that frame, and the run must still be running.
        r.timer.advance(BootloaderRun::kAnswerTimeoutMs - 200);
        QVERIFY(r.run.isRunning());
        QVERIFY(!r.host.ended);
        // The next 200 ms cross the timeout measured from the last frame, and the run ends as
        // Stalled.
        r.timer.advance(200);
        QCOMPARE(r.host.ended, std::optional(RunOutcome::Stalled));
        QCOMPARE(r.host.messages.size(), 1);
        QCOMPARE(r.host.messages[0],
                 (BootloaderMessage{BootloaderMessage::Icon::Error, QStringLiteral("ERROR"),
                                    QStringLiteral("The bootloader stopped answering in the middle of the transfer: "
                                                   "the update did not complete.\r\nSwitch the device off and on, "
                                                   "press \"Connect\" and start the update again.")}));
        QVERIFY(r.host.log.contains(QStringLiteral("The bootloader stopped answering.")));
        QVERIFY(!r.line.active);
        QVERIFY(!r.timer.isActive());
        // Each answer starts the wait afresh: a slow but living bootloader
        // is not cut off.
        RunRig slow;
        slow.startUpdate(3 * 1552);
        slow.enter();
        for (int i = 0; i < 3; ++i) {
            // Each answer comes 300 ms short of the timeout after the previous frame; after three
            // answers all blocks are out and the run sits in Finish, proving the wait restarts
            // with each frame.
            slow.timer.advance(BootloaderRun::kAnswerTimeoutMs - 300);
            slow.say(kNext);
            slow.timer.advance(100);
        }
        QCOMPARE(slow.run.state(), int(BootloaderRun::Finish));
        QVERIFY(!slow.host.ended);
    }

    // Every "Update" sends PKVX,VEND,X: every close after it leaves vendor
    // mode, unless a run restarted the device meanwhile.
    void vendorModeEnteredAgain()
    {
        RunRig r;
        // A 100-byte image: one block, then the confirming "Restarting" ends the run as
        // UpdateConfirmed.
        r.sendAll(100);
        r.say(kRestarting);
        r.timer.advance(100);
        QVERIFY(!r.run.leaveVendorMode());
        r.line.writes.clear();
        // A new administrator entry puts the device back into vendor mode, so the leave flag is
        // set again.
        r.run.vendorModeEntered();
        QVERIFY(r.run.leaveVendorMode());
        // The window closing sends PKVX,VEND,L once; a second close with no new entry sends
        // nothing.
        r.run.updateEnded();
        QCOMPARE(r.line.sentences(), QStringList{QStringLiteral("PKVX,VEND,L")});
        r.run.updateEnded(); // sent once for one entry
        QCOMPARE(r.line.sentences().size(), 1);
    }

    void repeatSendsTheSameBlockAgain()
    {
        RunRig r;
        // 3104 bytes make exactly two full blocks.
        r.startUpdate(3104);
        r.enter();
        r.say(kNext);
        r.timer.advance(100);
        // Repeat after the first block resends that block rather than moving on.
        r.say(kRepeat); // the first block again, not the second
        r.timer.advance(100);
        r.say(kNext);
        r.timer.advance(100);
        QCOMPARE(r.host.log.count(QStringLiteral("Transmission finished")), 1);
        // Repeat after the last block resends it and logs "Transmission finished" a second time.
        r.say(kRepeat); // after the last block: it again, and the end again
        r.timer.advance(100);
        const QByteArray first = "DataNext" + r.image.left(1552);
        const QByteArray last = "DataNext" + r.image.mid(1552);
        QCOMPARE(r.line.raws(), (QList<QByteArray>{"DataStart" + r.iv, first, first, last, last}));
        QCOMPARE(r.host.log.count(QStringLiteral("Transmission finished")), 2);
        // A repeat is not counted twice.
        QCOMPARE(r.run.progress().sent, qint64(32 + 3104));
        r.say(kRestarting);
        r.timer.advance(100);
        QCOMPARE(r.host.ended, std::optional(RunOutcome::UpdateConfirmed));
    }

    // The bootloader may ask for the IV and header again: they go out again,
    // not an empty block in their place.
    void repeatOfTheIvAndHeader()
    {
        RunRig r;
        r.startUpdate(100);
        r.enter();
        // Repeat right after the IV and header resends the same "DataStart" frame.
        r.say(kRepeat);
        r.timer.advance(100);
        QCOMPARE(r.line.raws(), (QList<QByteArray>{"DataStart" + r.iv, "DataStart" + r.iv}));
        r.say(kNext);
        r.timer.advance(100);
        // The whole 100-byte image fits in one block.
        QCOMPARE(r.line.raws().last(), "DataNext" + r.image);
    }

    void emptyImageSendsOneEmptyBlock()
    {
        RunRig r;
        r.sendAll(0);
        // With no image bytes a bare "DataNext" still goes out, so the bootloader sees one block.
        QCOMPARE(r.line.raws(), (QList<QByteArray>{"DataStart" + r.iv, QByteArray("DataNext")}));
        QVERIFY(r.host.log.contains(QStringLiteral("Transmission finished")));
        QCOMPARE(r.run.state(), int(BootloaderRun::Finish));
    }

    void errorCancels_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("waiting for a block answer") << "block";
        QTest::newRow("waiting for the verdict") << "verdict";
        QTest::newRow("configuration run") << "config";
    }

    void errorCancels()
    {
        QFETCH(QString, when);
        RunRig r;
        // 2500 ms into a configuration run: past its KVbootload at 2000, waiting for the greeting.
        if (when == QLatin1String("config")) {
            QCOMPARE(r.run.startConfiguration(recordInput()), BootloaderRun::StartResult::Started);
            r.timer.advance(2500);
        } else if (when == QLatin1String("block")) {
            r.startUpdate(3104);
            r.enter();
        } else {
            // After the last block, waiting for the verdict in Finish.
            r.sendAll(3104);
        }
        // Count of writes before the Error; none may follow it.
        const std::size_t writes = r.line.writes.size();
        r.say(kError);
        QVERIFY(r.host.log.contains(QStringLiteral("Data corrupted - Cancel.")));
        QCOMPARE(r.host.messages.last(),
                 (BootloaderMessage{BootloaderMessage::Icon::Error, QStringLiteral("ERROR"),
                                    QStringLiteral("Data currupted - Cancel\r\nThe device rejected the "
                                                   "data; start the update again.")}));
        // Once Error is seen, neither a later "Restarting" nor "Next" changes the outcome; the end
        // comes at the next tick as Cancelled.
        r.say(kRestarting); // too late to count
        r.say(kNext);
        r.timer.advance(100);
        QCOMPARE(r.host.ended, std::optional(RunOutcome::Cancelled));
        QVERIFY(!r.sawMessage(QStringLiteral("Update successfully finished.")));
        QCOMPARE(r.line.writes.size(), writes);
        QVERIFY(!r.line.active);
        QVERIFY(!r.timer.isActive());
    }

    // The record is built at start: its CRC text goes to the host and its log line is the first
    // log entry, before "Sending Initstring.".
    void configurationRun()
    {
        RunRig r;
        QCOMPARE(r.run.startConfiguration(recordInput()), BootloaderRun::StartResult::Started);
        const ConfigRecordResult built = buildConfigRecord(recordInput());
        QCOMPARE(r.host.crcText, built.record->crcText());
        QCOMPARE(r.host.log.value(0), built.record->logLine());
        QCOMPARE(r.host.log.value(1), QStringLiteral("Sending Initstring."));
        QVERIFY(r.line.active);

        // A configuration run skips PKVX,VEND,W and sends only RESET at 1000 and KVbootload at
        // 2000.
        r.timer.advance(2000);
        QCOMPARE(r.line.sentences(),
                 (QStringList{QStringLiteral("PKVX,SET,RESET"), QStringLiteral("PKVX,BOO,KVbootload")}));
        QCOMPARE(r.line.writes[0].at, qint64(1000));
        QCOMPARE(r.line.writes[1].at, qint64(2000));

        // Neither restarting nor next nor repeat moves a configuration run.
        r.say(kRestarting);
        r.say(kNext);
        r.timer.advance(100);
        r.say(kRepeat);
        r.timer.advance(300);
        QVERIFY(r.line.raws().isEmpty());
        QVERIFY(r.host.messages.isEmpty());

        // After the greeting, one tick sends "ConfigStart" and the record bytes as two raw writes.
        r.say(kInit);
        r.timer.advance(100);
        QCOMPARE(r.line.raws(), (QList<QByteArray>{"ConfigStart", built.record->bytes}));
        QCOMPARE(r.host.log.last(), QStringLiteral("ConfigStart\r\n"));
        // Notices after the record show nothing at once; the next tick ends the run with
        // ConfigSent and one information message.
        r.say(kRestarting);
        r.say(kNext);
        QVERIFY(r.host.messages.isEmpty());
        QVERIFY(!r.host.ended);
        r.timer.advance(100);
        QCOMPARE(r.host.messages.size(), 1);
        QCOMPARE(r.host.messages[0],
                 (BootloaderMessage{BootloaderMessage::Icon::Information, QStringLiteral("Information"),
                                    QStringLiteral("Config successfully finished.")}));
        QCOMPARE(r.host.ended, std::optional(RunOutcome::ConfigSent));
        // Two sentences and two raw writes in all.
        QCOMPARE(r.line.writes.size(), std::size_t(4));
        QVERIFY(!r.line.sentences().contains(QStringLiteral("PKVX,VEND,W")));
        QVERIFY(!r.line.active);
    }

    void refusedRecordSendsNothing()
    {
        RunRig r;
        ConfigRecordInput in = recordInput();
        // A hardware revision of 300 lies outside 0 to 255, so the record is refused before
        // anything is sent.
        in.hardwareRevision = QStringLiteral("300");
        QCOMPARE(r.run.startConfiguration(in), BootloaderRun::StartResult::RecordRefused);
        QCOMPARE(r.host.messageTexts(),
                 QStringList{QStringLiteral("Hardware-Revision must be a whole number from 0 to 255.")});
        QCOMPARE(r.host.messages[0].icon, BootloaderMessage::Icon::Error);
        // No CRC text, since no record was built.
        QVERIFY(r.host.crcText.isEmpty());
        r.timer.advance(5000);
        QVERIFY(r.line.writes.empty());
        QVERIFY(!r.line.active);
        QVERIFY(!r.run.isRunning());
    }

    // After the last block the device has 10 s to say "Restarting"; only
    // then is the update reported as done.
    void verdictAfterTheLastBlock_data()
    {
        QTest::addColumn<bool>("restarts");
        QTest::newRow("restarting just within 10 s") << true;
        QTest::newRow("no restarting") << false;
    }

    void verdictAfterTheLastBlock()
    {
        QFETCH(bool, restarts);
        RunRig r;
        r.sendAll(100);
        // A stray "Next" in Finish sends nothing; only the two frames stay on the line.
        r.say(kNext); // a stray next after the last block sends nothing
        // 9900 ms after the last frame the run still waits; a "Restarting" now is in time, silence
        // lets the 10 s run out at the next tick.
        r.timer.advance(9900);
        QVERIFY(r.run.isRunning());
        QVERIFY(!r.host.ended);
        QVERIFY(r.host.messages.isEmpty());
        QCOMPARE(r.line.raws().size(), 2);
        if (restarts)
            r.say(kRestarting);
        r.timer.advance(100);
        QCOMPARE(r.host.endedCount, 1);
        if (restarts) {
            QCOMPARE(r.host.ended, std::optional(RunOutcome::UpdateConfirmed));
            QCOMPARE(r.host.messageTexts(), QStringList{QStringLiteral("Update successfully finished.")});
        } else {
            // Without the device's word the run ends as UpdateUnconfirmed with a warning, not an
            // error.
            QCOMPARE(r.host.ended, std::optional(RunOutcome::UpdateUnconfirmed));
            QCOMPARE(r.host.messages.size(), 1);
            QCOMPARE(r.host.messages[0].icon, BootloaderMessage::Icon::Warning);
            QCOMPARE(r.host.messages[0].text,
                     QStringLiteral("The transfer ended, but the device did not confirm the update.\r\n"
                                    "Check the firmware version with \"Device Info\"."));
            QVERIFY(!r.sawMessage(QStringLiteral("Update successfully finished.")));
        }
        QVERIFY(!r.timer.isActive());
        QVERIFY(!r.line.active);
    }

    void bootloaderDoesNotAnswer_data()
    {
        QTest::addColumn<bool>("config");
        QTest::newRow("update run, state 3") << false;
        QTest::newRow("configuration run, state 52") << true;
    }

    void bootloaderDoesNotAnswer()
    {
        QFETCH(bool, config);
        RunRig r;
        if (config)
            r.run.startConfiguration(recordInput());
        else
            r.startUpdate(3104);
        // The greeting wait runs from the last entry sentence at 2000 ms; 100 ms before it ends
        // the state has not moved.
        r.timer.advance(2000 + 9900);
        QCOMPARE(r.run.state(), int(config ? BootloaderRun::ConfigWaitInitialized : BootloaderRun::WaitInitialized));
        QVERIFY(r.host.messages.isEmpty());
        // The tick that completes the wait ends the run as NoBootloaderAnswer, closes the file and
        // releases the line.
        r.timer.advance(100);
        QCOMPARE(r.host.ended, std::optional(RunOutcome::NoBootloaderAnswer));
        QVERIFY(r.host.log.contains(QStringLiteral("The bootloader did not answer.")));
        QCOMPARE(r.host.messages.size(), 1);
        QCOMPARE(r.host.messages[0].icon, BootloaderMessage::Icon::Error);
        QVERIFY(!r.timer.isActive());
        QVERIFY(!r.line.active);
        QVERIFY(!r.run.updateFile().isOpen());
        QVERIFY(r.line.raws().isEmpty());
        // A late greeting changes nothing.
        r.say(kInit);
        r.timer.advance(1000);
        QVERIFY(r.line.raws().isEmpty());
        QCOMPARE(r.host.endedCount, 1);
    }

    void lineLostEndsTheRun()
    {
        RunRig r;
        r.startUpdate(5000);
        r.enter();
        r.say(kNext);
        r.timer.advance(100);
        // The line is closed before lineLost is called, as when the port vanishes.
        r.line.open = false;
        r.run.lineLost();
        QCOMPARE(r.host.ended, std::optional(RunOutcome::LineLost));
        QCOMPARE(r.host.messages.size(), 1);
        QVERIFY(r.host.messages[0].text.contains(QLatin1String("the update did not complete")));
        QVERIFY(!r.timer.isActive());
        QVERIFY(!r.line.active);
        QVERIFY(!r.run.updateFile().isOpen());

        // Nothing to end when no run is going.
        r.run.lineLost();
        QCOMPARE(r.host.endedCount, 1);
        QCOMPARE(r.host.messages.size(), 1);
    }

    void startRefusals_data()
    {
        // Each refusal logs one line and shows one warning; "<path>" in the expected texts is
        // replaced with the path the row uses.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("lineOpen");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<QString>("message");
        using R = BootloaderRun::StartResult;
        QTest::newRow("line closed") << "good" << false << int(R::LineClosed)
                                     << "Please press \"Connect\" to COM-Port first."
                                     << "Close this window and then \"Connect\" to COM-Port first.";
        QTest::newRow("no file chosen") << "" << true << int(R::NoFile) << "Please choose \"Update file\" first."
                                        << "Please choose \"Update file\" first.";
        QTest::newRow("file missing") << "missing" << true << int(R::CannotOpen) << "Failed to open <path>"
                                      << "Please open update file!\r\nThe file <path> cannot be opened: No such "
                                         "file or directory.\r\nChoose a readable update file with \"Open update "
                                         "file\" and try again.";
        QTest::newRow("header never ends") << "endless" << true << int(R::NotUpdateFile) << "Failed to open <path>"
                                           << UpdateFile::errorMessage(UpdateFile::Error::HeaderWithoutEnd);
        QTest::newRow("no IV and header") << "short" << true << int(R::NotUpdateFile) << "Failed to open <path>"
                                          << UpdateFile::errorMessage(UpdateFile::Error::NoIvAndHeader);
    }

    void startRefusals()
    {
        QFETCH(QString, file);
        QFETCH(bool, lineOpen);
        QFETCH(int, result);
        QFETCH(QString, logLine);
        QFETCH(QString, message);
        RunRig r;
        r.line.open = lineOpen;
        // Stays empty for the "no file chosen" row, since no branch matches an empty name.
        QString path;
        if (file == QLatin1String("good"))
            path = r.files.write(QStringLiteral("g.kvx"), r.iv, pattern(100, 1));
        else if (file == QLatin1String("missing"))
            path = r.files.path(QStringLiteral("missing.kvx"));
        else if (file == QLatin1String("endless"))
            path = r.files.write(QStringLiteral("e.kvx"), {}, {}, "SWver: 4.08\r\n\r");
        else if (file == QLatin1String("short"))
            path = r.files.write(QStringLiteral("s.kvx"), r.iv.left(31), {});
        // Expected texts are completed only at run time, when the temporary path is known.
        logLine.replace(QLatin1String("<path>"), path);
        message.replace(QLatin1String("<path>"), path);

        QCOMPARE(int(r.run.startUpdate(path)), result);
        QCOMPARE(r.host.log, QStringList{logLine});
        QCOMPARE(r.host.messages.size(), 1);
        QCOMPARE(r.host.messages[0].icon, BootloaderMessage::Icon::Warning);
        QCOMPARE(r.host.messages[0].text, message);
        // Five seconds later still nothing has been written: a refused start leaves no timer
        // running.
        r.timer.advance(5000);
        QVERIFY(r.line.writes.empty());
        QVERIFY(!r.line.active);
        QVERIFY(!r.run.isRunning());
        // A refused start is not a run, so runEnded is never called.
        QVERIFY(!r.host.ended);
    }

    void startWhileRunningIsRefused()
    {
        RunRig r;
        r.startUpdate(3104);
        // At 1500 ms the run is between RESET and KVbootload, in SendBootload.
        r.timer.advance(1500);
        const QString other = r.files.write(QStringLiteral("o.kvx"), r.iv, {});
        QCOMPARE(r.run.startUpdate(other), BootloaderRun::StartResult::Busy);
        QCOMPARE(r.run.startConfiguration(recordInput()), BootloaderRun::StartResult::Busy);
        QCOMPARE(r.run.state(), int(BootloaderRun::SendBootload));
        // Both refused starts left the line alone: VEND,W went out only once.
        QCOMPARE(r.line.sentences().count(QStringLiteral("PKVX,VEND,W")), 1);
    }

    // Notices that arrive where nobody waits for them send nothing and
    // report nothing.
    void noticesOutOfPlace_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("text");
        QTest::newRow("next before the bootloader greeted") << "entry" << notice(kNext);
        QTest::newRow("repeat before the bootloader greeted") << "entry" << notice(kRepeat);
        QTest::newRow("restarting before the transfer") << "entry" << notice(kRestarting);
        QTest::newRow("initialized while a block is awaited") << "block" << notice(kInit);
        QTest::newRow("next with a wrong checksum") << "block" << QStringLiteral("PKVX,BOO,Next*00\r");
        QTest::newRow("next after the last block") << "verdict" << notice(kNext);
        QTest::newRow("initialized after the last block") << "verdict" << notice(kInit);
        // An ordinary acknowledgement of VEND,W during the entry is not a bootloader notice.
        QTest::newRow("answer to VEND,W") << "entry" << notice(QStringLiteral("PKVX,RES,ACK"));
    }

    void noticesOutOfPlace()
    {
        QFETCH(QString, where);
        QFETCH(QString, text);
        RunRig r;
        if (where == QLatin1String("entry")) {
            r.startUpdate(3104);
            // 2100 ms: the entry is done and the run waits for the greeting.
            r.timer.advance(2100);
        } else if (where == QLatin1String("block")) {
            r.startUpdate(3104);
            r.enter();
        } else {
            r.sendAll(3104);
        }
        const int state = r.run.state();
        const std::size_t writes = r.line.writes.size();
        r.run.evaluateNotice(text);
        r.timer.advance(300);
        QCOMPARE(r.run.state(), state);
        QCOMPARE(r.line.writes.size(), writes);
        QVERIFY(r.host.messages.isEmpty());
        // "Got init sequence." is present only where a greeting really came, so the out-of-place
        // notice did not add or fake one.
        QCOMPARE(r.host.log.contains(QStringLiteral("Got init sequence.")), where != QLatin1String("entry"));
    }

    void leaveVendorMode()
    {
        RunRig r;
        // A fresh run object already expects to leave vendor mode.
        QVERIFY(r.run.leaveVendorMode());
        r.line.active = true; // the administrator entry routes to the window
        // Closing the window sends PKVX,VEND,L, logs it framed, and clears the bootloader flag.
        r.run.updateEnded();
        QCOMPARE(r.line.sentences(), QStringList{QStringLiteral("PKVX,VEND,L")});
        QVERIFY(!r.line.active);
        QCOMPARE(r.host.log.last(),
                 QStringLiteral("-->") + framed(QStringLiteral("PKVX,VEND,L")) + QStringLiteral("\r\n"));

        // A run ends: the flag is cleared for good.
        r.line.writes.clear();
        r.run.startConfiguration(recordInput());
        r.timer.advance(2000);
        r.say(kInit);
        // Greeting, then two ticks: the record goes out and the run ends with ConfigSent.
        r.timer.advance(200);
        QCOMPARE(r.host.ended, std::optional(RunOutcome::ConfigSent));
        // The ended run restarted the device, so the leave flag is cleared and later closes send
        // nothing.
        QVERIFY(!r.run.leaveVendorMode());
        r.line.writes.clear();
        r.run.updateEnded();
        r.run.updateEnded(); // opened and closed once more
        QVERIFY(r.line.writes.empty());
    }

    void readConfiguration()
    {
        RunRig r;
        r.line.active = true;
        // While idle this sends PKVX,SET,RESET, logs it and clears the bootloader flag.
        QVERIFY(r.run.readConfiguration());
        QVERIFY(!r.line.active);
        QCOMPARE(r.line.sentences(), QStringList{QStringLiteral("PKVX,SET,RESET")});
        QCOMPARE(r.host.log, QStringList{QStringLiteral("-->") + framed(QStringLiteral("PKVX,SET,RESET"))
                                         + QStringLiteral("\r\n")});

        // Not in the middle of a run.
        r.startUpdate(100);
        // At 500 ms the run has not sent its own RESET yet, so the one RESET counted is the
        // earlier one: the refused call sent none.
        r.timer.advance(500);
        QVERIFY(!r.run.readConfiguration());
        QVERIFY(r.line.active);
        QCOMPARE(r.line.sentences().count(QStringLiteral("PKVX,SET,RESET")), 1);
    }

    void closingTheWindowStopsARun()
    {
        RunRig r;
        r.startUpdate(5000);
        r.enter();
        // Closing the window mid-transfer stops the timer, closes the file, releases the line and
        // sends PKVX,VEND,L last.
        r.run.updateEnded();
        QVERIFY(!r.run.isRunning());
        QVERIFY(!r.timer.isActive());
        QVERIFY(!r.line.active);
        QVERIFY(!r.run.updateFile().isOpen());
        QCOMPARE(r.line.sentences().last(), QStringLiteral("PKVX,VEND,L"));
        const std::size_t writes = r.line.writes.size();
        // Notices and ticks after the close send nothing more.
        r.say(kNext);
        r.timer.advance(1000);
        QCOMPARE(r.line.writes.size(), writes);
    }

    // A closed line: the ticks do nothing until it is back.
    void ticksWaitForTheLine()
    {
        RunRig r;
        r.startUpdate(100);
        // VEND,W already went out at start; from here the ticks find the line closed.
        r.line.open = false;
        r.timer.advance(3000);
        // Three seconds of closed line leave the run where it was, with RESET still due.
        QCOMPARE(r.run.state(), int(BootloaderRun::SendReset));
        r.line.open = true;
        r.timer.advance(1000);
        // Once the line is open again the entry resumes with the next tick.
        QCOMPARE(r.run.state(), int(BootloaderRun::SendBootload));
    }

    // Three full blocks at 19200 baud: 2 s entry, a tick for the greeting,
    // 100 ms for the IV and header and 900 ms a block, as the line allows.
    void remainingTime()
    {
        RunRig r;
        r.startUpdate(3 * 1552);
        // 2000 entry + 100 greeting tick + 100 for the IV and header + 3 * 900 = 4900, the same as
        // the file's own estimate.
        QCOMPARE(r.run.remainingMs(), std::optional<qint64>(4900));
        QCOMPARE(r.run.updateFile().expectedDurationMs(), qint64(4900));
        r.timer.advance(1500);
        // 1500 ms later the estimate has dropped by 1500.
        QCOMPARE(r.run.remainingMs(), std::optional<qint64>(3400));

        r.timer.advance(600);
        r.say(kInit);
        r.timer.advance(100); // IV and header out at 2200
        QCOMPARE(r.timer.now(), qint64(2200));
        // IV and header just out: three blocks of 900 plus the 100 ms allowed for the frame in
        // flight.
        QCOMPARE(r.run.remainingMs(), std::optional<qint64>(3 * 900 + 100));
        r.timer.advance(50);
        r.say(kNext);
        // 50 ms later the frame in flight has 50 ms left.
        QCOMPARE(r.run.remainingMs(), std::optional<qint64>(3 * 900 + 50));
        QCOMPARE(r.host.progress.back().remainingMs, r.run.remainingMs());

        r.timer.advance(50); // block 1 out at 2300
        // Block 1 just out: its full 900 plus two more blocks of 900.
        QCOMPARE(r.run.remainingMs(), std::optional<qint64>(2 * 900 + 900));
        QCOMPARE(r.host.progress.back().sent, qint64(32 + 1552));
        r.timer.advance(1000);
        // Late: the estimate does not go below nothing for the frame in flight.
        QCOMPARE(r.run.remainingMs(), std::optional<qint64>(2 * 900));
        r.say(kNext);
        r.timer.advance(100); // block 2 out at 3400: 1100 ms a block so far
        // Block 2 went out 1100 ms after block 1, so the measured 1100 replaces 900: 1100 in
        // flight plus 1100 for the last block.
        QCOMPARE(r.run.remainingMs(), std::optional<qint64>(1100 + 1100));
        r.timer.advance(300);
        // 300 ms later: 800 left for the frame in flight.
        QCOMPARE(r.run.remainingMs(), std::optional<qint64>(1100 + 800));
        // A repeat puts the block on the line again: its time starts afresh.
        r.say(kRepeat);
        r.timer.advance(100);
        // The repeat resent block 2, so its 1100 starts over.
        QCOMPARE(r.run.remainingMs(), std::optional<qint64>(1100 + 1100));

        // The last block is out; the device's word ends the wait at once.
        r.say(kNext);
        r.timer.advance(100);
        QCOMPARE(r.run.state(), int(BootloaderRun::Finish));
        // In Finish the verdict wait still counts as remaining time.
        QVERIFY(*r.run.remainingMs() > 0);
        r.say(kRestarting);
        // "Restarting" sets the estimate to 0 at once and reports it with the progress.
        QCOMPARE(r.run.remainingMs(), std::optional<qint64>(0));
        QCOMPARE(r.host.progress.back().remainingMs, std::optional<qint64>(0));

        r.run.updateEnded();
        // With no run the estimate is empty.
        QCOMPARE(r.run.remainingMs(), std::nullopt);
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_bootloader_run, TestBootloaderRun)
#include "tst_bootloader_run.moc"
