/*
 * Runs every device exchange on one step machine: Impl owns the sequencer and the ten exchanges,
 * registers each one and acts as the sequencer's host. A start either begins an exchange at once
 * or, when busy and allowed, queues it, and sequencerIdle begins the queued one once the step is
 * back at 0. An end is stored in `ended` and reported by deliverEnded only at step 0, so each
 * entry point that can end an exchange calls deliverEnded last. stop clears everything and reports
 * to the running exchange and to every waiting one.
 */
#include "exchange/DeviceExchanges.h"

#include "exchange/AdminEntrySequence.h"
#include "exchange/CommandList.h"
#include "exchange/ConnectHandshake.h"
#include "exchange/ExchangeSequencer.h"
#include "exchange/MapTransferSequence.h"
#include "exchange/MothershipExchanges.h"
#include "exchange/ReadOutSequence.h"
#include "exchange/SequencerTimer.h"
#include "exchange/ServiceCommandSequence.h"
#include "exchange/TrackDownloadSequence.h"
#include "exchange/WriteSequence.h"

#include <algorithm>
#include <optional>
#include <utility>

// The step machine and the exchanges, with the hand-overs within one
// exchange: the read-out after the handshake, the read-back after a write.
class DeviceExchanges::Impl final : private ISequencerHost
{
public:
    // Both hand-overs start the read-out on the same sequencer 10 ms later: in Plain mode after a
    // handshake answer, in ReadBack mode after a write. The command-list progress goes straight to
    // the host.
    Impl(DeviceExchanges &q, ISequencerTimer &timer, IExchangeHost &host, MothershipSlots &motherships)
        : q(q),
          host(host),
          seq(timer, static_cast<ISequencerHost &>(*this)),
          connect(std::make_shared<ConnectHandshake>(
              host.connectHost(), [this] { readOut->start(seq, ReadOutSequence::Mode::Plain, 10); })),
          readOut(std::make_shared<ReadOutSequence>(host.readOutHost())),
          write(std::make_shared<WriteSequence>(host.writeHost(),
                                                [this] { readOut->start(seq, ReadOutSequence::Mode::ReadBack, 10); })),
          commandList(std::make_shared<CommandListSequence>(
              [&host](int index, int last) { host.commandListProgressed(index, last); })),
          queries(std::make_shared<MothershipQueries>(motherships)),
          settings(std::make_shared<MothershipSettings>(motherships)),
          adminEntry(std::make_shared<AdminEntrySequence>(host.adminEntryHost())),
          mapTransfer(std::make_shared<MapTransferSequence>(host.mapTransferHost())),
          trackDownload(std::make_shared<TrackDownloadSequence>(host.trackDownloadHost())),
          service(std::make_shared<ServiceCommandSequence>())
    {
        // Registers all ten exchanges with the sequencer; the members keep their own pointers for
        // the typed calls below.
        for (const std::shared_ptr<IExchange> &exchange :
             std::initializer_list<std::shared_ptr<IExchange>>{connect, readOut, write, commandList, queries, settings,
                                                               adminEntry, mapTransfer, trackDownload, service})
            seq.addExchange(exchange);
    }

    // Used by sequencerIdle to reach the waiting queue and begin().
    DeviceExchanges &q;
    IExchangeHost &host;
    ExchangeSequencer seq;
    std::shared_ptr<ConnectHandshake> connect;
    std::shared_ptr<ReadOutSequence> readOut;
    std::shared_ptr<WriteSequence> write;
    std::shared_ptr<CommandListSequence> commandList;
    std::shared_ptr<MothershipQueries> queries;
    std::shared_ptr<MothershipSettings> settings;
    std::shared_ptr<AdminEntrySequence> adminEntry;
    std::shared_ptr<MapTransferSequence> mapTransfer;
    std::shared_ptr<TrackDownloadSequence> trackDownload;
    std::shared_ptr<ServiceCommandSequence> service;
    // How the running exchange ended, until its step's code has returned.
    std::optional<ExchangeOutcome> ended;

private:
    // ISequencerHost
    void sendNMEA(const QString &body) override { host.sendNMEA(body); }
    void armed(int step) override { host.armed(step); }
    // Starts at most one waiting exchange per call and only while no step runs, taking them in the
    // order they were queued.
    void sequencerIdle() override
    {
        // An exchange that waited for the one before it starts now.
        if (q.m_waiting.empty() || seq.step() != 0)
            return;
        const Waiting next = q.m_waiting.front();
        q.m_waiting.pop_front();
        q.begin(next.kind, next.begin);
    }
    // Only stores the outcome; a second end before delivery overwrites the first.
    void exchangeEnded(const ExchangeOutcome &outcome) override { ended = outcome; }
};

DeviceExchanges::DeviceExchanges(ISequencerTimer &timer, IExchangeHost &host, MothershipSlots &motherships)
    : d(std::make_unique<Impl>(*this, timer, host, motherships))
{}

DeviceExchanges::~DeviceExchanges() = default;

int DeviceExchanges::step() const
{
    return d->seq.step();
}

