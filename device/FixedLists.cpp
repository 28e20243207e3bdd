/*
 * Holds the fixed lists behind the main window's selection lists and the lookups between list
 * position, value and the zero-padded code a device response carries. Each list is a
 * function-local static built on first call and returned by reference, so every caller shares one
 * instance. Lookups by value or code fall back to position 0 when nothing matches, and position 0
 * is also a real entry, so a caller cannot tell a miss from the first item.
 */
#include "device/FixedLists.h"

#include "device/NumberText.h"

#include <algorithm>

std::optional<int> FixedList::valueAt(int position) const
{
    // Bounds come from values, so -1 (no chosen item) and any position past the last value give
    // nothing.
    if (position < 0 || position >= size())
        return std::nullopt;
    return values[std::size_t(position)];
}

QString FixedList::itemAt(int position) const
{
    // Checked against the item count, not the value count, so this stays in range even if items
    // and values differ in length.
    if (position < 0 || position >= items.size())
        return {};
    return items[position];
}

int FixedList::positionOfValue(int value) const
{
    // First match wins; in distanceList 50 gives position 2, and 75, which is not listed, gives 0
    // ("2").
    const auto it = std::find(values.begin(), values.end(), value);
    return it == values.end() ? 0 : int(it - values.begin());
}

int FixedList::positionOfCode(QStringView code) const
{
    // Each value is written in decimal, zero-padded to codeWidth, and compared whole: in
    // intervalList the code "0600" matches 600 at position 3, while "600" matches nothing and
    // gives 0.
    for (int i = 0; i < size(); ++i)
        if (code == QStringLiteral("%1").arg(values[std::size_t(i)], codeWidth, 10, QChar(u'0')))
            return i;
    return 0;
}

const FixedList &intervalList()
{
    // Position i shows the interval IntervalSeconds[i], so the 12 items must stay in step with its
    // 12 entries.
    static const FixedList list{{"f(SOG)", "30 min", "15 min", "10 min", "5 min", "3 min", "60 sec", "30 sec", "10 sec",
                                 "6 sec", "2 sec", "1 sec"},
                                {IntervalSeconds.begin(), IntervalSeconds.end()},
                                4};
    return list;
}

const FixedList &distanceList()
{
    static const FixedList list{{"2", "1", "0.5", "0.25", "0.1"}, {200, 100, 50, 25, 10}, 4};
    return list;
}

const FixedList &satIntervalList()
{
    // Codes are two digits wide: "06" finds multiplier 6 at position 4, "30 min".
    static const FixedList list{{"360 min ", "240 min", "120 min", "60 min", "30 min", "15 min", "10 min", "5 min"},
                                {72, 48, 24, 12, 6, 3, 2, 1},
                                2};
    return list;
}

const FixedList &marPinMovingList()
{
    static const FixedList list{{"2 min", "5 min", "10 min"}, {2, 5, 10}, 3};
    return list;
}

const FixedList &marPinNonMovingList()
{
    static const FixedList list{{"2 min", "5 min", "10 min", "20 min", "30 min"}, {2, 5, 10, 20, 30}, 3};
    return list;
}

const QStringList &shipTypeItems()
{
    static const QStringList items{
        "030 = Vessel - Fishing",
        "031 = Vessel - Towing",
        "032 = Vessel - Towing and length of the tow exceeds 200 m or breadth exceeds 25 m",
        "033 = Vessel - Engaged in dredging or underwater operations",
        "034 = Vessel - Engaged in diving operations",
        "035 = Vessel - Engaged in military operations",
        "036 = Vessel - Sailing",
        "037 = Vessel - Pleasure craft",
        "038 = Vessel - Reserved for future use",
        "039 = Vessel - Reserved for future use",
        "040 = High Speed Craft",
        "050 = Pilot vessel",
        "051 = Search and rescue vessels",
        "052 = Tugs",
        "053 = Port tenders",
        "054 = Vessels with anti-pollution facilities or equipment",
        "055 = Law enforcement vessels",
        "056 = Spare - for assignments to local vessels",
        "057 = Spare - for assignments to local vessels",
        "058 = Medical transports (as defined in the 1949 Geneva Conventions and Additional Protocols)",
        "059 = Ships according to RR Resolution No. 18 (Mob-83)",
        "060 = Passenger ship",
        "090 = Other type of vessel",
        "200 = DGLL",
    };
    return items;
}

std::optional<int> shipTypeOfItem(QStringView item)
{
    if (item.size() < 3)
        return std::nullopt;
    // parseDigits rejects signs and blanks, so "030 = ..." gives 30 and an entry starting " 30"
    // gives nothing.
    const std::optional<qint64> type = numtext::parseDigits(item.left(3));
    if (!type)
        return std::nullopt;
    return int(*type);
}

int shipTypePositionForType(int type)
{
    const QStringList &items = shipTypeItems();
    // Scans from the last entry; the codes are distinct, so only one entry can match: type 200
    // gives 23 and type 30 gives 0. An unlisted type also gives 0, the Fishing entry.
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        if (shipTypeOfItem(items[i]) == type)
            return int(i);
    return 0;
}

const QStringList &deviceTypeNames()
{
    static const QStringList names{"Korvex", "Anchorlink", "Deepmark", "Alertmark", "Drillmode", "Radiocheck"};
    return names;
}

const QStringList &supplyTypeItems()
{
    static const QStringList items{"Solar-Panel", "Charger or Board-Supply (12-24 V)"};
    return items;
}
