#pragma once

#include "device/DeviceReport.h"
#include "exchange/ExchangeKind.h"
#include "exchange/ExchangeOutcome.h"

// How a read of the device's configuration ended: the read-out after a
// connect (Connect), "Read-out Device" (ReadOut) or "Read History"
// (HistoryRead). Completed once every group was read (a missing optional
// group is skipped); NoAnswer with the message that names the group the
// device left unanswered, or "Connection failed." for a connect whose
// handshake the device never answered.
struct ReadOutResult
{
    ExchangeKind kind = ExchangeKind::ReadOut;
    ExchangeOutcome outcome;
    // Connect: the device answered the handshake.
    bool connected = false;
    // History entries read whole (a history read counts entries 2, 1, 0).
    int entriesRead = 0;
    // What the device reported in the last pass (entry 0 at the end of a
    // history read).
    DeviceReport report;
};
