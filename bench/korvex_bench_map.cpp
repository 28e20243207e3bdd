// Measures map programming and map verification against korvex-sim paced at
// 19200 baud with no added latency, without any window: "Program Map" and
// "Verify Map" as the Create Map page runs them, with the map files on disk,
// through the device session (the real sequencer timer, the serial link,
// the response dispatch and its comparisons). The map: 511 coast-line marks
// on one page, 100 geofence circles and 50 geofence regions spread over the
// three pages of Africa.
//
// For each run it prints the measured time, the protocol minimum (the line
// time of every byte sent and received at 10 bits a byte, plus every
// interval the step machine waits on purpose: the 10 ms arms, the 1 ms and
// 100 ms arms after answers, none of the waits for a silent device) and
// their ratio.
//
//   build/korvex-bench-map [--runs N]

#include "Benchmarks.h"
#include "BenchEventLoop.h"
#include "session/DeviceSession.h"
#include "device/ResponseStatus.h"
#include "exchange/MapTransferSequence.h"
#include "exchange/SequencerTimer.h"
#include "link/SerialLink.h"
#include "map/MapDocument.h"
#include "map/MapFiles.h"
#include "windows/MapProgramming.h"
#include "map/MapVerification.h"
#include "map/RegionChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace benchmap {
namespace {

constexpr double kBaud = 19200.0;
constexpr double kBitsPerByte = 10.0; // start, 8 data, stop

bool isWaiting(quint8 status)
{
    return status == rs::Handshake || (status >= rs::WaitSSD && status <= rs::WaitSatNumber);
}

// The real sequencer timer, adding up the intervals of the ticks that fire
// while the step machine waits on purpose; a tick that fires while it still
// waits for an answer is a timeout and counted apart.
class MeasuringTimer final : public ISequencerTimer
{
public:
    MeasuringTimer()
    {
        m_inner.setTickHandler([this] { tick(); });
    }

    std::function<quint8()> status;
    void start(int ms) override
    {
        m_armed = ms;
        m_inner.start(ms);
    }
    void startFromEvent(int ms) override
    {
        m_armed = ms;
        m_inner.startFromEvent(ms);
    }
    void beginEvent() override { m_inner.beginEvent(); }
    void endEvent() override { m_inner.endEvent(); }
    void stop() override { m_inner.stop(); }
    bool isActive() const override { return m_inner.isActive(); }
    int interval() const override { return m_inner.interval(); }
    void pause(int ms) override
    {
        intervalsMs += ms;
        m_inner.pause(ms);
    }

    qint64 intervalsMs = 0;
    int timeouts = 0;

private:
    void tick()
    {
        if (status && isWaiting(status()))
            ++timeouts;
        else
            intervalsMs += m_armed;
        fire();
    }
    QtSequencerTimer m_inner;
    int m_armed = 0;
};

TKoord at(const TMapReference &pages, int page, int north, int east)
{
    const TKoord &corner = pages[static_cast<std::size_t>(2 * page)];
    return TKoord{corner.Lat + north / 120.0, corner.Lon + east / 120.0};
}

// 511 marks on page 0; 100 circles and 50 regions over the three pages.
TMapContent benchMap(const TMapReference &pages)
{
    TMapContent c;
    for (int k = 0; k < 511; ++k)
        c.marks[0].append(at(pages, 0, 10 + (k * 7) % 1300, (k * 13) % 600));
    for (int k = 0; k < 100; ++k)
        c.circles[static_cast<std::size_t>(k % 3)].append(at(pages, k % 3, 20 + k * 11, 30 + (k * 17) % 500));
    for (int k = 0; k < 50; ++k) {
        const int page = k % 3;
        const int top = 40 + k * 23;
        const int left = (k * 29) % 500;
        TGeoMap r;
        r.Top = at(pages, page, top, left).Lat;
        r.Left = at(pages, page, top, left).Lon;
        r.Bottom = at(pages, page, top - 20, left + 60).Lat;
        r.Right = at(pages, page, top - 20, left + 60).Lon;
        c.regions[static_cast<std::size_t>(page)].append(r);
    }
    return c;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Africa's region data (page corners, water flags, a short coast line) and
// the bench map as the map file Bench.za in `folder`.
bool writeMapFiles(const QString &folder, const TMapContent &content, QString *mapName)
{
    const QDir dir(folder);
    const TMapReference pages = region::pages(cyAfrica);
    QList<QByteArray> lines;
    for (const TKoord &corner : pages)
        lines << QByteArray::number(corner.Lon, 'f', 6) + '\t' + QByteArray::number(corner.Lat, 'f', 6);
    for (int flag = 0; flag < 5; ++flag)
        lines << "1";
    *mapName = dir.filePath(QStringLiteral("Bench.za"));
    return writeFile(dir.filePath(region::regionMapFileName(cyAfrica)), lines.join("\r\n") + "\r\n")
        && writeFile(dir.filePath(region::coastLineFileName(cyAfrica)),
                     ">\r\n18.4000\t-34.3000\r\n18.5000\t-34.2000\r\n")
        && mapfiles::save(*mapName, lines, content, true, mapfiles::TOverwrite::Confirmed).ok;
}


struct Measurement
{
    double seconds = 0;
    double minimum = 0;
    qint64 bytes = 0;
    qint64 intervalsMs = 0;
    int timeouts = 0;
    bool ended = false;
};

void print(const char *what, const Measurement &m)
{
    std::printf("%-30s measured %7.3f s   minimum %7.3f s (line %6.3f s for %lld bytes + intervals %5.3f s)   "
                "ratio %.3f%s%s\n",
                what, m.seconds, m.minimum, m.minimum - m.intervalsMs / 1000.0, static_cast<long long>(m.bytes),
                m.intervalsMs / 1000.0, m.seconds / m.minimum, m.timeouts ? "   (timeouts seen!)" : "",
                m.ended ? "" : "   (did not end!)");
}

} // namespace

int run(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int runs = 3;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--runs")); i >= 0 && i + 1 < args.size())
        runs = qMax(1, args.at(i + 1).toInt());

    QTemporaryDir runtime;
    QTemporaryDir data;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QString mapName;
    if (!data.isValid() || !writeMapFiles(data.path(), benchMap(region::pages(cyAfrica)), &mapName)) {
        std::fprintf(stderr, "korvex-bench-map: the map files could not be written\n");
        return 1;
    }

    QProcess sim;
    sim.start(QStringLiteral(KORVEX_SIM_PATH), {QStringLiteral("--name"), QStringLiteral("BENCH-MAP-SIM"),
                                                QStringLiteral("--line-rate"), QStringLiteral("19200")});
    if (!sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "korvex-bench-map: korvex-sim did not start\n");
        return 1;
    }
    const QString slave = QString::fromLocal8Bit(sim.readLine()).trimmed();

