#pragma once

#include "device/FieldParsers.h"
#include "exchange/ExchangeKind.h"
#include "exchange/ExchangeOutcome.h"

#include <optional>

// How a single service command ended: "Factory Reset" (completed once sent:
// the device does not answer it), "Delete" of the GPS track (completed when
// the device acknowledged it in time; a later acknowledgement still arrives
// as an unsolicited answer), "Device Info" (completed with the identity the
// device greeted with after its restart).
struct ServiceCommandResult
{
    ExchangeKind kind = ExchangeKind::FactoryReset; // TrackDelete, DeviceInfo
    ExchangeOutcome outcome;
    std::optional<DeviceIdentityValues> identity; // DeviceInfo
};
