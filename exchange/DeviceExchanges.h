#pragma once

#include "device/RecognitionTable.h"
#include "exchange/ExchangeKind.h"
#include "tools/MothershipMmsis.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

class IAdminEntryHost;
class IConnectHost;
class IMapTransferHost;
class IMothershipHost;
class IReadOutHost;
class ISequencerHost;
class ISequencerTimer;
class ITrackDownloadHost;
class ExchangeSequencer;
class ReadOutSequence;
class IWriteHost;
class MapTransferSequence;
class TrackDownloadSequence;

// What the exchanges of one device need from the session that owns the
// line: the step machine's own needs and those of each exchange.
class IExchangeHost
{
public:
    virtual ~IExchangeHost() = default;
    virtual ISequencerHost &sequencerHost() = 0;
    virtual IConnectHost &connectHost() = 0;
    virtual IReadOutHost &readOutHost() = 0;
    virtual IWriteHost &writeHost() = 0;
    virtual IMothershipHost &mothershipHost() = 0;
    virtual IAdminEntryHost &adminEntryHost() = 0;
    virtual IMapTransferHost &mapTransferHost() = 0;
    virtual ITrackDownloadHost &trackDownloadHost() = 0;
    // "Track =>": index x 100 / (count - 1) after each answer.
    virtual void commandListProgress(int percent) = 0;
};

// The exchanges of one device and the step machine that runs them, one at
// a time: every exchange is started here, an exchange that is asked for
// while another runs either is refused or waits for it, and the state of
// the step machine (its step, its response status, the read's history
// entry, the handshake's tries) changes only here. The session that owns
// the line hands every recognised answer in and reads the response status
// to route what arrives.
class DeviceExchanges
{
public:
    enum class StartWhen {
        Now,         // refused while another exchange runs or waits
        AfterRunning // waits until the running exchange, and those that waited before, have ended
    };

    DeviceExchanges(ISequencerTimer &timer, IExchangeHost &host, MothershipSlots &motherships);
    ~DeviceExchanges();

    DeviceExchanges(const DeviceExchanges &) = delete;
    DeviceExchanges &operator=(const DeviceExchanges &) = delete;

    // ---- what runs -----------------------------------------------------------

    // The step that runs (0: none) and what it waits for.
    int step() const;
    quint8 responseStatus() const;
    // The exchange that runs (None between exchanges).
    ExchangeKind running() const { return step() == 0 ? ExchangeKind::None : m_running; }
    // An exchange runs, or waits to start.
    bool busy() const { return step() != 0 || !m_waiting.empty(); }
    bool isWaiting(ExchangeKind kind) const;
    // HistIndex: the history entry the read is at (its answers belong to
    // the history grid's column entry + 1).
    int historyEntry() const;

    // ---- starting ------------------------------------------------------------

    // Connect: the handshake (step 1, its first tick after 1000 ms), then
    // the read-out of the device's actual programming.
    void startConnect();
    // "Read-out Device" (step 2, 100 ms) and "Read History" (entries 2, 1
    // and 0).
    bool startReadOut(StartWhen when = StartWhen::Now);
    bool startHistoryRead(StartWhen when = StartWhen::Now);
    // "Save to Device" (step 100, 100 ms), then the read-back.
    bool startWrite();
    // "Track =>" (step 200, 100 ms): the commands one by one.
    bool startCommandList(const QStringList &commands);
    // The mothership queries (210, 10 ms) and "Save and Close" (220..238).
    bool startMothershipRead();
    bool startMothershipWrite(const mothership::Slots &fields, const mothership::ReadSlots &read);
    // "Update": the administrator entry (150, 10 ms), which lasts until
    // endAdminEntry().
    bool startAdminEntry();
    void endAdminEntry();
    // "Program Map" (50) and a verification of its own (54); both wait
    // for a running exchange.
    bool startMapProgramming();
    bool startMapVerification();
    // "Download" (60, 10 ms).
    bool startTrackDownload();

    // The device restarts: its greeting (status 21) goes to the dispatcher.
    void expectGreeting();

    // ---- ending ----------------------------------------------------------------

    // Disconnect or a lost line: the running exchange and those that wait
    // end at once; nothing more is sent.
    void endAll();
    // A connect that failed: the same, and the status that says so stays.
    void abandonAll();

    // ---- what arrives ----------------------------------------------------------

    // Timer_ScanTimer.
    void tick();
    // An answer the dispatcher recognised under the current status and
    // parsed: the step machine is told as its row says.
    void takeRecognised(const RecognitionRow &row, const QString &captured);
    // A sentence that arrived while a step waited and matched no row.
    void takeUnrecognised(const QString &captured);

    // ---- the exchanges themselves --------------------------------------------

    MapTransferSequence &mapTransfer();
    TrackDownloadSequence &trackDownload();

private:
    friend struct SessionProbe; // tests place a step in the middle of an exchange
    class Impl;
    ExchangeSequencer &sequencer();
    ReadOutSequence &readOut();
    bool start(ExchangeKind kind, StartWhen when, std::function<void()> begin);

    std::unique_ptr<Impl> d;
    ExchangeKind m_running = ExchangeKind::None;
    struct Waiting
    {
        ExchangeKind kind;
        std::function<void()> begin;
    };
    std::deque<Waiting> m_waiting;
};
