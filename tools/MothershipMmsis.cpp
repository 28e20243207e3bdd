/*
 * Classifies the text of each window field as empty, not a number, out of range or a valid
 * nine-digit MMSI, and turns the eight fields into a write plan of NSHID commands. planWrite walks
 * the slots in order and stops at the first field that is no number, returning a plan with only an
 * error. The one-argument form treats every slot as read, so every empty field is cleared.
 */
#include "tools/MothershipMmsis.h"

namespace mothership {

namespace {

enum class FieldKind { Empty, NotANumber, OutOfRange, Valid };

struct Field
{
    FieldKind kind;
    QString digits; // the nine digits of a valid MMSI
};

constexpr qint64 kLowerBound = 100000000; // excluded
constexpr qint64 kUpperBound = 999999999; // excluded

Field classify(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {FieldKind::Empty, {}};
    qsizetype i = 0;
    bool negative = false;
    if (t.at(0) == QLatin1Char('+') || t.at(0) == QLatin1Char('-')) {
        negative = t.at(0) == QLatin1Char('-');
        i = 1;
    }
    if (i == t.size())
        return {FieldKind::NotANumber, {}};
    for (qsizetype k = i; k < t.size(); ++k)
        if (t.at(k) < QLatin1Char('0') || t.at(k) > QLatin1Char('9'))
            return {FieldKind::NotANumber, {}};
    // Leading zeros are dropped but one digit always stays: "000123456789" becomes "123456789",
    // nine digits and valid.
    while (i + 1 < t.size() && t.at(i) == QLatin1Char('0'))
        ++i;
    const QString digits = t.mid(i);
    // A minus sign is out of range even with nine digits, and so is any other length: "-123456789"
    // and "12345678" both send nothing.
    if (negative || digits.size() != 9)
        return {FieldKind::OutOfRange, {}};
    const qint64 value = digits.toLongLong();
    // Both bounds are excluded, so 100000000 and 999999999 themselves are out of range.
    if (value <= kLowerBound || value >= kUpperBound)
        return {FieldKind::OutOfRange, {}};
    return {FieldKind::Valid, digits};
}

QString prefixed(const char *verb, int slot)
{
    // For example, verb "GET" and slot 3 give "PKVX,GET,NSHID,3".
    return QStringLiteral("PKVX,%1,NSHID,%2").arg(QLatin1String(verb)).arg(slot);
}

} // namespace

bool isValidMmsi(const QString &text)
{
    return classify(text).kind == FieldKind::Valid;
}

QString queryCommand(int slot)
{
    return prefixed("GET", slot);
}

QString setCommand(int slot, const QString &mmsi)
{
    return prefixed("SET", slot) + QLatin1Char(',') + mmsi;
}

QString clearCommand(int slot)
{
    return setCommand(slot, QStringLiteral("000000000"));
}

QString slotLabel(int slot)
{
    return QStringLiteral("ShipID #%1").arg(slot + 1);
}

WritePlan planWrite(const Slots &fields)
{
    ReadSlots read;
    // Every slot counts as reported, so no empty field ends up in notRead.
    read.fill(true);
    return planWrite(fields, read);
}

WritePlan planWrite(const Slots &fields, const ReadSlots &read)
{
    WritePlan plan;
    for (int n = 0; n < kSlotCount; ++n) {
        const Field f = classify(fields[size_t(n)]);
        switch (f.kind) {
        case FieldKind::NotANumber:
            // A fresh plan carries only the error; commands planned for earlier slots are
            // discarded.
            return {{}, {}, slotLabel(n) + QStringLiteral(" is not a number !"), {}};
        case FieldKind::Empty:
            // An unknown slot is not cleared on a guess.
            if (read[size_t(n)])
                plan.commands[size_t(n)] = clearCommand(n);
            else
                plan.notRead << n;
            break;
        case FieldKind::Valid:
            plan.commands[size_t(n)] = setCommand(n, f.digits);
            // kept takes the field as typed, blanks and leading zeros included, not the nine
            // digits sent.
            plan.kept[size_t(n)] = fields[size_t(n)];
            break;
        case FieldKind::OutOfRange:
            plan.kept[size_t(n)] = fields[size_t(n)];
            break;
        }
    }
    return plan;
}

} // namespace mothership
