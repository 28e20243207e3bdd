#pragma once

#include "exchange/ExchangeKind.h"
#include "exchange/ExchangeSequencer.h"

// Steps 240..242: the single commands of the main window, each an exchange
// of its own so that it waits for nothing else and nothing else for it.
// Each command goes out as its exchange starts and is sent once; a silent
// device ends it without an answer and without a message, as these commands
// never had one.
//
//   240  "Factory Reset": PKVX,SET,FACTORY; the device does not answer, the
//        exchange ends as it is sent
//   241  "Delete": PKVX,SET,TRACK,0 with the session's TrackDeleteFlag set,
//        then waits kDeleteWaitMs under status 0, so that the acknowledgement
//        reaches the second parser, which reports it (trackDeleteAcknowledged)
//   242  "Device Info": PKVX,SET,RESET; the device restarts and greets
//        (BOO,DEV) under status 21 within kGreetingWaitMs
class ServiceCommandSequence final : public IExchange, public IResponseConsumer
{
public:
    static constexpr int kFactoryStep = 240;
    static constexpr int kDeleteStep = 241;
    static constexpr int kDeviceInfoStep = 242;
    static constexpr int kDeleteWaitMs = 5000;
    static constexpr int kGreetingWaitMs = 10000;

    bool handles(int step) const override { return step >= kFactoryStep && step <= kDeviceInfoStep; }
    void tick(ExchangeSequencer &seq) override;
    void takeResponse(ResponseKind kind, const QString &captured, ExchangeSequencer &seq) override;

    // Sends the command of `kind` (FactoryReset, TrackDelete, DeviceInfo).
    void start(ExchangeSequencer &seq, ExchangeKind kind);

    // The second parser saw the acknowledgement of the delete.
    void trackDeleteAcknowledged(ExchangeSequencer &seq);

    static const char *commandOf(ExchangeKind kind);
};
