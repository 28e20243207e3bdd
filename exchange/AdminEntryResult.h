#pragma once

#include "exchange/ExchangeOutcome.h"

// How the administrator entry of "Update" ended: once the update was over
// (or the entry was stopped), whether the device acknowledged PKVX,VEND,X
// and PKVX,SET,ADM. The update begins whether they were or not, so an
// unacknowledged entry still completes.
struct AdminEntryResult
{
    ExchangeOutcome outcome;
    bool vendorModeAcknowledged = false;
    bool adminAcknowledged = false;
};
