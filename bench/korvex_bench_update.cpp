// Measures a firmware update against korvex-sim paced at 19200 baud with no
// added latency, without any window: the device session on the serial
// link, the bootloader line over it and the update run on a real timer.
// The image is the demo update file's random data, 200 kB unless told.
//
// For each run it prints the measured time from "Start Update" to the end
// of the run, the protocol minimum and their ratio. The minimum: the two
// waits of one second each that the restart into the bootloader takes by
// design, then for the bootloader's greeting, the IV and header and every
// block, the line time of what the tool sent and of the bootloader's answer
// at 10 bits a byte, rounded up to the run's 100 ms tick (the run acts on an
// answer at its next tick).
//
//   build/korvex-bench-update [--runs N] [--image-size BYTES]

#include "Benchmarks.h"
#include "BenchEventLoop.h"
#include "session/DeviceSession.h"
#include "exchange/SequencerTimer.h"
#include "firmware/BootloaderNotice.h"
#include "firmware/BootloaderRun.h"
#include "firmware/DemoUpdateFile.h"
#include "session/SessionBootloaderLine.h"
#include "link/NmeaCodec.h"
#include "link/SerialLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace benchupdate {
namespace {

constexpr qint64 kBaud = 19200;
constexpr qint64 kBitsPerByte = 10; // start, 8 data, stop
constexpr qint64 kEntryWaitsMs = 2 * BootloaderRun::kEntryIntervalMs;
constexpr qint64 kTickMs = BootloaderRun::kPollIntervalMs;

double lineMs(qint64 bytes)
{
    return double(bytes * kBitsPerByte * 1000) / double(kBaud);
}

// The session's bootloader line, counting the bytes of every write.
class CountingLine final : public IBootloaderLine
{
public:
    explicit CountingLine(SessionBootloaderLine &inner) : m_inner(inner) {}

    bool isOpen() const override { return m_inner.isOpen(); }
    void writeSentence(const QString &body) override
    {
        sentBytes += nmea::frame(body).size();
        if (body == QLatin1String("PKVX,BOO,KVbootload"))
            sentBytes = nmea::frame(body).size(); // what came before lies in the two waits
        m_inner.writeSentence(body);
    }
    void writeRaw(const QByteArray &bytes) override
    {
        sentBytes += bytes.size();
        m_inner.writeRaw(bytes);
    }
    void setBootloaderActive(bool active) override { m_inner.setBootloaderActive(active); }

    qint64 sentBytes = 0; // since the last answer that moved the run on

private:
    SessionBootloaderLine &m_inner;
};

class BenchHost final : public IBootloaderHost
{
public:
    void logged(const QString &) override {}
    void noticed(const BootloaderMessage &m) override { messages << m.title + QStringLiteral(": ") + m.text; }
    void transferProgressed(const TransferProgress &) override {}
    void recordCrcMade(const QString &) override {}
    void runEnded(RunOutcome o) override
    {
        outcome = o;
        ended = true;
    }

    QStringList messages;
    RunOutcome outcome = RunOutcome::Cancelled;
    bool ended = false;
};


QString option(const QStringList &args, const QString &name, const QString &fallback)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

} // namespace

int run(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = qMax(1, option(args, QStringLiteral("--runs"), QStringLiteral("1")).toInt());
    const qint64 imageSize =
        qMax<qint64>(0, option(args, QStringLiteral("--image-size"), QString::number(200 * 1024)).toLongLong());

    QTemporaryDir work;
    qputenv("XDG_RUNTIME_DIR", work.path().toLocal8Bit());
    const QString path = work.filePath(demoupdate::fileName());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(demoupdate::build(demoupdate::kDefaultVersion, imageSize)) < 0) {
            std::fprintf(stderr, "korvex-bench-update: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }

    QProcess sim;
    sim.start(QStringLiteral(KORVEX_SIM_PATH),
              {QStringLiteral("--name"), QStringLiteral("BENCH-UPDATE-SIM"), QStringLiteral("--line-rate"),
               QString::number(kBaud), QStringLiteral("--image-size"), QString::number(imageSize)});
    if (!sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "korvex-bench-update: korvex-sim did not start\n");
        return 1;
    }
    const QString slave = QString::fromLocal8Bit(sim.readLine()).trimmed();

    DeviceSession session(std::make_unique<SerialLink>());
    QString error;
    if (!session.openForService(QStringLiteral("BENCH-UPDATE-SIM"), slave, &error)) {
        std::fprintf(stderr, "korvex-bench-update: %s\n", qPrintable(error));
        return 1;
    }
    SessionBootloaderLine sessionLine(session);
    CountingLine line(sessionLine);
    BenchHost host;
    QtSequencerTimer timer;
    BootloaderRun run(timer, line, host);
    sessionLine.attach(&run);

    // Each answer that moves the run on closes one cycle: what was sent for
    // it and the answer itself, on the line, then the wait for the tick.
    qint64 countedBytes = 0;
    qint64 cycleMs = 0;
    int cycles = 0;
    QObject::connect(&session, &DeviceSession::bootloaderText, [&](const QString &captured) {
        const BootloaderNotice notice = recogniseNotice(captured);
        if (notice == BootloaderNotice::None || notice == BootloaderNotice::Error)
            return;
        const qint64 bytes = line.sentBytes + 1 + captured.size() + 1; // '$' ... CR, LF
        line.sentBytes = 0;
        countedBytes += bytes;
        cycleMs += qMax<qint64>(1, qint64(std::ceil(lineMs(bytes) / double(kTickMs)))) * kTickMs;
        ++cycles;
    });

    std::printf("korvex-bench-update: %lld bytes of image (%d blocks) at %lld baud\n",
                static_cast<long long>(imageSize), int(imageSize == 0 ? 1 : (imageSize + 1551) / 1552),
                static_cast<long long>(kBaud));
    int failures = 0;
    for (int r = 0; r < runs; ++r) {
        host.ended = false;
        host.messages.clear();
        countedBytes = 0;
        cycleMs = 0;
        cycles = 0;
        line.sentBytes = 0;
        QElapsedTimer clock;
        clock.start();
        if (run.startUpdate(path) != BootloaderRun::StartResult::Started) {
            std::fprintf(stderr, "korvex-bench-update: the run did not start: %s\n",
                         qPrintable(host.messages.join(QStringLiteral(" | "))));
            return 1;
        }
        const bool ended = bench::waitFor([&] { return host.ended; }, 30 * 60 * 1000);
        const double seconds = clock.nsecsElapsed() / 1e9;
        const double minimum = (kEntryWaitsMs + cycleMs) / 1000.0;
        const bool confirmed = ended && host.outcome == RunOutcome::UpdateConfirmed;
        failures += confirmed ? 0 : 1;
        std::printf("update run %d: measured %8.3f s   minimum %8.3f s (waits %.3f s + %d cycles of %.3f s line "
                    "for %lld bytes rounded to the %lld ms tick: %.3f s)   ratio %.3f   %s\n",
                    r + 1, seconds, minimum, kEntryWaitsMs / 1000.0, cycles, lineMs(countedBytes) / 1000.0,
                    static_cast<long long>(countedBytes), static_cast<long long>(kTickMs), cycleMs / 1000.0,
                    seconds / minimum,
                    confirmed ? "confirmed by the device" : qPrintable(host.messages.join(QStringLiteral(" | "))));
        std::fflush(stdout);
        // The device restarts into its new firmware.
        bench::idleFor(3000);
    }

    session.disconnectPort();
    sim.terminate();
    sim.waitForFinished(3000);
    return failures == 0 ? 0 : 1;
}

} // namespace benchupdate
