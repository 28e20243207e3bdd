/*
 * Decides which recorded holders of an MMSI are another unit, preferring serial numbers over unit
 * IDs, and picks the latest of them; describe words one holder for the user.
 */
#include "register/MmsiGuard.h"

namespace {

bool knownSerial(const std::optional<QString> &serial)
{
    // A serial of only spaces counts as unknown.
    return serial && !serial->trimmed().isEmpty();
}

} // namespace

QString MmsiHolder::describe() const
{
    QString unit = QStringLiteral("unit %1").arg(unitId.isEmpty() ? QStringLiteral("(no unit ID)") : unitId);
    if (knownSerial(serialNumber))
        unit += QStringLiteral(" (serial %1)").arg(*serialNumber);
    return QStringLiteral("MMSI %1 was given to %2 on %3 UTC.")
        .arg(mmsi, unit, time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

bool isAnotherUnit(const QString &recordUnitId, const std::optional<QString> &recordSerial, const QString &unitId,
                   const std::optional<QString> &serialNumber)
{
    // When both serials are known, they alone decide, even if the unit IDs match.
    if (knownSerial(recordSerial) && knownSerial(serialNumber))
        return recordSerial->trimmed() != serialNumber->trimmed();
    const QString recorded = recordUnitId.trimmed();
    const QString unit = unitId.trimmed();
    // An empty ID on either side means no other unit.
    return !recorded.isEmpty() && !unit.isEmpty() && recorded != unit;
}

std::optional<MmsiHolder> latestOtherHolder(const QList<MmsiHolder> &holders, const QString &unitId,
                                            const std::optional<QString> &serialNumber)
{
    std::optional<MmsiHolder> latest;
    for (const MmsiHolder &holder : holders) {
        if (!isAnotherUnit(holder.unitId, holder.serialNumber, unitId, serialNumber))
            continue;
        // Equal times are ordered by record id text, so the choice does not depend on the list's
        // order.
        if (!latest || holder.time > latest->time
            || (holder.time == latest->time
                && holder.recordId.toString(QUuid::WithoutBraces) > latest->recordId.toString(QUuid::WithoutBraces)))
            latest = holder;
    }
    return latest;
}
