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
// For each slot: whether its field shows what the device reported for it.
using ReadSlots = std::array<bool, kSlotCount>;

// A decimal integer strictly between 100000000 and 999999999 (blanks
// around and a sign allowed).
bool isValidMmsi(const QString &text);

QString queryCommand(int slot);                    // PKVX,GET,NSHID,<n>
QString setCommand(int slot, const QString &mmsi); // PKVX,SET,NSHID,<n>,<MMSI>
QString clearCommand(int slot);                    // PKVX,SET,NSHID,<n>,000000000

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
    // Empty fields of slots the device did not report: what the device holds
    // there is unknown, so they are left out rather than cleared.
    QList<int> notRead;
};

// An empty field (or one of blanks only) clears its slot; a valid MMSI is
// sent as its nine digits; any other number sends nothing; a field that is
// no decimal integer refuses the whole plan with "ShipID #n is not a number !".
WritePlan planWrite(const Slots &fields);
// The same, leaving out the empty fields of the slots not in `read`.
WritePlan planWrite(const Slots &fields, const ReadSlots &read);

} // namespace mothership

// The eight slots as the device last reported them (or the window last
// saved them); empty after program start (MothershipMMSI). The second
// parser reports the device's answers here; each slot also knows whether
// the device answered for it since its last query was sent.
class MothershipSlots
{
public:
    const mothership::Slots &values() const { return m_slots; }
    void setValues(const mothership::Slots &values) { m_slots = values; }

    // The device's answer for `slot`.
    void report(int slot, const QString &mmsi)
    {
        m_slots[std::size_t(slot)] = mmsi;
        m_reported[std::size_t(slot)] = true;
    }
    // A query for `slot` goes out: until it is answered the slot is unknown.
    void forget(int slot) { m_reported[std::size_t(slot)] = false; }
    bool reported(int slot) const { return m_reported[std::size_t(slot)]; }
    const mothership::ReadSlots &reportedSlots() const { return m_reported; }

private:
    mothership::Slots m_slots;
    mothership::ReadSlots m_reported{};
};
