#pragma once

#include "device/UnsolicitedAnswer.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The eight mothership MMSIs that the device alerts by DSC, and the commands
// that read and write them.
namespace mothership {

inline constexpr int kSlotCount = 8;
using Slots = std::array<QString, kSlotCount>;

// A decimal integer strictly between 100000000 and 999999999 (blanks
// around and a sign allowed).
bool isValidMmsi(const QString &text);

QString queryCommand(int slot);                       // PKVX,GET,NSHID,<n>
QString setCommand(int slot, const QString &mmsi);   // PKVX,SET,NSHID,<n>,<MMSI>
QString clearCommand(int slot);                       // PKVX,SET,NSHID,<n>,000000000

// "ShipID #n": the window's label of a slot (slot 0 is "ShipID #1").
QString slotLabel(int slot);

// What "Save and Close" does with the window's eight fields.
struct WritePlan
{
    // The command of each slot; nothing for a number outside the valid
    // range (the device keeps its value).
    std::array<std::optional<QString>, kSlotCount> commands;
    // The slots as the fields left them (empty fields empty).
    Slots kept;
    // Set when a field is no number: nothing may be sent at all.
    QString error;
};

// An empty field (or one of blanks only) clears its slot; a valid MMSI is
// sent as its nine digits; any other number sends nothing; a field that is
// no decimal integer refuses the whole plan with "ShipID #n is not a number !".
WritePlan planWrite(const Slots &fields);

} // namespace mothership

// The eight slots as the device last reported them (or the window last
// saved them); empty after program start. A view over the one store of the
// slots (the device session's MothershipMMSI): the second parser writes
// there, the mothership window reads and saves through this view.
class MothershipSlots
{
public:
    explicit MothershipSlots(mothership::Slots &store) : m_slots(store) {}

    const mothership::Slots &values() const { return m_slots; }
    void setValues(const mothership::Slots &values) { m_slots = values; }

private:
    mothership::Slots &m_slots;
};