quint8 DeviceExchanges::responseStatus() const
{
    return d->seq.status();
}

int DeviceExchanges::historyEntry() const
{
    return d->readOut->historyEntry();
}

// Looks only at the queue; the running exchange is not counted.
bool DeviceExchanges::isWaiting(ExchangeKind kind) const
{
    return std::any_of(m_waiting.begin(), m_waiting.end(), [kind](const Waiting &w) { return w.kind == kind; });
}

// ---- starting ------------------------------------------------------------------

void DeviceExchanges::begin(ExchangeKind kind, const std::function<void()> &begin)
{
    // m_running is set and any stale outcome is dropped before the callback, because an exchange
    // may end inside it; deliverEnded then reports that end at once if the step is already 0.
    m_running = kind;
    d->ended.reset();
    d->host.exchangeStarted(kind);
    begin();
    deliverEnded();
}

bool DeviceExchanges::start(ExchangeKind kind, StartWhen when, std::function<void()> begin)
{
    // When busy, Now is refused and any other choice queues the callback for sequencerIdle; true
    // means started or queued.
    if (busy()) {
        // Those that wait go first, also in the moment between the end of
        // one exchange and the start of the next.
        if (when == StartWhen::Now)
            return false;
        m_waiting.push_back(Waiting{kind, std::move(begin)});
        return true;
    }
    this->begin(kind, begin);
    return true;
}

bool DeviceExchanges::startConnect()
{
    return start(ExchangeKind::Connect, StartWhen::Now,
                 [this] { d->seq.start(ConnectHandshake::kStep, 1000, rs::Start); });
}

bool DeviceExchanges::startReadOut(StartWhen when)
{
    return start(ExchangeKind::ReadOut, when, [this] { d->readOut->start(d->seq, ReadOutSequence::Mode::Plain, 100); });
}

bool DeviceExchanges::startHistoryRead(StartWhen when)
{
    return start(ExchangeKind::HistoryRead, when,
                 [this] { d->readOut->start(d->seq, ReadOutSequence::Mode::History, 100); });
}

bool DeviceExchanges::startWrite()
{
    return start(ExchangeKind::Write, StartWhen::Now, [this] { d->seq.start(WriteSequence::kFirstStep, 100); });
}

bool DeviceExchanges::startCommandList(const QStringList &commands, StartWhen when)
{
    // The list is captured by value, so a queued start sends the list as it was at this call.
    return start(ExchangeKind::CommandList, when, [this, commands] { d->commandList->start(d->seq, commands); });
}

bool DeviceExchanges::startMothershipRead(StartWhen when)
{
    return start(ExchangeKind::MothershipRead, when, [this] { d->queries->start(d->seq); });
}

bool DeviceExchanges::startMothershipWrite(const mothership::Slots &fields, const mothership::ReadSlots &read,
                                           QString *refusal)
{
    // Never queued: refused when busy, or with planWrite's error in `refusal` when the fields fail
    // the plan, before begin tells the host of a start.
    if (busy())
        return false;
    // The fields are checked before the exchange counts as started.
    if (const mothership::WritePlan plan = mothership::planWrite(fields, read); !plan.error.isEmpty()) {
        if (refusal)
            *refusal = plan.error;
        return false;
    }
    bool started = false;
    // The result is what settings->begin returns, and it may fill `refusal` with its own reason.
    begin(ExchangeKind::MothershipWrite, [&] { started = d->settings->begin(d->seq, fields, read, refusal); });
    return started;
}

bool DeviceExchanges::startAdminEntry(const AdminStamp &stamp)
{
    return start(ExchangeKind::AdminEntry, StartWhen::Now, [this, stamp] { d->adminEntry->start(d->seq, stamp); });
}

void DeviceExchanges::endAdminEntry()
{
    // Lets the entry end its step, then reports the end if the step is back at 0.
    d->adminEntry->end(d->seq);
    deliverEnded();
}

bool DeviceExchanges::startMapProgramming(const MapSnapshot &map, const AdminStamp &stamp)
{
    // AfterRunning queues the start behind a running exchange instead of refusing it; map and
    // stamp are copied into the callback.
    return start(ExchangeKind::MapProgramming, StartWhen::AfterRunning,
                 [this, map, stamp] { d->mapTransfer->startProgramming(d->seq, map, stamp); });
}

bool DeviceExchanges::startMapVerification(const MapSnapshot &map)
{
    return start(ExchangeKind::MapVerification, StartWhen::AfterRunning,
                 [this, map] { d->mapTransfer->startVerification(d->seq, map); });
}

bool DeviceExchanges::startTrackDownload(const QString &mapPath, const TMapReference &pages)
{
    // Refused before anything changes: a running download keeps its files.
    if (busy())
        return false;
    return start(ExchangeKind::TrackDownload, StartWhen::Now, [this, mapPath, pages] {
        // The download is prepared only when the exchange actually begins, and its step starts 10
        // ms later.
        d->trackDownload->prepare(mapPath, pages);
        d->seq.start(TrackDownloadSequence::kStep, 10);
    });
}

