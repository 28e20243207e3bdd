#pragma once

// Tests of the step machine and of one exchange set up the state a step
// finds when the steps before it have run: what the exchanges leave behind
// and nobody else may write.

#include "exchange/ExchangeSequencer.h"
#include "exchange/ReadOutSequence.h"

struct SequencerProbe
{
    // The step machine at `step` with `status`, without a tick armed.
    static void place(ExchangeSequencer &seq, int step, quint8 status)
    {
        seq.m_step = step;
        seq.m_status = status;
    }
    static void setRetries(ExchangeSequencer &seq, int retries) { seq.m_retries = retries; }
    // A read at history entry `entry`, a read-back or not.
    static void placeRead(ReadOutSequence &read, int entry, bool readBack)
    {
        read.m_histIndex = entry;
        read.m_mode = readBack ? ReadOutSequence::Mode::ReadBack : ReadOutSequence::Mode::Plain;
    }
};
