/*
 * Runs the main window's three service commands from one table, where each kind's row gives its
 * step, command text, wait and the status the wait runs under. start() looks the row up and sends
 * the command. A row with no wait finishes at once; otherwise the sequencer is armed, before or
 * after the send depending on that status. The exchange then ends in tick() when the wait passes
 * with step and status unchanged, or when takeResponse() or trackDeleteAcknowledged() sees the
 * answer.
 */
#include "exchange/ServiceCommandSequence.h"

#include <array>

namespace {

struct ServiceCommandRow
{
    ExchangeKind kind;
    int step;
    const char *command;
    int waitMs;        // 0: the device does not answer
    quint8 waitStatus; // what the answer is awaited under
};

constexpr std::array kServiceCommands = {
    ServiceCommandRow{ExchangeKind::FactoryReset, ServiceCommandSequence::kFactoryStep, "PKVX,SET,FACTORY", 0,
                      rs::Finished},
    ServiceCommandRow{ExchangeKind::TrackDelete, ServiceCommandSequence::kDeleteStep, "PKVX,SET,TRACK,0",
                      ServiceCommandSequence::kDeleteWaitMs, rs::Start},
    ServiceCommandRow{ExchangeKind::DeviceInfo, ServiceCommandSequence::kDeviceInfoStep, "PKVX,SET,RESET",
                      ServiceCommandSequence::kGreetingWaitMs, rs::WaitBooDev},
};

// Linear search of the three rows; a kind not in the table gives nullptr, so commandOf() returns
// an empty string and start() sends nothing.
const ServiceCommandRow *serviceCommandRow(ExchangeKind kind)
{
    for (const ServiceCommandRow &row : kServiceCommands)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

} // namespace

const char *ServiceCommandSequence::commandOf(ExchangeKind kind)
{
    const ServiceCommandRow *row = serviceCommandRow(kind);
    return row ? row->command : "";
}

void ServiceCommandSequence::start(ExchangeSequencer &seq, ExchangeKind kind)
{
    const ServiceCommandRow *row = serviceCommandRow(kind);
    if (!row)
        return;
    const QString command = QString::fromLatin1(row->command);
    // Only the FactoryReset row has no wait: the exchange finishes right after the send, with no
    // sequencer armed.
    if (row->waitMs == 0) {
        seq.host().sendNMEA(command);
        seq.finish(10);
        return;
    }
    if (row->waitStatus == rs::Start) {
        // Sent first: the acknowledgement, under status 0, reaches the
        // second parser however soon it comes.
        seq.host().sendNMEA(command);
        seq.start(row->step, row->waitMs, row->waitStatus);
        return;
    }
    // The greeting may come at once: the wait is armed first.
    seq.start(row->step, row->waitMs, row->waitStatus);
    seq.host().sendNMEA(command);
}

void ServiceCommandSequence::tick(ExchangeSequencer &seq)
{
    // The wait has passed without the answer.
    const bool waiting = (seq.step() == kDeleteStep && seq.status() == rs::Start)
                      || (seq.step() == kDeviceInfoStep && seq.status() == rs::WaitBooDev);
    if (waiting)
        seq.finish(10, ExchangeOutcome{ExchangeEnd::NoAnswer, QString()});
}

void ServiceCommandSequence::takeResponse(ResponseKind kind, const QString &captured, ExchangeSequencer &seq)
{
    (void)captured;
    if (kind == ResponseKind::DeviceIdentity && seq.step() == kDeviceInfoStep && seq.status() == rs::WaitBooDev)
        seq.finish(10);
}

void ServiceCommandSequence::trackDeleteAcknowledged(ExchangeSequencer &seq)
{
    // Only the step is checked here, not the status, unlike tick() and takeResponse().
    if (seq.step() == kDeleteStep)
        seq.finish(10);
}