bool DeviceExchanges::startServiceCommand(ExchangeKind kind, StartWhen when)
{
    // Only these three kinds are run by the service sequence; any other kind is refused without
    // being queued or reported.
    if (kind != ExchangeKind::FactoryReset && kind != ExchangeKind::TrackDelete && kind != ExchangeKind::DeviceInfo)
        return false;
    return start(kind, when, [this, kind] { d->service->start(d->seq, kind); });
}

void DeviceExchanges::trackDeleteAcknowledged()
{
    // The end this may cause is reported at once if the step is back at 0.
    d->service->trackDeleteAcknowledged(d->seq);
    deliverEnded();
}

void DeviceExchanges::expectGreeting()
{
    // Only changes the awaited status; unlike the other entry points it does not call
    // deliverEnded.
    d->seq.expect(rs::WaitBooDev);
}

// ---- ending ----------------------------------------------------------------------

void DeviceExchanges::deliverEnded()
{
    // Reports nothing while a step still runs, and the outcome stays stored for a later call.
    // ended and m_running are cleared before the host call, so the host sees no exchange running.
    if (!d->ended || d->seq.step() != 0)
        return;
    const ExchangeOutcome outcome = *d->ended;
    d->ended.reset();
    const ExchangeKind kind = std::exchange(m_running, ExchangeKind::None);
    d->host.exchangeEnded(kind, outcome);
}

void DeviceExchanges::stop(ExchangeEnd how, const QString &reason)
{
    // Whether the running exchange is reported depends on the step, not on m_running: one that
    // ended but was not yet delivered is at step 0 and is dropped along with ended.
    const bool running = d->seq.step() != 0;
    const ExchangeKind kind = std::exchange(m_running, ExchangeKind::None);
    const std::deque<Waiting> waiting = std::exchange(m_waiting, {});
    // Also after an exchange that ended by itself: a failed handshake leaves
    // its status behind.
    d->seq.reset(rs::Finished);
    d->readOut->reset();
    d->ended.reset();
    const ExchangeOutcome outcome{how, reason};
    if (running)
        d->host.exchangeEnded(kind, outcome);
    // Each queued exchange gets the same outcome, although none of them began.
    for (const Waiting &w : waiting)
        d->host.exchangeEnded(w.kind, outcome);
}

// ---- what arrives ------------------------------------------------------------------

void DeviceExchanges::tick()
{
    // A step may end its exchange during the tick, and the end is delivered right after.
    d->seq.tick();
    deliverEnded();
}

void DeviceExchanges::takeRecognised(const RecognitionRow &row, const QString &captured)
{
    ExchangeSequencer &seq = d->seq;
    // A response goes to the step's exchange only when reportRecognised did not take it and the
    // row's arm is Exchange or Nothing; an exchange that is not an IResponseConsumer gets nothing.
    if (!seq.reportRecognised(row.arm) && (row.arm == ArmAfter::Exchange || row.arm == ArmAfter::Nothing)) {
        if (auto *consumer = dynamic_cast<IResponseConsumer *>(seq.exchangeFor(seq.step())))
            consumer->takeResponse(row.kind, captured, seq);
    }
    deliverEnded();
}

void DeviceExchanges::takeUnrecognised(const QString &captured)
{
    ExchangeSequencer &seq = d->seq;
    // Unrecognised text goes to the current step's exchange whatever the status, if that exchange
    // consumes responses.
    if (auto *consumer = dynamic_cast<IResponseConsumer *>(seq.exchangeFor(seq.step())))
        consumer->takeUnrecognised(captured, seq);
    deliverEnded();
}

// ---- the exchanges' own data -----------------------------------------------------------

ExchangeSequencer &DeviceExchanges::sequencer()
{
    // Direct access; calls made through it are not followed by deliverEnded.
    return d->seq;
}

// Writable access to the read-out, unlike the const readOut().
ReadOutSequence &DeviceExchanges::readOutState()
{
    return *d->readOut;
}

const ReadOutSequence &DeviceExchanges::readOut() const
{
    return *d->readOut;
}

const WriteSequence &DeviceExchanges::write() const
{
    return *d->write;
}

const CommandListSequence &DeviceExchanges::commandList() const
{
    return *d->commandList;
}

const MothershipQueries &DeviceExchanges::mothershipQueries() const
{
    return *d->queries;
}

const MothershipSettings &DeviceExchanges::mothershipSettings() const
{
    return *d->settings;
}

const AdminEntrySequence &DeviceExchanges::adminEntry() const
{
    return *d->adminEntry;
}

const MapTransferSequence &DeviceExchanges::mapTransfer() const
{
    return *d->mapTransfer;
}

const TrackDownloadSequence &DeviceExchanges::trackDownload() const
{
    return *d->trackDownload;
}

// Writable, like sequencer and readOutState; every other exchange accessor is const.
TrackDownloadSequence &DeviceExchanges::trackDownload()
{
    return *d->trackDownload;
}
