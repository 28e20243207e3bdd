// The bootloader run against the simulated device in-process: bytes both
// ways at 19200 baud, the device's clock moved together with the run's
// timer. A whole update, an update with repeated blocks, an image that
// ends on a block boundary, and a production record read back from the
// device's greeting.

#include "BootloaderRig.h"
#include "support/FakeSequencerTimer.h"
#include "support/TestCase.h"

#include "device/FieldParsers.h"
#include "firmware/DemoUpdateFile.h"
#include "link/CaptureFramer.h"
#include "link/NmeaCodec.h"
#include "sim/SimDevice.h"

#include <QTest>

using namespace fwtest;

namespace {

class BootSimLine : public IBootloaderLine
{
public:
    explicit BootSimLine(SimDevice &device) : device(device) {}

    bool isOpen() const override { return true; }
    void writeSentence(const QString &body) override { device.receiveFromLine(nmea::frame(body)); }
    void writeRaw(const QByteArray &bytes) override { device.receiveFromLine(bytes); }
    void setBootloaderActive(bool a) override { active = a; }

    SimDevice &device;
    bool active = false;
};

SimOptions benchOptions()
{
    SimOptions o;
    o.lineRate = 19200;
    o.clockStart = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
    return o;
}

struct Bench
{
    explicit Bench(SimOptions options = benchOptions()) : device(options)
    {
        // What the device sends goes to the run while it owns the line,
        // otherwise to the rest of the tool.
        device.setOutputHandler([this](const QByteArray &bytes) {
            for (const QString &text : framer.feed(bytes)) {
                if (line.active)
                    run.evaluateNotice(text);
                else
                    elsewhere.append(text);
            }
        });
    }

    // Moves both clocks on in small steps.
    void advance(qint64 ms)
    {
        for (qint64 t = 0; t < ms; t += 5) {
            device.advance(5);
            timer.advance(5);
        }
    }

    void runToEnd(qint64 limitMs = 120000)
    {
        for (qint64 t = 0; t < limitMs && !host.ended; t += 5)
            advance(5);
    }

    // "Read Config" once the run is over: the greeting after PKVX,SET,RESET.
    std::optional<DeviceIdentityValues> greetingAfterReset()
    {
        advance(3000);
        elsewhere.clear();
        if (!run.readConfiguration())
            return std::nullopt;
        advance(500);
        for (const QString &text : elsewhere)
            if (text.startsWith(QLatin1String("PKVX,BOO,DEV,")))
                return parseDeviceIdentity(text);
        return std::nullopt;
    }

    QStringList framesReceived() const
    {
        QStringList frames;
        for (const SimLogEntry &e : device.log())
            if (e.direction == SimLogEntry::Direction::Received && !e.text.startsWith(QLatin1Char('$')))
                frames.append(e.text);
        return frames;
    }

    SimDevice device;
    FakeSequencerTimer timer;
    BootSimLine line{device};
    RecordingHost host;
    UpdateFiles files;
    BootloaderRun run{timer, line, host, [this] { return timer.now(); }};
    CaptureFramer framer;
    QStringList elsewhere;
};

} // namespace

class TestBootloaderSim : public QObject
{
    Q_OBJECT

private slots:
    void wholeUpdate()
    {
        Bench b;
        const QString path = b.files.path(demoupdate::fileName());
        QVERIFY(writeAll(path, demoupdate::build(QStringLiteral("4.08"), 3 * 1552 + 344)));
        QCOMPARE(b.run.startUpdate(path), BootloaderRun::StartResult::Started);
        b.runToEnd();
        QCOMPARE(b.host.ended, std::optional(RunOutcome::UpdateConfirmed));
        QCOMPARE(b.host.messageTexts(), QStringList{QStringLiteral("Update successfully finished.")});
        QCOMPARE(b.framesReceived(), (QStringList{QStringLiteral("DataStart[32]"), QStringLiteral("DataNext[1552]"),
                                                  QStringLiteral("DataNext[1552]"), QStringLiteral("DataNext[1552]"),
                                                  QStringLiteral("DataNext[344]")}));
        const QStringList bodies = b.device.receivedBodies();
        QCOMPARE(bodies.mid(0, 3), (QStringList{QStringLiteral("PKVX,VEND,W"), QStringLiteral("PKVX,SET,RESET"),
                                                QStringLiteral("PKVX,BOO,KVbootload")}));
        QCOMPARE(b.device.firmwareVersion(), QStringLiteral("4.08"));

        const auto identity = b.greetingAfterReset();
        QVERIFY(identity);
        QCOMPARE(identity->identity.SWver, QStringLiteral("SW:4.08"));
    }

