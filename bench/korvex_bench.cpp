// Measures the tool against korvex-sim paced at 19200 baud with no added
// latency: a connect with a full read-out, and a full write with its
// read-back. Prints each measured time beside the protocol minimum (the line
// time of every byte sent and received plus every interval the step machine
// waits on purpose) and their ratio, then the tool's CPU time while idle.
//
//   build/korvex-bench [--runs N] [--sim-log FILE]
//
// --sim-log writes korvex-sim's time-stamped log of every sentence to FILE:
// the gaps between an answer's last byte and the next command show where
// the time above the minimum goes.

#include "Benchmarks.h"
#include "BenchEventLoop.h"
#include "session/DeviceSession.h"
#include "device/ResponseStatus.h"
#include "exchange/SequencerTimer.h"
#include "link/SerialLink.h"
#include "main/MainExchanges.h"
#include "main/ConnectionGroup.h"
#include "main/UnitMain.h"
#include "windows/UnitTerminal.h"
#include "ui/Prompts.h"
#include "main/StaticPage.h"
#include "ui_StaticPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace benchwindow {
namespace {

// The messages of a run, kept instead of shown: the run goes on unattended.
class CollectingPrompts final : public Prompts
{
public:
    void message(Icon, const QString &caption, const QString &text) override
    {
        messages << caption + QStringLiteral(": ") + text;
    }
    Button question(Icon, const QString &, const QString &, Buttons, Button) override { return No; }
    QString openFile(const PromptFile &) override { return {}; }
    QString saveFile(const PromptFile &) override { return {}; }
    bool openUrl(const QUrl &) override { return false; }

    QStringList messages;
};

constexpr double kBaud = 19200.0;
constexpr double kBitsPerByte = 10.0; // start, 8 data, stop

// The real sequencer timer, adding up the intervals of the ticks that
// actually fire: the waits the step machine makes on purpose (a timeout that
// fires would count too, but a healthy exchange has none).
class MeasuringTimer final : public ISequencerTimer
{
public:
    MeasuringTimer()
    {
        m_inner.setTickHandler([this] { tick(); });
    }

    // A tick that comes while the step still waits for its answer.
    std::function<bool()> waitingForAnswer;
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
    void pause(int ms) override { m_inner.pause(ms); }

    qint64 firedMs = 0;
    int fired = 0;
    int timeouts = 0;

private:
    void tick()
    {
        firedMs += m_armed;
        ++fired;
        if (waitingForAnswer && waitingForAnswer())
            ++timeouts;
        fire();
    }
    QtSequencerTimer m_inner;
    int m_armed = 0;
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
         + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}


struct Measurement
{
    double seconds = 0;
    double minimum = 0;
    qint64 bytes = 0;
    qint64 intervalsMs = 0;
    int timeouts = 0;
};

void print(const char *what, const Measurement &m)
{
    std::printf("%-34s measured %7.3f s   minimum %7.3f s (line %6.3f s for %lld bytes + intervals %5.3f s)   "
                "ratio %.3f%s\n",
                what, m.seconds, m.minimum, m.minimum - m.intervalsMs / 1000.0, static_cast<long long>(m.bytes),
                m.intervalsMs / 1000.0, m.seconds / m.minimum, m.timeouts ? "   (timeouts seen!)" : "");
}

} // namespace

