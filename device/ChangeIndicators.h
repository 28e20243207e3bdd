#pragma once

#include "device/DeviceReport.h"
#include "device/UnitDeviceData.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

// The change indicators beside each setting group. After a write, the
// read-back compares what the controls now show (the device's answer) with
// what was written (DeviceRecord). Each function returns true when the
// indicator is to be down, i.e. the device reports a different value.
// A control value that cannot be read as the number the comparison needs
// (no chosen entry, an empty or non-numeric field) counts as different.
// The 18 change indicators, in the order the window lists them.
enum class IndicatorId {
    ShipName,
    Destination,
    Type,
    ID,
    Admin,
    Freq1,
    Freq2,
    Tamper,
    BracketTurnOff,
    Secure,
    Prox,
    Geof,
    RR,
    GpsTamp,
    Dev,
    CS,
    Sat,
    MarPin,
};
inline constexpr int IndicatorCount = 18;

// The administrator entry as written with the last write.
struct AdminWritten
{
    QString adminId;
    QString progDate;
};

// One indicator: the button that shows it, the group it stands for, whether
// it takes part in the verdict of a write, and its comparison. The
// comparison says whether the device's answer differs from what was
// written (down), or nothing when the read lacks an answer it needs.
struct IndicatorRow
{
    IndicatorId id;
    const char *objectName;
    const char *caption;
    bool inVerdict;
    std::optional<bool> (*down)(const DeviceReport &report, const TDeviceData &written, const AdminWritten &admin);
};

std::span<const IndicatorRow, IndicatorCount> indicatorTable();
const IndicatorRow &indicatorRow(IndicatorId id);

namespace indicator {

// The object names of the 18 indicators, in table order.
const QStringList &names();

bool shipNameDown(const QString &editShipsName, const TDeviceData &written);      // SpeedButton_ShipName
bool destinationDown(const QString &editDestination, const TDeviceData &written); // SpeedButton_Destination
// `chosenTypeItem`: text of the chosen ComboBox_Type entry, empty when none.
bool typeDown(const QString &chosenTypeItem, const TDeviceData &written);       // SpeedButton_Type
bool tamperDown(const QString &editTamperKey, const TDeviceData &written);      // SpeedButton_Tamper
bool bracketTurnOffDown(bool bracketUsage0Checked, const TDeviceData &written); // SpeedButton_BracketTurnOff
bool secureDown(const QString &editStanagKey, const TDeviceData &written);      // SpeedButton_Secure
// `proxTimePosition`: chosen ComboBox_ProxTime position, -1 when none.
bool proxDown(int proxTimePosition, const TDeviceData &written);         // SpeedButton_Prox
bool geofDown(const QString &editGeoRadius, const TDeviceData &written); // SpeedButton_Geof
// `chosenDistanceItem`: text of the chosen ComboBox_RepRate_D entry ("0.5").
bool repRateDown(const QString &chosenDistanceItem, const TDeviceData &written); // SpeedButton_RR
bool gpsTamperDown(bool gpsTampChecked, const TDeviceData &written);             // SpeedButton_GPS_Tamp_en
// `chosenChannel`: text of the chosen channel entry ("2087"), empty when none.
bool freq1Down(const QString &chosenChannel, const TDeviceData &written); // SpeedButton_Freq1
bool freq2Down(const QString &chosenChannel, const TDeviceData &written); // SpeedButton_Freq2
// `checkedDeviceType`: 0..5 for RadioButton_DT0..5, -1 when none is checked (counts as 3).
bool deviceDown(int checkedDeviceType, const TDeviceData &written); // SpeedButton_Dev
bool adminDown(const QString &readAdminId, const QString &readProgDate, const QString &writtenAdminId,
               const QString &writtenProgDate);                                       // SpeedButton_Admin
bool carrierSenseDown(bool csChecked, bool hiPwrChecked, const TDeviceData &written); // SpeedButton_CS
// `satPosition`: chosen ComboBox_RepSat_T position, -1 when none.
bool satDown(int satPosition, const TDeviceData &written);       // SpeedButton_Sat
bool marPinDown(bool marPinChecked, const TDeviceData &written); // SpeedButton_MarPin
// Edit_ID_MMSI, Edit_ID_Unit and Edit_IMO, each read as an integer.
bool idDown(const QString &editIdMmsi, const QString &editIdUnit, const QString &editImo,
            const TDeviceData &written); // SpeedButton_ID

} // namespace indicator

// What an indicator shows: enabled after a read-back set it, down when the
// device's value differs. `confirmed` is true only when the read-back of
// the last write set it from an answer.
struct IndicatorState
{
    bool enabled = false;
    bool down = false;
    bool confirmed = false;

    bool operator==(const IndicatorState &) const = default;
};
