#pragma once

#include "exchange/AdminEntryResult.h"
#include "exchange/CommandListResult.h"
#include "exchange/MapRunResult.h"
#include "exchange/MothershipReadResult.h"
#include "exchange/MothershipWriteResult.h"
#include "exchange/ReadOutResult.h"
#include "exchange/ServiceCommandResult.h"
#include "exchange/TrackDownloadResult.h"
#include "exchange/WriteResult.h"
#include "session/BootloaderRunResult.h"

#include <QMetaType>

#include <variant>

// The one result of an exchange: plain values, the device's reported
// values and how it ended (outcomeOf), which a window shows and a script
// prints.
using ExchangeResult =
    std::variant<ReadOutResult, WriteResult, CommandListResult, MothershipReadResult, MothershipWriteResult,
                 AdminEntryResult, MapRunResult, TrackDownloadResult, ServiceCommandResult, BootloaderRunResult>;

// The exchange the result is of.
ExchangeKind kindOf(const ExchangeResult &result);
// How it ended, and why.
const ExchangeOutcome &outcomeOf(const ExchangeResult &result);

Q_DECLARE_METATYPE(ExchangeResult)
