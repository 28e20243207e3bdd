#pragma once

// What tests look at inside a device session: its exchanges and the
// protocol state that windows only reach through its named methods.

#include "session/DeviceSession.h"
#include "exchange/DeviceExchanges.h"
#include "exchange/ExchangeSequencer.h"
#include "exchange/MapTransferSequence.h"
#include "exchange/ReadOutSequence.h"
#include "exchange/TrackDownloadSequence.h"
#include "support/SequencerProbe.h"

struct SessionProbe
{
    static DeviceExchanges &exchanges(DeviceSession &s) { return s.exchanges(); }
    // The step machine, for a test that feeds answers under a status of its
    // choice (the fuzz target, the window's answer display).
    static ExchangeSequencer &sequencer(DeviceSession &s) { return s.exchanges().sequencer(); }
    static ReadOutSequence &readOut(DeviceSession &s) { return s.exchanges().readOutState(); }
    static TrackDownloadSequence &trackDownload(DeviceSession &s) { return s.trackDownload(); }
    static TDeviceData &record(DeviceSession &s) { return s.m_record; }
    static bool &trackDeleteFlag(DeviceSession &s) { return s.m_trackDeleteFlag; }
    // Every captured text goes to the bootloader, as while a run goes on.
    static void setBootloaderActive(DeviceSession &s, bool active) { s.m_bootloaderActive = active; }
    static bool &mapVerifyActive(DeviceSession &s) { return s.m_mapVerifyActive; }
    // MapVerify_Result: the last reference or checksum answer matched.
    static bool mapVerifyResult(const DeviceSession &s) { return s.m_mapVerifyResult; }
    static MothershipSlots &motherships(DeviceSession &s) { return s.m_motherships; }
    // A sentence sent outside any exchange (as a terminal user would).
    static void sendNMEA(DeviceSession &s, const QString &body) { s.sendNMEA(body); }
};
