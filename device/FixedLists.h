#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

// A fixed list of the main window: the items it shows and the value each
// position stands for. Codes in device responses are the value as decimal
// text, zero-padded to `codeWidth` digits.
struct FixedList
{
    QStringList items;
    std::vector<int> values;
    int codeWidth = 0;

    int size() const { return int(values.size()); }

    // The value at a list position; nothing for no chosen item (-1) or a
    // position outside the list.
    std::optional<int> valueAt(int position) const;

    // The item text at a position; empty outside the list.
    QString itemAt(int position) const;

    // The position whose value equals `value`; position 0 for any other value.
    int positionOfValue(int value) const;

    // The position whose zero-padded code equals `code`; position 0 for any
    // other code.
    int positionOfCode(QStringView code) const;
};

// Reporting intervals in seconds by list position; 0 is the speed-dependent
// interval "f(SOG)".
inline constexpr std::array<int, 12> IntervalSeconds = {0, 1800, 900, 600, 300, 180, 60, 30, 10, 6, 2, 1};

// The administrator level shows the first 11 interval items; the service
// level adds "1 sec" as the 12th.
inline constexpr int kIntervalItemsAdmin = 11;
inline constexpr int kIntervalItemsService = 12;

// "f(SOG)", "30 min", ... "2 sec", "1 sec": seconds, codes of width 4.
const FixedList &intervalList();

// "2", "1", "0.5", "0.25", "0.1" nm: hundredths of a nautical mile 200, 100,
// 50, 25, 10; codes of width 4.
const FixedList &distanceList();

// "360 min " (trailing blank kept) ... "5 min": multipliers 72 .. 1 in units
// of 5 minutes; codes of width 2.
const FixedList &satIntervalList();

// MarPin moving interval "2 min", "5 min", "10 min": minutes; codes of width 3.
const FixedList &marPinMovingList();

// MarPin non-moving interval "2 min" .. "30 min": minutes; codes of width 3.
const FixedList &marPinNonMovingList();

// The 24 ship type entries ("030 = Vessel - Fishing" ... "200 = DGLL").
const QStringList &shipTypeItems();

// The AIS ship type of an entry: its first three characters as a number;
// nothing when they do not form one.
std::optional<int> shipTypeOfItem(QStringView item);

// The entry for a record's ship type (type 30 gives "030 = ..."); 0 when none.
int shipTypePositionForType(int type);

// "Korvex", "Anchorlink", "Deepmark", "Alertmark", "Drillmode", "Radiocheck".
const QStringList &deviceTypeNames();

// "Solar-Panel", "Charger or Board-Supply (12-24 V)".
const QStringList &supplyTypeItems();
