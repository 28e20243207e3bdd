#pragma once

#include "exchange/ExchangeOutcome.h"

// How "Track =>" ended: the commands of the list the device acknowledged,
// in order, of all of them. A command left unanswered after three sends
// ends the list there, without a message (NoAnswer, no reason).
struct CommandListResult
{
    ExchangeOutcome outcome;
    int acknowledged = 0;
    int count = 0;
};