int run(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 3;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--runs")); i >= 0 && i + 1 < args.size())
        runs = qMax(1, args.at(i + 1).toInt());

    QString simLogPath;
    if (const qsizetype i = args.indexOf(QStringLiteral("--sim-log")); i >= 0 && i + 1 < args.size())
        simLogPath = args.at(i + 1);

    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QProcess sim;
    QStringList simArgs = {QStringLiteral("--name"), QStringLiteral("BENCH-SIM"), QStringLiteral("--line-rate"),
                           QStringLiteral("19200")};
    if (!simLogPath.isEmpty())
        simArgs << QStringLiteral("--log");
    sim.start(QStringLiteral(KORVEX_SIM_PATH), simArgs);
    while (!sim.canReadLine() && sim.waitForReadyRead(5000)) {}
    if (!sim.canReadLine()) {
        std::fprintf(stderr, "korvex-bench: korvex-sim did not start\n");
        return 1;
    }
    sim.readLine(); // the terminal's path
    QFile simLog(simLogPath);
    if (!simLogPath.isEmpty() && !simLog.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "korvex-bench: cannot write %s\n", qPrintable(simLogPath));
        return 1;
    }
    // Read on, so that the simulator never waits for its output pipe.
    QObject::connect(&sim, &QProcess::readyReadStandardOutput, [&] {
        const QByteArray out = sim.readAllStandardOutput();
        if (simLog.isOpen())
            simLog.write(out);
    });

    auto *timer = new MeasuringTimer;
    DeviceSession session(std::make_unique<SerialLink>(), std::unique_ptr<ISequencerTimer>(timer));
    MapDocument map;
    CollectingPrompts prompts;
    TFormMain form{session, map};
    TFormTerminal terminal;
    form.setTerminal(&terminal);
    form.setPrompts(prompts);
    QStringList &messages = prompts.messages;
    form.show();
    timer->waitingForAnswer = [&session] {
        const quint8 status = session.responseStatus();
        return status >= 5 && status <= 37;
    };

    // Every byte on the line, counted from the terminal's echo of both ways.
    qint64 bytes = 0;
    QObject::connect(&terminal, &TFormTerminal::traffic, [&](const QString &line, bool transmitted) {
        // "--> $...*hh" went out with CR LF; "$...*hh" CR came in with LF.
        bytes += transmitted ? line.size() - 4 + 2 : line.size() + 1;
    });

    const std::function<bool()> finished = [&] {
        return session.exchangeStep() == 0 && session.responseStatus() == rs::Finished;
    };
    const auto measure = [&](const std::function<void()> &startIt) {
        bytes = 0;
        timer->firedMs = 0;
        timer->timeouts = 0;
        QElapsedTimer clock;
        clock.start();
        startIt();
        if (!bench::waitFor(finished, 120000))
            std::fprintf(stderr, "korvex-bench: the exchange did not end\n");
        Measurement m;
        m.seconds = clock.nsecsElapsed() / 1e9;
        m.bytes = bytes;
        m.intervalsMs = timer->firedMs;
        m.timeouts = timer->timeouts;
        m.minimum = bytes * kBitsPerByte / kBaud + timer->firedMs / 1000.0;
        return m;
    };

    for (int run = 0; run < runs; ++run) {
        // The port list is scanned when the user opens it, before Connect:
        // the connect is measured from the press of "Connect".
        form.connection().ComboBox_PortEnter();
        form.pages().statics.ui->ComboBox_Port->setCurrentIndex(
            form.pages().statics.ui->ComboBox_Port->findText(QStringLiteral("BENCH-SIM")));
        const Measurement connect = measure([&] { form.connection().BitBtn_ConnectClick(); });
        print("connect with full read-out", connect);

        const Measurement write = measure([&] { form.pages().statics.ui->BitBtn_Save->click(); });
        print("write with read-back", write);

        if (!messages.isEmpty())
            std::printf("messages: %s\n", qPrintable(messages.join(QStringLiteral(" | "))));
        messages.clear();
        form.connection().BitBtn_DisconnectClick();
    }

    // Idle after a read-out: the tool should only sleep in its event loop.
    form.connection().ComboBox_PortEnter();
    form.pages().statics.ui->ComboBox_Port->setCurrentIndex(
        form.pages().statics.ui->ComboBox_Port->findText(QStringLiteral("BENCH-SIM")));
    form.connection().BitBtn_ConnectClick();
    bench::waitFor(finished, 60000);
    const double before = cpuSeconds();
    bench::idleFor(10000);
    std::printf("CPU time while idle for 10 s after a read-out: %.3f s\n", cpuSeconds() - before);

    sim.terminate();
    sim.waitForFinished(3000);
    return 0;
}

} // namespace benchwindow
