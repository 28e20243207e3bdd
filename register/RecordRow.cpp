/*
 * Converts between a register record and its stored row of text columns plus group verdicts. The
 * column order is fixed by the RecordColumn enum and the name list in recordColumns, which must
 * stay in step. storedRecord writes every column; recordFromStored checks the count, NULLs, the
 * id, the time and every name, then the record as a whole, and fails with a text for the first
 * problem found.
 */
#include "register/RecordRow.h"

namespace {

// Each value is the index of its column in a stored row and in recordColumns(); RecordColumnCount
// is the number of columns, so a new column goes before it and in the same place in the name list.
enum RecordColumn {
    ColumnId,
    ColumnTime,
    ColumnStation,
    ColumnPort,
    ColumnAccessLevel,
    ColumnMmsi,
    ColumnUnitId,
    ColumnGroupId,
    ColumnShipName,
    ColumnDeviceType,
    ColumnSoftwareVersion,
    ColumnSerialNumber,
    ColumnAction,
    ColumnSettingsDigest,
    ColumnMapReference,
    ColumnMapChecksums,
    ColumnOutcome,
    ColumnOutcomeReason,
    ColumnEnding,
    RecordColumnCount
};

// Returns no record and a text naming the column, as in "the column outcome names no outcome the
// tool knows".
RecordRead unreadableRecord(const QString &column, const QString &why)
{
    return {std::nullopt, QStringLiteral("the column %1 %2").arg(column, why)};
}

} // namespace

const QStringList &recordColumns()
{
    static const QStringList columns{QStringLiteral("id"),
                                     QStringLiteral("recorded_at"),
                                     QStringLiteral("station"),
                                     QStringLiteral("port"),
                                     QStringLiteral("access_level"),
                                     QStringLiteral("mmsi"),
                                     QStringLiteral("unit_id"),
                                     QStringLiteral("group_id"),
                                     QStringLiteral("ship_name"),
                                     QStringLiteral("device_type"),
                                     QStringLiteral("software_version"),
                                     QStringLiteral("serial_number"),
                                     QStringLiteral("action"),
                                     QStringLiteral("settings_digest"),
                                     QStringLiteral("map_reference"),
                                     QStringLiteral("map_checksums"),
                                     QStringLiteral("outcome"),
                                     QStringLiteral("outcome_reason"),
                                     QStringLiteral("ending")};
    // Checked only in debug builds: a column added to the enum but not here would otherwise shift
    // every name.
    Q_ASSERT(columns.size() == RecordColumnCount);
    return columns;
}

StoredRecord storedRecord(const RegisterRecord &r)
{
    StoredRecord stored;
    // Sized first so each column can be set by index; a column left unset stays NULL, as the map
    // checksums do when the record has none.
    stored.values.resize(RecordColumnCount);
    stored.values[ColumnId] = r.id.toString(QUuid::WithoutBraces);
    stored.values[ColumnTime] = recordTimeText(r.time);
    stored.values[ColumnStation] = r.station;
    stored.values[ColumnPort] = r.port;
    stored.values[ColumnAccessLevel] = r.accessLevel;
    stored.values[ColumnMmsi] = r.mmsi;
    stored.values[ColumnUnitId] = r.unitId;
    stored.values[ColumnGroupId] = r.groupId;
    stored.values[ColumnShipName] = r.shipName;
    stored.values[ColumnDeviceType] = r.deviceType;
    stored.values[ColumnSoftwareVersion] = r.softwareVersion;
    // serialNumber and mapReference are optional and pass through as they are, so an unknown value
    // is stored as NULL.
    stored.values[ColumnSerialNumber] = r.serialNumber;
    stored.values[ColumnAction] = actionName(r.action);
    stored.values[ColumnSettingsDigest] = r.settingsDigest;
    stored.values[ColumnMapReference] = r.mapReference;
    if (r.mapChecksums)
        stored.values[ColumnMapChecksums] = mapChecksumsText(*r.mapChecksums);
    stored.values[ColumnOutcome] = outcomeName(r.outcome);
    stored.values[ColumnOutcomeReason] = r.outcomeReason;
    stored.values[ColumnEnding] = endingName(r.ending);
    // Group verdicts go into the separate groups list, each state as its name.
    for (const GroupVerdict &verdict : r.groups)
        stored.groups.append({verdict.group, groupStateName(verdict.state), verdict.reason});
    return stored;
}

