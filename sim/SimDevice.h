#pragma once

#include "link/CaptureFramer.h"
#include "sim/FaultInjector.h"
#include "sim/LineTransmitter.h"
#include "sim/MapMemory.h"
#include "sim/ProductionRecord.h"
#include "sim/SimBootloader.h"
#include "sim/SimCommands.h"
#include "sim/SimConfig.h"
#include "sim/SimOptions.h"
#include "sim/SimResponses.h"
#include "sim/TrackLog.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// One line of the device's traffic.
struct SimLogEntry
{
    enum class Direction { Received, Sent };
    qint64 timeUs = 0; // device clock
    Direction direction = Direction::Received;
    QString text; // "$BODY*hh" without CR LF, or a raw frame as "DataNext[1552]"
    QString note; // why a received line was not carried out, if it was not
};

// The Korvex device as a model: bytes in, bytes out, and a clock that only
// moves when told to (advance). Nothing here touches a terminal or a timer,
// so tests drive it by hand; PtyDevice puts it on a pseudo-terminal.
class SimDevice
{
public:
    enum class Mode {
        Normal,     // answers commands
        Restarting, // between a restart and the end of the bootloader's wait for KVbootload
        Bootloader, // takes raw update and configuration frames
    };

    static constexpr int kHistoryEntries = 3;
    static constexpr int kMothershipSlots = 8;

    explicit SimDevice(SimOptions options = {});
    ~SimDevice();
    SimDevice(const SimDevice &) = delete;
    SimDevice &operator=(const SimDevice &) = delete;

    const SimOptions &options() const { return m_options; }
    // Changes the behaviour while the device runs (variant, faults, delays,
    // line rate, fix reports); the fault sequence restarts only when the
    // seed changes.
    void setOptions(const SimOptions &options);

    // --- line and clock ---
    // Bytes arriving from the line now.
    void receive(const QByteArray &bytes);
    // Bytes that have just begun to arrive over a line at the configured
    // rate: they are taken in when their last bit is in, as a real device's
    // UART would (at once when the line rate is 0).
    void receiveFromLine(const QByteArray &bytes);
    // Lets time pass: due actions run and due bytes leave the line.
    void advance(qint64 ms) { advanceToUs(m_nowUs + ms * 1000); }
    void advanceToUs(qint64 us);
    qint64 nowUs() const { return m_nowUs; }
    // When something is next due (an action or a byte), if anything is.
    std::optional<qint64> nextWakeUs() const;

    // Bytes that have left the line and not been taken yet. With an output
    // handler set, they go to the handler instead.
    QByteArray takeOutput();
    void setOutputHandler(std::function<void(const QByteArray &)> handler) { m_outputHandler = std::move(handler); }

    // --- traffic log ---
    const QList<SimLogEntry> &log() const { return m_log; }
    // Received sentences as on the wire without CR LF ("$PKVX,GET,MMSI*hh").
    QStringList receivedSentences() const;
    // Bodies only ("PKVX,GET,MMSI"), of received or of sent sentences (a
    // dropped answer is not sent; a corrupted one is, as corrupted).
    QStringList receivedBodies() const;
    QStringList sentBodies() const;
    void clearLog() { m_log.clear(); }
    // Sees every entry as it is logged; a line found unfit after it was
    // logged is followed by an entry with an empty text and the note.
    void setLogHandler(std::function<void(const SimLogEntry &)> handler) { m_logHandler = std::move(handler); }

    // --- state ---
    Mode mode() const { return m_mode; }
    SimConfig &liveConfig() { return m_live; }
    const SimConfig &liveConfig() const { return m_live; }
    const std::array<SimConfig, kHistoryEntries> &history() const { return m_history; }
    int selectedHistoryEntry() const { return m_selectedEntry; } // -1: live values
    MapMemory &map() { return m_map; }
    TrackLog &track() { return m_track; }
    std::array<QString, kMothershipSlots> &motherships() { return m_motherships; }
    SimBattery &battery() { return m_battery; }
    ProductionRecord &productionRecord() { return m_production; }
    QString firmwareVersion() const { return m_firmwareVersion; }
    QString bootloaderVersion() const { return m_bootloaderVersion; }
    // The device's clock as a date and time (fix reports, factory reset).
    QDateTime clock() const;

    // Called after every change of the kept state (for --state).
    void setStateChangedHandler(std::function<void()> handler) { m_stateChanged = std::move(handler); }
    QJsonObject stateToJson() const;
    bool stateFromJson(const QJsonObject &state);

    // The state of a new device: factory configuration, three history
    // entries, an empty map, the demo track.
    void resetToFactoryState();

    // The identity greeting body ("PKVX,BOO,DEV,...") for a restart reason.
    QString greetingBody(int bootReason) const;

private:
    using Action = std::function<void()>;
    struct TimerKey
    {
        qint64 atUs = 0;
        quint64 seq = 0;
        bool operator<(const TimerKey &o) const { return atUs != o.atUs ? atUs < o.atUs : seq < o.seq; }
    };

    TimerKey schedule(qint64 delayUs, Action action);
    void cancel(const TimerKey &key);
    void flushOutput();

    void receiveLine(const QByteArray &bytes);
    void handleCaptured(const QString &captured, bool inBootloader);
    void handleBody(const QString &body);
    bool isSilent(const QString &verb, const QString &keyword) const;
    int extraDelayMs(const QString &verb, const QString &keyword) const;
    void answer(const QString &body);
    void answerNow(const QString &body);
    void sendSentence(const QString &body, bool faults);
    void logLine(SimLogEntry::Direction dir, const QString &text, const QString &note = {});
    void noteLast(const QString &note);
    void changed();

    void handleQuery(const QString &keyword, const QStringList &params);
    void handleSet(const QString &keyword, const QStringList &params, const QString &rest);
    void handleHist(const QStringList &params);
    void handleVend(const QStringList &params);
    void commitProgramming();
    void restart(int bootReason);
    void enterBootloader();
    void finishBoot();
    void scheduleFixReport();
    QString fixReportBody() const;

    SimOptions m_options;
    qint64 m_nowUs = 0;
    qint64 m_receiveLineFreeUs = 0; // when the incoming line is idle again
    quint64 m_nextSeq = 0;
    std::map<TimerKey, Action> m_timers;
    LineTransmitter m_tx;
    QByteArray m_output;
    std::function<void(const QByteArray &)> m_outputHandler;
    std::function<void(const SimLogEntry &)> m_logHandler;
    std::function<void()> m_stateChanged;
    FaultInjector m_faults;
    QDateTime m_clockStart;

    Mode m_mode = Mode::Normal;
    int m_answerDelayMs = 0; // the extra delay of the command being answered
    CaptureFramer m_framer;
    std::unique_ptr<SimBootloader> m_bootloader;
    std::optional<TimerKey> m_blockGapTimer;
    std::optional<TimerKey> m_bootIdleTimer;
    std::optional<TimerKey> m_imageEndTimer;
    std::optional<TimerKey> m_bootWindowTimer;
    std::optional<TimerKey> m_fixTimer;
    quint64 m_restartGeneration = 0;

    QList<SimLogEntry> m_log;

    SimConfig m_live;
    std::array<SimConfig, kHistoryEntries> m_history;
    int m_selectedEntry = -1;
    MapMemory m_map;
    TrackLog m_track;
    std::array<QString, kMothershipSlots> m_motherships;
    SimBattery m_battery;
    ProductionRecord m_production;
    QString m_firmwareVersion = QStringLiteral("4.07");
    QString m_bootloaderVersion = QStringLiteral("1.02");
};
