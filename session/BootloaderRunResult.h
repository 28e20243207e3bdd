#pragma once

#include "device/FieldParsers.h"
#include "exchange/ExchangeKind.h"
#include "exchange/ExchangeOutcome.h"
#include "firmware/RunOutcome.h"

#include <optional>

// How a run of the update window ended: "Start Update" (Update), "Config
// Korvex" (Configuration) or "Read Config" (ReadConfiguration). The runs
// tell their own messages while they go (bootloaderMessage); the reason is
// the last of them.
//
// Update: Completed when the device confirmed it by restarting after the
// last block; Refused when it did not confirm it or restarted early, or
// the bootloader reported an error; NoAnswer when the bootloader did not
// answer. Configuration: Completed once the record went out. Read Config:
// Completed with the identity the device greeted with after its restart.
struct BootloaderRunResult
{
    ExchangeKind kind = ExchangeKind::Update;
    ExchangeOutcome outcome;
    std::optional<RunOutcome> run;                // Update and Configuration
    std::optional<DeviceIdentityValues> identity; // ReadConfiguration
};

// The common part for a run that ended so.
ExchangeOutcome outcomeOfRun(RunOutcome run, const QString &reason);
