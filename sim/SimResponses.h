#pragma once

#include "sim/SimConfig.h"
#include "sim/SimOptions.h"

#include <QString>

#include <optional>

// The battery gauge the ACCU answer reports.
struct SimBattery
{
    quint32 remaining = 3480; // mAh left
    quint32 capacity = 4000;  // mAh when full
    quint32 cycles = 12;
    quint32 reserved = 0;
    int centivolts = 368;
};

// What a query answer is built from: the configuration (live or a history
// entry) and the device's live state.
struct ResponseContext
{
    const SimConfig &config;
    const SimBattery &battery;
    QString mapSums;         // "FFFF,0257,..."
    QString softwareVersion; // the version to report with MMSI
};

// The answer body (without "$", checksum and line end) of the query whose
// keyword is `keyword` ("MMSI", "SSD", "VSD", "PROX", ...), with every field
// at its fixed position and width. Nothing for an unknown keyword or one the
// device variant lacks.
std::optional<QString> queryAnswer(const QString &keyword, const ResponseContext &context, const SimOptions &options);

// The feature a query keyword belongs to; nothing when it is no query.
std::optional<SimFeature> queryFeature(const QString &keyword);

// Text padded with '@' or cut to `width` characters, as SSD and VSD carry it.
QString atPadded(const QString &text, int width);