    auto *timer = new MeasuringTimer;
    DeviceSession session(std::make_unique<SerialLink>(), std::unique_ptr<ISequencerTimer>(timer));
    timer->status = [&session] { return session.responseStatus(); };
    QStringList messages;
    QObject::connect(&session, &DeviceSession::message, [&](MessageKind, const QString &caption, QString text) {
        messages << caption + QStringLiteral(": ") + text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    });
    // Every byte on the line, counted from the echo of both ways.
    qint64 bytes = 0;
    QObject::connect(&session, &DeviceSession::traffic, [&](const QString &line, TrafficDirection direction) {
        // "--> $...*hh" went out with CR LF; "$...*hh" CR came in with LF.
        bytes += direction == TrafficDirection::Transmitted ? line.size() - 4 + 2 : line.size() + 1;
    });

    const std::function<bool()> finished = [&] {
        return session.exchangeStep() == 0 && session.responseStatus() == rs::Finished;
    };
    session.connectPort(QStringLiteral("BENCH-MAP-SIM"), slave);
    if (!bench::waitFor(finished, 60000) || session.connectionState() != ConnectionState::Connected) {
        std::fprintf(stderr, "korvex-bench-map: the connect did not end: %s\n", qPrintable(messages.join(" | ")));
        return 1;
    }
    // Let the tick at rest after the read-out pass.
    bench::idleFor(50);

    MapDocument document;
    document.setDataFolder(data.path());
    document.setMapName(mapName, true);
    RegionChoice region;
    MapProgramming programming(session, region, document);
    MapVerdict verdict = MapVerdict::Hidden;
    QObject::connect(&programming, &MapProgramming::verdictChanged, [&](MapVerdict v) { verdict = v; });

    auto measure = [&](const std::function<bool()> &startIt) {
        bytes = 0;
        timer->intervalsMs = 0;
        timer->timeouts = 0;
        QElapsedTimer clock;
        clock.start();
        Measurement m;
        if (startIt())
            m.ended = bench::waitFor(finished, 600000);
        m.seconds = clock.nsecsElapsed() / 1e9;
        m.bytes = bytes;
        m.intervalsMs = timer->intervalsMs;
        m.timeouts = timer->timeouts;
        m.minimum = bytes * kBitsPerByte / kBaud + timer->intervalsMs / 1000.0;
        // The tick at rest after the exchange.
        bench::idleFor(30);
        return m;
    };
    auto verdictText = [&] {
        switch (verdict) {
        case MapVerdict::Same:
            return mapverify::OkText;
        case MapVerdict::Different:
            return mapverify::DifferentText;
        case MapVerdict::Hidden:
            break;
        }
        return "no verdict";
    };

    for (int run = 0; run < runs; ++run) {
        messages.clear();
        print("program map with verification", measure([&] { return programming.programMap(); }));
        std::printf("  verdict: %s; messages: %s\n", verdictText(), qPrintable(messages.join(QStringLiteral(" | "))));
        messages.clear();
        print("verify map", measure([&] { return programming.verifyMap(MapProgramming::Trigger::User); }));
        std::printf("  verdict: %s%s%s\n", verdictText(),
                    messages.isEmpty() ? "" : "; messages: ", qPrintable(messages.join(QStringLiteral(" | "))));
    }

    session.disconnectPort();
    sim.terminate();
    sim.waitForFinished(3000);
    return 0;
}

} // namespace benchmap
