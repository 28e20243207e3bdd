#pragma once

#include "device/UnitDeviceData.h"

#include <QString>
#include <QStringList>

// The change indicators beside each setting group. After a write, the
// read-back compares what the controls now show (the device's answer) with
// what was written (DeviceRecord). Each function returns true when the
// indicator is to be down, i.e. the device reports a different value.
// A control value that cannot be read as the number the comparison needs
// (no chosen entry, an empty or non-numeric field) counts as different.
namespace indicator {

// The object names of the 18 indicators.
const QStringList &names();

bool shipNameDown(const QString &editShipsName, const TDeviceData &written);       // SpeedButton_ShipName
bool destinationDown(const QString &editDestination, const TDeviceData &written);  // SpeedButton_Destination
// `chosenTypeItem`: text of the chosen ComboBox_Type entry, empty when none.
bool typeDown(const QString &chosenTypeItem, const TDeviceData &written);          // SpeedButton_Type
bool tamperDown(const QString &editTamperKey, const TDeviceData &written);         // SpeedButton_Tamper
bool bracketTurnOffDown(bool bracketUsage0Checked, const TDeviceData &written);    // SpeedButton_BracketTurnOff
bool secureDown(const QString &editStanagKey, const TDeviceData &written);         // SpeedButton_Secure
// `proxTimePosition`: chosen ComboBox_ProxTime position, -1 when none.
bool proxDown(int proxTimePosition, const TDeviceData &written);                   // SpeedButton_Prox
bool geofDown(const QString &editGeoRadius, const TDeviceData &written);           // SpeedButton_Geof
// `chosenDistanceItem`: text of the chosen ComboBox_RepRate_D entry ("0.5").
bool repRateDown(const QString &chosenDistanceItem, const TDeviceData &written);    // SpeedButton_RR
bool gpsTamperDown(bool gpsTampChecked, const TDeviceData &written);               // SpeedButton_GPS_Tamp_en
// `chosenChannel`: text of the chosen channel entry ("2087"), empty when none.
bool freq1Down(const QString &chosenChannel, const TDeviceData &written);          // SpeedButton_Freq1
bool freq2Down(const QString &chosenChannel, const TDeviceData &written);          // SpeedButton_Freq2
// `checkedDeviceType`: 0..5 for RadioButton_DT0..5, -1 when none is checked (counts as 3).
bool deviceDown(int checkedDeviceType, const TDeviceData &written);                // SpeedButton_Dev
bool adminDown(const QString &readAdminId, const QString &readProgDate,
               const QString &writtenAdminId, const QString &writtenProgDate);    // SpeedButton_Admin
bool carrierSenseDown(bool csChecked, bool hiPwrChecked, const TDeviceData &written); // SpeedButton_CS
// `satPosition`: chosen ComboBox_RepSat_T position, -1 when none.
bool satDown(int satPosition, const TDeviceData &written);                         // SpeedButton_Sat
bool marPinDown(bool marPinChecked, const TDeviceData &written);                   // SpeedButton_MarPin
// Edit_ID_MMSI, Edit_ID_Unit and Edit_IMO, each read as an integer.
bool idDown(const QString &editIdMmsi, const QString &editIdUnit, const QString &editImo,
            const TDeviceData &written);                                           // SpeedButton_ID

} // namespace indicator
