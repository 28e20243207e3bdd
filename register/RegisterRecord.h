#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtGlobal>

#include <array>
#include <optional>

// One entry of the device register: what the tool did to one unit, when,
// where, by whom, to what end. A record is written once and never changed
// or deleted.

// What was done. The names are stored and exported: they never change.
enum class RecordAction {
    ReadOut,
    Write,
    MapProgram,
    MapVerify,
    TrackDownload,
    MothershipSave,
    FirmwareUpdate,
};

// How the action ended.
enum class RecordEnding {
    Completed,   // it ran to its end (its outcome says whether that is a success)
    GivenUp,     // the tool stopped it (no answer, a refusal, a failed check)
    Interrupted, // the user or the line stopped it (Disconnect, adapter pulled, window closed)
};

enum class RecordOutcome {
    Succeeded,
    Failed,
};

// What the read-back found for one setting group of a write.
enum class GroupState {
    Confirmed,  // the device holds what was written
    Different,  // the device reports another value
    Unanswered, // the device did not answer for the group
};

struct GroupVerdict
{
    QString group; // the group's caption
    GroupState state = GroupState::Unanswered;
    QString reason; // empty when confirmed
    bool operator==(const GroupVerdict &) const = default;
};

// The map checksums of the device's six map pages.
using MapPageChecksums = std::array<quint16, 6>;

struct RegisterRecord
{
    QUuid id;       // unique; append() gives a null id a new one
    QDateTime time; // UTC; append() gives an invalid time the current one
    QString station;
    QString port;
    QString accessLevel; // a level's name (accessLevelNames()), never a code

    // The unit as the device reported it.
    QString mmsi;
    QString unitId;
    QString groupId;
    QString shipName;
    QString deviceType;
    QString softwareVersion;
    std::optional<QString> serialNumber; // where the bootloader reported it

    RecordAction action = RecordAction::ReadOut;
    QString settingsDigest; // settingsDigest() of what was written; empty when nothing was
    std::optional<QString> mapReference;
    std::optional<MapPageChecksums> mapChecksums;
    QList<GroupVerdict> groups;
    RecordOutcome outcome = RecordOutcome::Failed;
    QString outcomeReason;
    RecordEnding ending = RecordEnding::Completed;

    bool operator==(const RegisterRecord &) const = default;
};

// The stored names of the values above, and back (nothing for a text that
// names none).
QString actionName(RecordAction action);
std::optional<RecordAction> actionFromName(const QString &name);
QString endingName(RecordEnding ending);
std::optional<RecordEnding> endingFromName(const QString &name);
QString outcomeName(RecordOutcome outcome);
std::optional<RecordOutcome> outcomeFromName(const QString &name);
QString groupStateName(GroupState state);
std::optional<GroupState> groupStateFromName(const QString &name);

// The names a record's access level may take.
const QStringList &accessLevelNames();

// The map checksums as stored and exported: six words of four upper-case
// hex digits, separated by commas ("1A2B,0000,FFFF,0001,0002,0003").
QString mapChecksumsText(const MapPageChecksums &checksums);
std::optional<MapPageChecksums> mapChecksumsFromText(const QString &text);

// The time as stored and exported: UTC to the millisecond,
// "2026-12-01T14:03:00.000Z" (so that the texts sort as the times do).
QString recordTimeText(const QDateTime &time);
std::optional<QDateTime> recordTimeFromText(const QString &text);

// Why `record` cannot be stored, naming the field and what it must be;
// empty when it can.
QString recordProblem(const RegisterRecord &record);
