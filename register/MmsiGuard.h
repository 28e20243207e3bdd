#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// Two units at sea with one MMSI is a fault: before an MMSI goes to a unit,
// the register is asked which other unit held it last.

// A unit that held an MMSI, as one record shows it.
struct MmsiHolder
{
    QString mmsi;
    QString unitId;
    std::optional<QString> serialNumber;
    QDateTime time; // UTC, the record's
    QString station;
    QUuid recordId;

    // "MMSI 211000001 was given to unit 4711 (serial SN123456789) on
    // 2026-12-01 14:03 UTC."
    QString describe() const;
};

// True when a record's unit is another unit than the one about to get the
// MMSI. Serial numbers decide where both are known (the unit ID is a
// setting and may have been changed); otherwise unit IDs decide where both
// are known. A record that names its unit by neither is no other unit.
bool isAnotherUnit(const QString &recordUnitId, const std::optional<QString> &recordSerial, const QString &unitId,
                   const std::optional<QString> &serialNumber);

// The latest of `holders` (by time, then record id) that is another unit
// than `unitId`/`serialNumber`.
std::optional<MmsiHolder> latestOtherHolder(const QList<MmsiHolder> &holders, const QString &unitId,
                                            const std::optional<QString> &serialNumber);
