#include "exchange/DeviceExchanges.h"

#include "exchange/AdminEntrySequence.h"
#include "exchange/CommandList.h"
#include "exchange/ConnectHandshake.h"
#include "exchange/ExchangeSequencer.h"
#include "exchange/MapTransferSequence.h"
#include "exchange/MothershipExchanges.h"
#include "exchange/ReadOutSequence.h"
#include "exchange/SequencerTimer.h"
#include "exchange/TrackDownloadSequence.h"
#include "exchange/WriteSequence.h"

#include <algorithm>

// The step machine and the exchanges, with the hand-overs within one
// exchange: the read-out after the handshake, the read-back after a write.
class DeviceExchanges::Impl final : private ISequencerHost, private IConnectHost, private IWriteHost
{
public:
    Impl(DeviceExchanges &q, ISequencerTimer &timer, IExchangeHost &host, MothershipSlots &motherships)
        : q(q),
          host(host),
          seq(timer, static_cast<ISequencerHost &>(*this)),
          connect(std::make_shared<ConnectHandshake>(static_cast<IConnectHost &>(*this))),
          readOut(std::make_shared<ReadOutSequence>(host.readOutHost())),
          write(std::make_shared<WriteSequence>(static_cast<IWriteHost &>(*this))),
          commandList(std::make_shared<CommandListSequence>(
              commands, [&host](int percent) { host.commandListProgress(percent); })),
          queries(std::make_shared<MothershipQueries>(motherships, host.mothershipHost())),
          settings(std::make_shared<MothershipSettings>(motherships, host.mothershipHost())),
          adminEntry(std::make_shared<AdminEntrySequence>(host.adminEntryHost())),
          mapTransfer(std::make_shared<MapTransferSequence>(host.mapTransferHost())),
          trackDownload(std::make_shared<TrackDownloadSequence>(host.trackDownloadHost()))
    {
        for (const std::shared_ptr<IExchange> &exchange :
             std::initializer_list<std::shared_ptr<IExchange>>{connect, readOut, write, commandList, queries, settings,
                                                                adminEntry, mapTransfer, trackDownload})
            seq.addExchange(exchange);
    }

    DeviceExchanges &q;
    IExchangeHost &host;
    ExchangeSequencer seq;
    QStringList commands;
    std::shared_ptr<ConnectHandshake> connect;
    std::shared_ptr<ReadOutSequence> readOut;
    std::shared_ptr<WriteSequence> write;
    std::shared_ptr<CommandListSequence> commandList;
    std::shared_ptr<MothershipQueries> queries;
    std::shared_ptr<MothershipSettings> settings;
    std::shared_ptr<AdminEntrySequence> adminEntry;
    std::shared_ptr<MapTransferSequence> mapTransfer;
    std::shared_ptr<TrackDownloadSequence> trackDownload;

private:
    // ISequencerHost
    void sendNMEA(const QString &body) override { host.sequencerHost().sendNMEA(body); }
    void showProgress(bool visible, int value) override { host.sequencerHost().showProgress(visible, value); }
    void setBusyCursor(bool busy) override { host.sequencerHost().setBusyCursor(busy); }
    void sequencerIdle() override
    {
        // An exchange that waited for the one before it starts now.
        if (q.m_waiting.empty() || seq.step() != 0)
            return;
        const Waiting next = q.m_waiting.front();
        q.m_waiting.pop_front();
        q.m_running = next.kind;
        next.begin();
    }
    void showError(const QString &text) override { host.sequencerHost().showError(text); }
    void showInformation(const QString &text) override { host.sequencerHost().showInformation(text); }

    // IConnectHost
    void showConnecting() override { host.connectHost().showConnecting(); }
    bool reopenForHandshake() override { return host.connectHost().reopenForHandshake(); }
    void abortConnection() override { host.connectHost().abortConnection(); }
    void showConnected() override { host.connectHost().showConnected(); }
    void startReadOutAfterHandshake() override { readOut->start(seq, ReadOutSequence::Mode::Plain, 10); }

