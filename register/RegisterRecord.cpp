/*
 * Maps the record's enums to and from their stored names through one table per enum. It also turns
 * map checksums and times into the fixed texts the tables and exports use, and each parser accepts
 * only the exact text its writer makes. recordProblem checks a record before it is stored and
 * returns the first problem it finds as a message, or an empty text when there is none.
 */
#include "register/RegisterRecord.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <span>

namespace {

// The stored names, one table per value: stored records and exports use
// these texts, so a name is never changed once released.
template<typename Value> struct NamedValue
{
    Value value;
    const char *name;
};

// The lookups scan these tables in order. A value that is missing from its table gets an empty
// name, which recordProblem reports as a value the register does not know.
constexpr NamedValue<RecordAction> kActionNames[] = {
    {RecordAction::ReadOut, "read-out"},
    {RecordAction::Write, "write"},
    {RecordAction::MapProgram, "map-program"},
    {RecordAction::MapVerify, "map-verify"},
    {RecordAction::TrackDownload, "track-download"},
    {RecordAction::MothershipSave, "mothership-save"},
    {RecordAction::FirmwareUpdate, "firmware-update"},
};

constexpr NamedValue<RecordEnding> kEndingNames[] = {
    {RecordEnding::Completed, "completed"},
    {RecordEnding::GivenUp, "given-up"},
    {RecordEnding::Interrupted, "interrupted"},
};

constexpr NamedValue<RecordOutcome> kOutcomeNames[] = {
    {RecordOutcome::Succeeded, "succeeded"},
    {RecordOutcome::Failed, "failed"},
};

constexpr NamedValue<GroupState> kGroupStateNames[] = {
    {GroupState::Confirmed, "confirmed"},
    {GroupState::Different, "different"},
    {GroupState::Unanswered, "unanswered"},
};

// A linear scan of a few rows. A value with no row, such as an enum cast from an out-of-range
// integer, gives an empty QString.
template<typename Value> QString nameIn(std::span<const NamedValue<Value>> table, Value value)
{
    for (const auto &row : table)
        if (row.value == value)
            return QString::fromLatin1(row.name);
    return {};
}

// The comparison is exact and case-sensitive, so "Read-Out" or "read-out " give nullopt.
template<typename Value> std::optional<Value> valueIn(std::span<const NamedValue<Value>> table, const QString &name)
{
    for (const auto &row : table)
        if (name == QLatin1String(row.name))
            return row.value;
    return std::nullopt;
}

// Only upper case, so that mapChecksumsFromText reads back just what mapChecksumsText writes.
bool isUpperHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

} // namespace

QString actionName(RecordAction action)
{
    return nameIn<RecordAction>(kActionNames, action);
}

std::optional<RecordAction> actionFromName(const QString &name)
{
    return valueIn<RecordAction>(kActionNames, name);
}

QString endingName(RecordEnding ending)
{
    return nameIn<RecordEnding>(kEndingNames, ending);
}

std::optional<RecordEnding> endingFromName(const QString &name)
{
    return valueIn<RecordEnding>(kEndingNames, name);
}

QString outcomeName(RecordOutcome outcome)
{
    return nameIn<RecordOutcome>(kOutcomeNames, outcome);
}

std::optional<RecordOutcome> outcomeFromName(const QString &name)
{
    return valueIn<RecordOutcome>(kOutcomeNames, name);
}

QString groupStateName(GroupState state)
{
    return nameIn<GroupState>(kGroupStateNames, state);
}

std::optional<GroupState> groupStateFromName(const QString &name)
{
    return valueIn<GroupState>(kGroupStateNames, name);
}

// Built once on first use and shared by reference.
const QStringList &accessLevelNames()
{
    static const QStringList names{QStringLiteral("administrator"), QStringLiteral("service"), QStringLiteral("trace"),
                                   QStringLiteral("locked")};
    return names;
}

QString mapChecksumsText(const MapPageChecksums &checksums)
{
    QStringList words;
    for (quint16 word : checksums)
        words << QStringLiteral("%1").arg(word, 4, 16, QLatin1Char('0')).toUpper();
    return words.join(u',');
}

