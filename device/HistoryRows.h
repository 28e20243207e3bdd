#pragma once

#include <QList>
#include <QString>

// Rows of the programming-history grid; one column per history entry.
namespace hist {

enum Row : int {
    ProgDate = 1,
    AdminId = 2,
    UnitId = 3,
    Mmsi = 4,
    GroupId = 5,
    Name = 6,
    CallSign = 7,
    Destination = 8,
    VesselType = 9,
    ProxRadius = 10,
    GeofRadius = 11,
    RepRateDistance = 12,
    RepRateInterval = 13,
    ProxDistance = 14,
    ProxInterval = 15,
    SupplyType = 16,
    BracketTamper = 17,
    SupplyTamper = 18,
    GpsTamper = 19,
    TurnOffInBracket = 20,
    TamperKey = 21,
    Channel1 = 22,
    Channel2 = 23,
    AisSart = 24,
    SoftwareVersion = 25,
    MapChecksums = 26,
    CarrierSense = 27,
    Msg27 = 28,
    MarPin = 29,
    MarPinMoving = 30,
    MarPinNonMoving = 31,
    MarPinChannel1 = 32,
    MarPinChannel2 = 33,
};

inline constexpr int kRowCount = 34; // including the header row 0

} // namespace hist

// One cell a response writes into the history grid (column HistIndex + 1).
struct HistoryCell
{
    int row;
    QString text;

    bool operator==(const HistoryCell &) const = default;
};

using HistoryCells = QList<HistoryCell>;
