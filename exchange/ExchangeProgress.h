#pragma once

#include "domain/MapSentenceBuilder.h"
#include "exchange/ExchangeKind.h"

#include <QMetaType>
#include <QtGlobal>

#include <optional>

// How far the running exchange has come. Every arm of the step machine
// reports its step; an exchange that has a measure of its own also reports
// how much of it is done.
struct ExchangeProgress
{
    ExchangeKind kind = ExchangeKind::None; // None: nothing runs
    int step = 0;                           // the step machine's step (0: at rest)
    // Done of the exchange's measure (0 of 0: it has none): "Track =>" the
    // command index of the last one; "Program Map" the percent sent; the
    // update the bytes of the binary part sent.
    qint64 value = 0;
    qint64 maximum = 0;
    TPageProgress pages{};             // "Program Map": percent sent per wire page
    std::optional<qint64> remainingMs; // the update: time still needed until the verdict
};

Q_DECLARE_METATYPE(ExchangeProgress)
