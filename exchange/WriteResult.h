#pragma once

#include "device/ChangeIndicators.h"
#include "device/DeviceReport.h"
#include "exchange/ExchangeOutcome.h"

#include <QStringList>

#include <array>

// How "Save to Device" ended. Completed with "Programming was successful"
// when the read-back found every group the verdict takes part in as written
// and confirmed; Refused with "Programming failed!" and the groups the
// device reports otherwise or did not confirm; NoAnswer with the message of
// the step the device left unanswered (the write or its read-back), then
// without a verdict.
struct WriteResult
{
    ExchangeOutcome outcome;
    // The read-back read every group and judged the write.
    bool judged = false;
    // The captions of the groups the device reports differently, and of
    // those it did not confirm.
    QStringList differing;
    QStringList unconfirmed;
    // The change indicators as the read-back set them.
    std::array<IndicatorState, IndicatorCount> indicators{};
    // The device took the bracket command (teach-in or key).
    bool tamperAcknowledged = false;
    // What the device reported in the read-back.
    DeviceReport report;
};
