#pragma once

#include "device/ChangeIndicators.h"

#include <QString>
#include <QStringList>

#include <array>

// The outcome of a write, judged after its read-back from the indicators
// that take part in the verdict. A group counts as programmed only when the
// read-back set its indicator from an answer and found the device's value
// equal to what was written; a group the read-back did not set (its query
// was skipped, or its write went unanswered) is not confirmed, and that is
// no success either.
struct WriteVerdict
{
    bool success = false;
    QString caption; // "Information" or "Error"
    QString text;
    QStringList differing;   // captions of the groups the device reports differently
    QStringList unconfirmed; // captions of the groups the device did not confirm
};

WriteVerdict judgeWrite(const std::array<IndicatorState, IndicatorCount> &states);