RecordRead recordFromStored(const StoredRecord &stored)
{
    // For example, a row of 18 values fails here with "the row has 18 columns instead of 19".
    if (stored.values.size() != RecordColumnCount)
        return {std::nullopt, QStringLiteral("the row has %1 columns instead of %2")
                                  .arg(stored.values.size())
                                  .arg(int(RecordColumnCount))};
    const QStringList &columns = recordColumns();
    // Every column but the optional ones holds text.
    for (int c = 0; c < RecordColumnCount; ++c) {
        // Only these three may be NULL; they map to optional fields of the record.
        const bool optional = c == ColumnSerialNumber || c == ColumnMapReference || c == ColumnMapChecksums;
        if (!optional && !stored.values[c])
            return unreadableRecord(columns[c], QStringLiteral("is empty (NULL)"));
    }
    // Used only for columns the loop above proved non-NULL.
    const auto text = [&](int c) { return *stored.values[c]; };

    RegisterRecord r;
    r.id = QUuid::fromString(text(ColumnId));
    // The round trip rejects braces, upper-case digits and other spellings QUuid::fromString would
    // still accept, so one id has one stored text.
    if (r.id.isNull() || r.id.toString(QUuid::WithoutBraces) != text(ColumnId))
        return unreadableRecord(columns[ColumnId], QStringLiteral("is not a UUID in lower-case hex digits"));
    const auto time = recordTimeFromText(text(ColumnTime));
    if (!time)
        return unreadableRecord(columns[ColumnTime], QStringLiteral("is not a UTC time yyyy-MM-ddTHH:mm:ss.zzzZ"));
    r.time = *time;
    r.station = text(ColumnStation);
    r.port = text(ColumnPort);
    r.accessLevel = text(ColumnAccessLevel);
    r.mmsi = text(ColumnMmsi);
    r.unitId = text(ColumnUnitId);
    r.groupId = text(ColumnGroupId);
    r.shipName = text(ColumnShipName);
    r.deviceType = text(ColumnDeviceType);
    r.softwareVersion = text(ColumnSoftwareVersion);
    r.serialNumber = stored.values[ColumnSerialNumber];
    const auto action = actionFromName(text(ColumnAction));
    if (!action)
        return unreadableRecord(columns[ColumnAction], QStringLiteral("names no action the tool knows"));
    r.action = *action;
    r.settingsDigest = text(ColumnSettingsDigest);
    r.mapReference = stored.values[ColumnMapReference];
    // A NULL checksum column leaves mapChecksums empty; text that does not parse is an error
    // rather than dropped.
    if (stored.values[ColumnMapChecksums]) {
        r.mapChecksums = mapChecksumsFromText(*stored.values[ColumnMapChecksums]);
        if (!r.mapChecksums)
            return unreadableRecord(columns[ColumnMapChecksums],
                                    QStringLiteral("is not six words of four upper-case hex digits"));
    }
    const auto outcome = outcomeFromName(text(ColumnOutcome));
    if (!outcome)
        return unreadableRecord(columns[ColumnOutcome], QStringLiteral("names no outcome the tool knows"));
    r.outcome = *outcome;
    r.outcomeReason = text(ColumnOutcomeReason);
    const auto ending = endingFromName(text(ColumnEnding));
    if (!ending)
        return unreadableRecord(columns[ColumnEnding], QStringLiteral("names no ending the tool knows"));
    r.ending = *ending;
    // Any unknown verdict rejects the whole record, not just the group.
    for (const StoredGroup &group : stored.groups) {
        const auto state = groupStateFromName(group.verdict);
        if (!state)
            return {std::nullopt,
                    QStringLiteral("the verdict of the group \"%1\" is none the tool knows").arg(group.name)};
        r.groups.append({group.name, *state, group.reason});
    }
    // What a record must be to be stored, it must be to be read.
    if (const QString problem = recordProblem(r); !problem.isEmpty())
        return {std::nullopt, problem};
    // The empty text marks success.
    return {r, {}};
}