std::optional<MapPageChecksums> mapChecksumsFromText(const QString &text)
{
    // An empty text splits into one empty word, so the count check below refuses it, as it does
    // five or seven words.
    const QStringList words = text.split(u',');
    MapPageChecksums checksums{};
    if (words.size() != int(checksums.size()))
        return std::nullopt;
    for (std::size_t i = 0; i < checksums.size(); ++i) {
        const QString &word = words[qsizetype(i)];
        // The length and digit checks refuse lower case, signs and blanks before toUInt sees the
        // word, so "1a2b" or " 1A2" fail the whole text.
        if (word.size() != 4 || !std::all_of(word.begin(), word.end(), isUpperHexDigit))
            return std::nullopt;
        // Cannot fail after the checks above: four hex digits always fit in a quint16.
        checksums[i] = quint16(word.toUInt(nullptr, 16));
    }
    return checksums;
}

QString recordTimeText(const QDateTime &time)
{
    // Converts to UTC first, so 15:03 local at UTC+1 gives "…T14:03:00.000Z". Milliseconds are
    // kept; anything finer is dropped.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

std::optional<QDateTime> recordTimeFromText(const QString &text)
{
    // The Z is a literal in the format, so the parsed fields carry no offset.
    QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    if (!time.isValid())
        return std::nullopt;
    // Reinterprets the parsed fields as UTC without shifting them.
    time.setTimeSpec(Qt::UTC);
    // Only the one spelling: the texts must sort as the times do.
    if (recordTimeText(time) != text)
        return std::nullopt;
    // The text has matched recordTimeText exactly, so "…00Z" without milliseconds or "…+00:00" was
    // refused above.
    return time;
}

// The checks run in a fixed order and only the first failure is returned, so fixing one problem
// may reveal the next.
QString recordProblem(const RegisterRecord &record)
{
    if (record.id.isNull())
        return QStringLiteral("The record has no id.");
    if (!record.time.isValid())
        return QStringLiteral("The record has no time.");
    // Besides catching a wrong clock, the upper bound keeps the year within the four digits that
    // recordTimeText writes.
    if (record.time.toUTC().date().year() < 2000 || record.time.toUTC().date().year() > 9999)
        return QStringLiteral("The record's time %1 lies outside the years 2000 to 9999: check the PC's clock.")
            .arg(record.time.toUTC().toString(Qt::ISODate));
    // Trimmed only for the check, so a station made only of blanks is refused; the stored text
    // keeps its blanks.
    if (record.station.trimmed().isEmpty())
        return QStringLiteral("The record names no station: give the station's name.");
    if (record.port.trimmed().isEmpty())
        return QStringLiteral("The record names no port: give the port the unit is on.");
    // The text is not repeated: it may be a code typed into the wrong field.
    if (!accessLevelNames().contains(record.accessLevel))
        return QStringLiteral("The record's access level is none of the level names (%1): the register keeps a "
                              "level's name, never a code.")
            .arg(accessLevelNames().join(QStringLiteral(", ")));
    // An empty name means the value lies outside the name tables.
    if (actionName(record.action).isEmpty() || endingName(record.ending).isEmpty()
        || outcomeName(record.outcome).isEmpty())
        return QStringLiteral("The record's action, ending or outcome is not one the register knows.");
    // An empty digest is allowed, since it stands for a record where nothing was written; any
    // other digest must be exactly 64 lower-case hex digits, so upper case is refused.
    if (!record.settingsDigest.isEmpty()) {
        static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{64}$"));
        if (!digest.match(record.settingsDigest).hasMatch())
            return QStringLiteral("The record's settings digest is not a SHA-256 digest in 64 lower-case hex "
                                  "digits: make it with settingsDigest().");
    }
    // Duplicates are compared exactly: "Door", "door" and "Door " count as three different groups.
    QSet<QString> groups;
    for (const GroupVerdict &verdict : record.groups) {
        if (verdict.group.trimmed().isEmpty())
            return QStringLiteral("A group verdict of the record names no group.");
        if (groups.contains(verdict.group))
            return QStringLiteral("The record holds two verdicts for the group \"%1\": give each group one.")
                .arg(verdict.group);
        if (groupStateName(verdict.state).isEmpty())
            return QStringLiteral("The verdict of the group \"%1\" is not one the register knows.").arg(verdict.group);
        groups.insert(verdict.group);
    }
    // An empty text means the record may be stored.
    return {};
}
