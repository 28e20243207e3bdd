// Measures map programming and map verification against korvex-sim paced at
// 19200 baud with no added latency, without any window: the map exchange on
// the real sequencer timer, the serial link, the response dispatcher and the
// map checksum parser. The map: 511 coast-line marks on one page, 100
// geofence circles and 50 geofence regions spread over the three pages.
//
// For each run it prints the measured time, the protocol minimum (the line
// time of every byte sent and received at 10 bits a byte, plus every
// interval the step machine waits on purpose) and their ratio.
//
//   build/korvex-bench-map [--runs N]

#include "device/FieldParsers.h"
#include "support/ScriptedDispatcher.h"
#include "exchange/MapTransferSequence.h"
#include "exchange/SequencerTimer.h"
#include "link/CaptureRouting.h"
#include "link/NmeaCodec.h"
#include "link/SerialLink.h"
#include "map/MapVerification.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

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
    MeasuringTimer() { m_inner.setTickHandler([this] { tick(); }); }

    std::function<quint8()> status;
    void start(int ms) override
    {
        m_armed = ms;
        m_inner.start(ms);
    }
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

// The windows' part of a map run, headless.
class BenchHost : public ISequencerHost, public IMapTransferHost, public IResponseSink
{
public:
    BenchHost(MeasuringTimer &timer, SerialLink &link)
        : seq(timer, *this), dispatcher(seq, *this), exchange(std::make_shared<MapTransferSequence>(*this)),
          m_link(link)
    {
        seq.addExchange(exchange);
        QObject::connect(&m_link, &SerialLink::captured, [this](const QString &text) {
            bytes += 1 + text.size() + 1; // '$' and the LF around the captured text
            if (routeCapture(false, seq.ResponseStatus) == CaptureReceiver::Dispatcher)
                dispatcher.dispatch(text);
        });
    }

    void sendNMEA(const QString &body) override
    {
        const QByteArray line = nmea::frame(body);
        bytes += line.size();
        m_link.write(line);
        QCoreApplication::processEvents();
    }
    void showProgress(bool, int) override {}
    void setBusyCursor(bool) override {}
    void showError(const QString &m) override { messages << QStringLiteral("Error: ") + m; }
    void showInformation(const QString &m) override { messages << QStringLiteral("Information: ") + m; }

    bool applyResponse(ResponseKind kind, const QString &captured) override
    {
        if (kind == ResponseKind::MapReference) {
            if (const auto r = mapverify::afterReferenceAnswer(captured, expectedReference, mapVerifyActive))
                result = *r;
            seq.reportAnswer(100);
        } else if (kind == ResponseKind::MapChecksums) {
            const std::optional<MapChecksumValues> v = parseMapChecksums(captured);
            if (!v)
                return false;
            if (const auto r = mapverify::afterChecksumAnswer(v->words, expectedChecksums, mapVerifyActive))
                result = *r;
            seq.reportAnswer(100);
        }
        return true;
    }

    TMapContent mapContent() override { return content; }
    TMapReference mapPages() override { return region::pages(cyAfrica); }
    QString adminId() override { return QStringLiteral("BENCH"); }
    QString progDate() override { return QStringLiteral("14.03.2026 12:00:00"); }
    void showPageProgress(const TPageProgress &) override {}
    void setExpectedReference(const QString &reference) override { expectedReference = reference; }
    void setExpectedChecksums(const std::array<int, WirePageCount> &sums) override
    {
        expectedChecksums = sums;
        mapVerifyActive = true;
    }
    bool mapVerifyResult() override { return result; }
    void showVerdict(MapVerdict v) override { verdict = v; }
    void openMapEditor() override {}

    ExchangeSequencer seq;
    ScriptedDispatcher dispatcher;
    std::shared_ptr<MapTransferSequence> exchange;
    TMapContent content;
    QString expectedReference;
    std::array<int, WirePageCount> expectedChecksums{};
    bool mapVerifyActive = false;
    bool result = false;
    MapVerdict verdict = MapVerdict::Hidden;
    QStringList messages;
    qint64 bytes = 0;

private:
    SerialLink &m_link;
};

