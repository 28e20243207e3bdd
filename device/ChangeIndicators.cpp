#include "device/ChangeIndicators.h"

#include "device/FixedLists.h"
#include "device/NumberText.h"

namespace indicator {

namespace {

// The integer in a field, as the window reads it; nothing when it is none.
std::optional<qint64> integerOf(const QString &text)
{
    QStringView t = QStringView(text).trimmed();
    bool negative = false;
    if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+')) {
        negative = t[0] == u'-';
        t = t.mid(1);
    }
    const std::optional<qint64> value = numtext::parseDigits(t);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

bool differs(const std::optional<qint64> &shown, qint64 written)
{
    return !shown || *shown != written;
}

} // namespace

const QStringList &names()
{
    static const QStringList list{
        "SpeedButton_ShipName", "SpeedButton_Destination", "SpeedButton_Type",  "SpeedButton_ID",
        "SpeedButton_Admin",    "SpeedButton_Freq1",       "SpeedButton_Freq2", "SpeedButton_Tamper",
        "SpeedButton_BracketTurnOff", "SpeedButton_Secure", "SpeedButton_Prox", "SpeedButton_Geof",
        "SpeedButton_RR",       "SpeedButton_GPS_Tamp_en", "SpeedButton_Dev",   "SpeedButton_CS",
        "SpeedButton_Sat",      "SpeedButton_MarPin",
    };
    return list;
}

bool shipNameDown(const QString &editShipsName, const TDeviceData &written)
{
    return editShipsName != written.ShipsName;
}

bool destinationDown(const QString &editDestination, const TDeviceData &written)
{
    return editDestination != written.Destination;
}

bool typeDown(const QString &chosenTypeItem, const TDeviceData &written)
{
    const std::optional<int> type = shipTypeOfItem(chosenTypeItem);
    return !type || *type != written.ShipTyp;
}

bool tamperDown(const QString &editTamperKey, const TDeviceData &written)
{
    return editTamperKey != written.Tamper_Key;
}

bool bracketTurnOffDown(bool bracketUsage0Checked, const TDeviceData &written)
{
    return bracketUsage0Checked != written.BracketTurnOff;
}

bool secureDown(const QString &editStanagKey, const TDeviceData &written)
{
    return editStanagKey != written.Stanag_Key;
}

bool proxDown(int proxTimePosition, const TDeviceData &written)
{
    const std::optional<int> seconds = intervalList().valueAt(proxTimePosition);
    return !seconds || *seconds != written.Prox_Time;
}

bool geofDown(const QString &editGeoRadius, const TDeviceData &written)
{
    const std::optional<int> hundredths = numtext::parseHundredths(editGeoRadius);
    return !hundredths || *hundredths != written.Geof_rad;
}

bool repRateDown(const QString &chosenDistanceItem, const TDeviceData &written)
{
    const std::optional<int> hundredths = numtext::parseHundredths(chosenDistanceItem);
    return !hundredths || *hundredths != written.RepRate_Dist;
}

bool gpsTamperDown(bool gpsTampChecked, const TDeviceData &written)
{
    return gpsTampChecked != written.GPS_Tamp_en;
}

bool freq1Down(const QString &chosenChannel, const TDeviceData &written)
{
    return chosenChannel != written.Freq1;
}

bool freq2Down(const QString &chosenChannel, const TDeviceData &written)
{
    return chosenChannel != written.Freq2;
}

bool deviceDown(int checkedDeviceType, const TDeviceData &written)
{
    const int shown = checkedDeviceType >= 0 && checkedDeviceType <= 5 ? checkedDeviceType : 3;
    return shown != written.Device;
}

bool adminDown(const QString &readAdminId, const QString &readProgDate, const QString &writtenAdminId,
               const QString &writtenProgDate)
{
    return readAdminId != writtenAdminId || readProgDate != writtenProgDate;
}

bool carrierSenseDown(bool csChecked, bool hiPwrChecked, const TDeviceData &written)
{
    return csChecked != written.CS_en || hiPwrChecked != written.HF_HiPwr;
}

bool satDown(int satPosition, const TDeviceData &written)
{
    const std::optional<int> multiplier = satIntervalList().valueAt(satPosition);
    return !multiplier || *multiplier != written.RepRate_SatMutiplier;
}

bool marPinDown(bool marPinChecked, const TDeviceData &written)
{
    return marPinChecked != written.MarPin_en;
}

bool idDown(const QString &editIdMmsi, const QString &editIdUnit, const QString &editImo, const TDeviceData &written)
{
    return differs(integerOf(editIdMmsi), written.MMSI_SV) || differs(integerOf(editIdUnit), written.MMSI)
           || differs(integerOf(editImo), written.IMO);
}

} // namespace indicator
