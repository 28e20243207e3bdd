#pragma once

// What tests look at inside a device session: its step machine and the
// protocol state that windows only reach through its named methods.

#include "session/DeviceSession.h"
#include "exchange/ExchangeSequencer.h"
#include "exchange/MapTransferSequence.h"
#include "track/TrackDownloadSequence.h"

struct SessionProbe
{
    static ExchangeSequencer &sequencer(DeviceSession &s) { return s.sequencer(); }
    static MapTransferSequence &mapTransfer(DeviceSession &s) { return s.mapTransfer(); }
    static TrackDownloadSequence &trackDownload(DeviceSession &s) { return s.trackDownload(); }
    // An exchange started by its first step, as the named methods start them.
    static bool startExchange(DeviceSession &s, int firstStep, int intervalMs, quint8 status = rs::Start,
                              DeviceSession::StartWhen when = DeviceSession::StartWhen::Now)
    {
        return s.startExchange(firstStep, intervalMs, status, when);
    }
    static bool isQueued(const DeviceSession &s, int firstStep) { return s.isQueued(firstStep); }
    static TDeviceData &record(DeviceSession &s) { return s.m_record; }
    static bool &trackDeleteFlag(DeviceSession &s) { return s.m_trackDeleteFlag; }
    static bool &bootloaderActive(DeviceSession &s) { return s.m_bootloaderActive; }
    static bool &mapVerifyActive(DeviceSession &s) { return s.m_mapVerifyActive; }
    static MothershipSlots &motherships(DeviceSession &s) { return s.m_motherships; }
    // A sentence sent outside any exchange (as a terminal user would).
    static void sendNMEA(DeviceSession &s, const QString &body) { s.sendNMEA(body); }
    static void expectResponse(DeviceSession &s, quint8 status) { s.expectResponse(status); }
};