    // The device asks for some blocks again; the image still arrives whole.
    void updateWithRepeatedBlocks()
    {
        SimOptions o = benchOptions();
        o.corruptProbability = 0.4;
        o.seed = 11;
        Bench b(o);
        const QString path = b.files.write(QStringLiteral("r.kvx"), pattern(32, 3), pattern(5 * 1552 + 10, 4));
        QCOMPARE(b.run.startUpdate(path), BootloaderRun::StartResult::Started);
        b.runToEnd();
        QCOMPARE(b.host.ended, std::optional(RunOutcome::UpdateConfirmed));
        const QStringList frames = b.framesReceived();
        QVERIFY2(frames.size() > 7, qPrintable(frames.join(QLatin1Char(' ')))); // some blocks twice
        QVERIFY(b.host.log.contains(QStringLiteral("PKVX,BOO,Repeat*")
                                    + hexText(xorOf(QStringLiteral("PKVX,BOO,Repeat")))));
        QCOMPARE(b.device.firmwareVersion(), QStringLiteral("4.08"));
        QCOMPARE(b.run.progress().sent, qint64(0));
    }

    // Without knowing the image size the device answers the last full block
    // with "Next" and confirms a second later: still a success.
    void imageEndingOnABlockBoundary()
    {
        Bench b;
        const QString path = b.files.write(QStringLiteral("b.kvx"), pattern(32, 5), pattern(2 * 1552, 6));
        QCOMPARE(b.run.startUpdate(path), BootloaderRun::StartResult::Started);
        b.runToEnd();
        QCOMPARE(b.host.ended, std::optional(RunOutcome::UpdateConfirmed));
        QCOMPARE(b.framesReceived(), (QStringList{QStringLiteral("DataStart[32]"), QStringLiteral("DataNext[1552]"),
                                                  QStringLiteral("DataNext[1552]")}));
        QCOMPARE(b.device.firmwareVersion(), QStringLiteral("4.08"));
    }

    void productionRecordReadBack()
    {
        Bench b;
        const ConfigRecordInput input{QStringLiteral("7"), QStringLiteral("ABCDEFGHI"), QStringLiteral("X123"),
                                      QStringLiteral("010203")};
        QCOMPARE(b.run.startConfiguration(input), BootloaderRun::StartResult::Started);
        b.runToEnd();
        QCOMPARE(b.host.ended, std::optional(RunOutcome::ConfigSent));
        QCOMPARE(b.host.messageTexts(), QStringList{QStringLiteral("Config successfully finished.")});
        QVERIFY(!b.device.receivedBodies().contains(QStringLiteral("PKVX,VEND,W")));

        const auto identity = b.greetingAfterReset();
        QVERIFY(identity);
        // What "Read Config" puts into the grid.
        QCOMPARE(identity->hardwareRevision, QStringLiteral("07"));
        QCOMPARE(identity->serialNumber, QStringLiteral("ABCDEFGHI"));
        QCOMPARE(identity->modelNumber, QStringLiteral("X123"));
        QCOMPARE(identity->productionDate, QStringLiteral("010203"));
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_bootloader_sim, TestBootloaderSim)
#include "tst_bootloader_sim.moc"
