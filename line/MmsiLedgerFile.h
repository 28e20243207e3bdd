#pragma once

#include "line/FileProblem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What became of an MMSI, as the ledger records it.
enum class MmsiState {
    Sent,         // "sent": recorded before the MMSI went to the device
    Assigned,     // "assigned": the device's read-back reported it
    NotConfirmed, // "not confirmed": the read-back did not report it, or did not come
    Released,     // "released": a person decided that the device does not hold it
};

// One line of the ledger: when, what, which MMSI, and the device it went to.
struct MmsiLedgerEvent
{
    QDateTime time; // UTC
    MmsiState state = MmsiState::Sent;
    QString mmsi;
    QString port;   // as the tool names it
    QString unitId; // the device's unit ID as read out
    QString serial; // the serial number, where the device was identified
    QString note;   // why it was not confirmed, or who decided what

    bool operator==(const MmsiLedgerEvent &) const = default;
};

// The ledger file beside an MMSI list ("<list>.ledger"): UTF-8 text with
// CR LF line ends, appended to and never rewritten. It opens with a note
// line ("# ..."), then one line per event, its seven fields separated by
// ";":
//   time;state;MMSI;port;unit ID;serial number;note
// time as 2026-12-14T10:15:02.123Z (UTC, milliseconds); state "sent",
// "assigned", "not confirmed" or "released"; the MMSI nine digits. In the
// other fields "%", ";" and control characters are written as "%" and two
// upper-case hexadecimal digits ("%3B"). Lines that begin with "#" are
// notes.
namespace mmsiledgerfile {

// The note line that opens a new ledger, with its line end.
QByteArray headerLine();

// "sent", "assigned", "not confirmed", "released".
QString stateText(MmsiState state);
std::optional<MmsiState> stateFromText(QStringView text);

// One event as a line of the file, with its line end.
QByteArray lineOf(const MmsiLedgerEvent &event);

struct TLedgerRead
{
    QList<MmsiLedgerEvent> events; // in file order
    QList<int> lines;              // the line of each, from 1
    // The bytes up to the end of the last line read. A last line without
    // its line end that is no event is a write cut off in its middle (the
    // machine stopped in it): it is not read, and the next append cuts it
    // away. One that is an event counts, and the next append ends it first.
    qsizetype wholeBytes = 0;
    bool needsLineEnd = false;
    std::optional<FileProblem> problem; // a whole line that is no event
};

// Reads a ledger; `fileName` only names it in the problem.
TLedgerRead parse(QByteArrayView bytes, const QString &fileName);

} // namespace mmsiledgerfile
