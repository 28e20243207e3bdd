#pragma once

#include "exchange/ExchangeOutcome.h"
#include "tools/MothershipMmsis.h"

// The mothership window's queries, 200 ms after the last: the eight slots
// as the device reported them (a slot it did not answer for keeps what was
// known of it before), and which slots it answered for by then. An answer
// that comes later arrives as an unsolicited answer.
struct MothershipReadResult
{
    // Completed when the device answered for at least one slot; NoAnswer
    // (no reason: the window shows nothing) when it answered for none.
    ExchangeOutcome outcome;
    mothership::Slots values;
    mothership::ReadSlots read{};
};
