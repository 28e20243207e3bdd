#pragma once

#include "device/RecognitionTable.h"
#include "domain/MapSnapshot.h"
#include "exchange/AdminStamp.h"
#include "exchange/ExchangeKind.h"
#include "exchange/ExchangeOutcome.h"
#include "tools/MothershipMmsis.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

class AdminEntrySequence;
class CommandListSequence;
class ExchangeSequencer;
class IAdminEntryHost;
class IConnectHost;
class IMapTransferHost;
class IReadOutHost;
class ISequencerTimer;
class ITrackDownloadHost;
class IWriteHost;
class MapTransferSequence;
class MothershipQueries;
class MothershipSettings;
class ReadOutSequence;
class TrackDownloadSequence;
class WriteSequence;

// What the exchanges of one device need from the session that owns the
// line, in the device's terms: the line, what the device reported, and when
// an exchange begins and ends.
class IExchangeHost
{
public:
    virtual ~IExchangeHost() = default;

    // Frames and sends one sentence.
    virtual void sendNMEA(const QString &body) = 0;
    // An exchange of `kind` begins (it may have waited for another).
    virtual void exchangeStarted(ExchangeKind kind) = 0;
    // The step machine was armed at `step` (0: at rest).
    virtual void armed(int step) = 0;
    // The exchange of `kind` has ended, once per start that was accepted:
    // by itself, given up, or stopped. Its own data is the exchange's to
    // read now (DeviceExchanges' accessors).
    virtual void exchangeEnded(ExchangeKind kind, const ExchangeOutcome &outcome) = 0;
    // "Track =>": the command `index` is next, of those up to `last`.
    virtual void commandListProgressed(int index, int last) = 0;

    virtual IConnectHost &connectHost() = 0;
    virtual IReadOutHost &readOutHost() = 0;
    virtual IWriteHost &writeHost() = 0;
    virtual IAdminEntryHost &adminEntryHost() = 0;
    virtual IMapTransferHost &mapTransferHost() = 0;
    virtual ITrackDownloadHost &trackDownloadHost() = 0;
};

// The exchanges of one device and the step machine that runs them, one at
// a time: every exchange is started here, an exchange that is asked for
// while another runs either is refused or waits for it, and the state of
// the step machine (its step, its response status, the read's history
// entry, the handshake's tries) changes only here. Every start that is
// accepted ends exactly once (IExchangeHost::exchangeEnded): by itself,
// given up, stopped, or with the line. The session that owns the line hands
// every recognised answer in and reads the response status to route what
// arrives.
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
    bool startConnect();
    // "Read-out Device" (step 2, 100 ms) and "Read History" (entries 2, 1
    // and 0).
    bool startReadOut(StartWhen when = StartWhen::Now);
    bool startHistoryRead(StartWhen when = StartWhen::Now);
    // "Save to Device" (step 100, 100 ms), then the read-back.
    bool startWrite();
    // "Track =>" (step 200, 100 ms): the commands one by one.
    bool startCommandList(const QStringList &commands, StartWhen when = StartWhen::Now);
    // The mothership queries (210, 10 ms) and "Save and Close" (220..238):
    // a field that is no number refuses the write (false, the message in
    // `refusal`) before anything is sent.
    bool startMothershipRead(StartWhen when = StartWhen::Now);
    bool startMothershipWrite(const mothership::Slots &fields, const mothership::ReadSlots &read,
                              QString *refusal = nullptr);
    // "Update": the administrator entry (150, 10 ms) with the administrator
    // and date it records; it lasts until endAdminEntry().
    bool startAdminEntry(const AdminStamp &stamp);
    void endAdminEntry();
    // "Program Map" (50) and a verification of its own (54) of the map
    // given; both wait for a running exchange.
    bool startMapProgramming(const MapSnapshot &map, const AdminStamp &stamp);
    bool startMapVerification(const MapSnapshot &map);
    // "Download" (60, 10 ms) into the track file beside `mapPath`, the
    // points on `pages`.
    bool startTrackDownload(const QString &mapPath, const TMapReference &pages);
    // "Factory Reset", "Delete" of the track, "Device Info" (240..243).
    bool startServiceCommand(ExchangeKind kind, StartWhen when = StartWhen::Now);

    // The second parser saw the acknowledgement of a track delete.
    void trackDeleteAcknowledged();
    // The device restarts outside any exchange ("Read Config" of the update
    // window): its greeting (status 21) goes to the dispatcher.
    void expectGreeting();

    // ---- ending ----------------------------------------------------------------

    // The running exchange and those that wait end at once, as a give-up
    // ends them (nothing more is sent, a write never closes with
    // PKVX,VEND,W); each ends with `how` and `reason`.
    void stop(ExchangeEnd how, const QString &reason);

    // ---- what arrives ----------------------------------------------------------

    // Timer_ScanTimer.
    void tick();
    // An answer the dispatcher recognised under the current status and
    // parsed: the step machine is told as its row says.
    void takeRecognised(const RecognitionRow &row, const QString &captured);
    // A sentence that arrived while a step waited and matched no row.
    void takeUnrecognised(const QString &captured);

    // ---- the exchanges' own data, for their results ----------------------------

    const ReadOutSequence &readOut() const;
    const WriteSequence &write() const;
    const CommandListSequence &commandList() const;
    const MothershipQueries &mothershipQueries() const;
    const MothershipSettings &mothershipSettings() const;
    const AdminEntrySequence &adminEntry() const;
    const MapTransferSequence &mapTransfer() const;
    const TrackDownloadSequence &trackDownload() const;
    // The download's clock (tests date the points).
    TrackDownloadSequence &trackDownload();

private:
    friend struct SessionProbe; // tests place a step in the middle of an exchange
    class Impl;
    ExchangeSequencer &sequencer();
    ReadOutSequence &readOutState();
    bool start(ExchangeKind kind, StartWhen when, std::function<void()> begin);
    void begin(ExchangeKind kind, const std::function<void()> &begin);
    // Tells the host of an exchange that has ended by itself, once the code
    // of its step has returned.
    void deliverEnded();

    std::unique_ptr<Impl> d;
    ExchangeKind m_running = ExchangeKind::None;
    struct Waiting
    {
        ExchangeKind kind;
        std::function<void()> begin;
    };
    std::deque<Waiting> m_waiting;
};