    // IWriteHost
    TDeviceData &writtenRecord() override { return host.writeHost().writtenRecord(); }
    WriteInputs writeInputs() override { return host.writeHost().writeInputs(); }
    void tamperCommandAcknowledged() override { host.writeHost().tamperCommandAcknowledged(); }
    void writeStepUnanswered(std::span<const IndicatorId> indicators) override
    {
        host.writeHost().writeStepUnanswered(indicators);
    }
    void writeSent() override { readOut->start(seq, ReadOutSequence::Mode::ReadBack, 10); }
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

bool DeviceExchanges::isWaiting(ExchangeKind kind) const
{
    return std::any_of(m_waiting.begin(), m_waiting.end(), [kind](const Waiting &w) { return w.kind == kind; });
}

bool DeviceExchanges::start(ExchangeKind kind, StartWhen when, std::function<void()> begin)
{
    if (busy()) {
        // Those that wait go first, also in the moment between the end of
        // one exchange and the start of the next.
        if (when == StartWhen::Now)
            return false;
        m_waiting.push_back(Waiting{kind, std::move(begin)});
        return true;
    }
    m_running = kind;
    begin();
    return true;
}

void DeviceExchanges::startConnect()
{
    m_waiting.clear();
    m_running = ExchangeKind::Connect;
    d->seq.start(ConnectHandshake::kStep, 1000, rs::Start);
}

bool DeviceExchanges::startReadOut(StartWhen when)
{
    return start(ExchangeKind::ReadOut, when,
                 [this] { d->readOut->start(d->seq, ReadOutSequence::Mode::Plain, 100); });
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

bool DeviceExchanges::startCommandList(const QStringList &commands)
{
    return start(ExchangeKind::CommandList, StartWhen::Now, [this, commands] {
        d->commands = commands;
        d->commandList->restart();
        d->seq.start(CommandListSequence::kStep, 100);
    });
}

bool DeviceExchanges::startMothershipRead()
{
    return start(ExchangeKind::MothershipRead, StartWhen::Now,
                 [this] { d->seq.start(mothershipstep::FirstQuery, 10); });
}

bool DeviceExchanges::startMothershipWrite(const mothership::Slots &fields, const mothership::ReadSlots &read)
{
    if (busy())
        return false;
    m_running = ExchangeKind::MothershipWrite;
    return d->settings->begin(d->seq, fields, read);
}

bool DeviceExchanges::startAdminEntry()
{
    return start(ExchangeKind::AdminEntry, StartWhen::Now, [this] {
        d->seq.start(AdminEntrySequence::kVendStep, AdminEntrySequence::kStartMs);
    });
}

void DeviceExchanges::endAdminEntry()
{
    d->adminEntry->updateWindowClosed(d->seq);
}

bool DeviceExchanges::startMapProgramming()
{
    return start(ExchangeKind::MapProgramming, StartWhen::AfterRunning,
                 [this] { d->mapTransfer->startProgramming(d->seq); });
}

bool DeviceExchanges::startMapVerification()
{
    return start(ExchangeKind::MapVerification, StartWhen::AfterRunning,
                 [this] { d->mapTransfer->startVerification(d->seq); });
}

bool DeviceExchanges::startTrackDownload()
{
    return start(ExchangeKind::TrackDownload, StartWhen::Now,
                 [this] { d->seq.start(TrackDownloadSequence::kStep, 10); });
}

void DeviceExchanges::expectGreeting()
{
    d->seq.expect(rs::WaitBooDev);
}

void DeviceExchanges::endAll()
{
    m_waiting.clear();
    // Also after an exchange that ended by itself: a failed handshake leaves
    // its status behind.
    d->seq.abandon(rs::Finished);
    d->readOut->reset();
}

void DeviceExchanges::abandonAll()
{
    m_waiting.clear();
    d->seq.abandon();
    d->readOut->reset();
}

void DeviceExchanges::tick()
{
    d->seq.tick();
}

void DeviceExchanges::takeRecognised(const RecognitionRow &row, const QString &captured)
{
    ExchangeSequencer &seq = d->seq;
    if (seq.reportRecognised(row.arm) || row.arm != ArmAfter::Exchange)
        return;
    if (auto *consumer = dynamic_cast<IResponseConsumer *>(seq.exchangeFor(seq.step())))
        consumer->takeResponse(row.kind, captured, seq);
}

void DeviceExchanges::takeUnrecognised(const QString &captured)
{
    ExchangeSequencer &seq = d->seq;
    if (auto *consumer = dynamic_cast<IResponseConsumer *>(seq.exchangeFor(seq.step())))
        consumer->takeUnrecognised(captured, seq);
}

ExchangeSequencer &DeviceExchanges::sequencer()
{
    return d->seq;
}

ReadOutSequence &DeviceExchanges::readOut()
{
    return *d->readOut;
}

MapTransferSequence &DeviceExchanges::mapTransfer()
{
    return *d->mapTransfer;
}

TrackDownloadSequence &DeviceExchanges::trackDownload()
{
    return *d->trackDownload;
}
