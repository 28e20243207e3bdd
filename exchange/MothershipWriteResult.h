#pragma once

#include "exchange/ExchangeOutcome.h"

#include <QList>

// How "Save and Close" of the mothership window ended. Every command sent
// is confirmed by reading its slot back: the device does not answer
// PKVX,SET,NSHID. A number outside the valid range sends nothing: its slot
// is listed as unchanged (the device keeps its value) and does not count
// against success, since "000000000" as read from a cleared slot is the
// usual case. Slots are counted from 0 ("ShipID #1").
struct MothershipWriteResult
{
    // Completed when every slot written read back as written ("Programming
    // of ship MMSIs successful"), Refused when one did not.
    ExchangeOutcome outcome;
    QList<int> unconfirmed; // written, but read back different or not answered
    QList<int> unchanged;   // numbers outside the valid range: nothing sent
    QList<int> notRead;     // empty fields of slots never reported: left out
    bool success() const { return unconfirmed.isEmpty(); }
};