// 511 marks on page 0; 100 circles and 50 regions over the three pages.
TMapContent benchMap()
{
    const TMapReference pages = region::pages(cyAfrica);
    auto at = [&](int page, int north, int east) {
        const TKoord &corner = pages[static_cast<std::size_t>(2 * page)];
        return TKoord{corner.Lat + north / 120.0, corner.Lon + east / 120.0};
    };
    TMapContent c;
    for (int k = 0; k < 511; ++k)
        c.marks[0].append(at(0, 10 + (k * 7) % 1300, (k * 13) % 600));
    for (int k = 0; k < 100; ++k)
        c.circles[static_cast<std::size_t>(k % 3)].append(at(k % 3, 20 + k * 11, 30 + (k * 17) % 500));
    for (int k = 0; k < 50; ++k) {
        const int page = k % 3;
        const int top = 40 + k * 23;
        const int left = (k * 29) % 500;
        TGeoMap r;
        r.Top = at(page, top, left).Lat;
        r.Left = at(page, top, left).Lon;
        r.Bottom = at(page, top - 20, left + 60).Lat;
        r.Right = at(page, top - 20, left + 60).Lon;
        c.regions[static_cast<std::size_t>(page)].append(r);
    }
    return c;
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(1);
    if (!done())
        loop.exec();
    return done();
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

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int runs = 3;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--runs")); i >= 0 && i + 1 < args.size())
        runs = qMax(1, args.at(i + 1).toInt());

    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QProcess sim;
    sim.start(QStringLiteral(KORVEX_SIM_PATH), {QStringLiteral("--name"), QStringLiteral("BENCH-MAP-SIM"),
                                                QStringLiteral("--line-rate"), QStringLiteral("19200")});
    if (!sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "korvex-bench-map: korvex-sim did not start\n");
        return 1;
    }
    const QString slave = QString::fromLocal8Bit(sim.readLine()).trimmed();

    SerialLink link;
    QString error;
    if (!link.open(slave, &error)) {
        std::fprintf(stderr, "korvex-bench-map: %s\n", qPrintable(error));
        return 1;
    }
    MeasuringTimer timer;
    BenchHost host(timer, link);
    timer.status = [&host] { return host.seq.ResponseStatus; };
    host.content = benchMap();

    auto finished = [&] { return host.seq.ExchangeStep == 0 && host.seq.ResponseStatus == rs::Finished; };
    auto measure = [&](const std::function<bool()> &startIt) {
        host.bytes = 0;
        timer.intervalsMs = 0;
        timer.timeouts = 0;
        host.verdict = MapVerdict::Hidden;
        QElapsedTimer clock;
        clock.start();
        Measurement m;
        if (startIt())
            m.ended = waitFor(finished, 600000);
        m.seconds = clock.nsecsElapsed() / 1e9;
        m.bytes = host.bytes;
        m.intervalsMs = timer.intervalsMs;
        m.timeouts = timer.timeouts;
        m.minimum = host.bytes * kBitsPerByte / kBaud + timer.intervalsMs / 1000.0;
        return m;
    };
    auto verdictText = [&] {
        switch (host.verdict) {
        case MapVerdict::Same: return mapverify::OkText;
        case MapVerdict::Different: return mapverify::DifferentText;
        case MapVerdict::Hidden: break;
        }
        return "no verdict";
    };

    for (int run = 0; run < runs; ++run) {
        host.messages.clear();
        print("program map with verification",
              measure([&] { return host.exchange->startProgramming(host.seq); }));
        std::printf("  verdict: %s; messages: %s\n", verdictText(), qPrintable(host.messages.join(QStringLiteral(" | "))));
        print("verify map", measure([&] { return host.exchange->startVerification(host.seq); }));
        std::printf("  verdict: %s\n", verdictText());
    }

    link.close();
    sim.terminate();
    sim.waitForFinished(3000);
    return 0;
}
