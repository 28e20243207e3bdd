/*
 * Decides, indicator by indicator, whether a device report differs from the values last written; a
 * true result is called down. It also holds the table that ties each indicator to its object name,
 * caption, a flag and its check. Each check first takes the report section it needs and returns
 * nullopt when the device has not reported it. Otherwise it turns the reported value into the
 * stored form, such as a list position into a value or text into an integer or hundredths, and
 * compares. indicatorRow indexes the table by IndicatorId, so the entries must stay in enum order.
 */
#include "device/ChangeIndicators.h"

#include <array>

#include "device/ChannelTable.h"
#include "device/FixedLists.h"
#include "device/NumberText.h"

namespace indicator {

namespace {

// The integer in a field, as the window reads it; nothing when it is none.
std::optional<qint64> integerOf(const QString &text)
{
    // Trims the text and takes one leading sign before the digits. For example, " -12 " is parsed
    // as the digits "12" with negative set.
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
    // An unreadable field counts as different, so the indicator goes down.
    return !shown || *shown != written;
}

} // namespace

const QStringList &names()
{
    // The list is built once, on first use, from the table's object names in table order.
    static const QStringList list = [] {
        QStringList all;
        for (const IndicatorRow &row : indicatorTable())
            all.append(QString::fromLatin1(row.objectName));
        return all;
    }();
    return list;
}

bool shipNameDown(const QString &editShipsName, const TDeviceData &written)
{
    // The texts are compared exactly, so case and spaces count.
    return editShipsName != written.ShipsName;
}

bool destinationDown(const QString &editDestination, const TDeviceData &written)
{
    return editDestination != written.Destination;
}

bool typeDown(const QString &chosenTypeItem, const TDeviceData &written)
{
    // An item that maps to no ship type counts as a change.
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
    // The position selects a value from the interval list. A position with no value counts as a
    // change.
    const std::optional<int> seconds = intervalList().valueAt(proxTimePosition);
    return !seconds || *seconds != written.Prox_Time;
}

bool geofDown(const QString &editGeoRadius, const TDeviceData &written)
{
    // The text is compared in hundredths against Geof_rad. Text that gives no hundredths value
    // counts as a change.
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
    // Positions outside 0..5, such as -1 for no choice, are compared as 3. For example, -1 with a
    // stored Device of 3 is not down.
    const int shown = checkedDeviceType >= 0 && checkedDeviceType <= 5 ? checkedDeviceType : 3;
    return shown != written.Device;
}

bool adminDown(const QString &readAdminId, const QString &readProgDate, const QString &writtenAdminId,
               const QString &writtenProgDate)
{
    // Compares against the administrator values kept apart from TDeviceData, so either the ID or
    // the date alone can turn the indicator down.
    return readAdminId != writtenAdminId || readProgDate != writtenProgDate;
}

bool carrierSenseDown(bool csChecked, bool hiPwrChecked, const TDeviceData &written)
{
    // One indicator covers both settings, and a difference in either turns it down.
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
    // The three fields are compared with MMSI_SV, MMSI and IMO in that order. Any field that does
    // not read as an integer turns the indicator down.
    return differs(integerOf(editIdMmsi), written.MMSI_SV) || differs(integerOf(editIdUnit), written.MMSI)
        || differs(integerOf(editImo), written.IMO);
}

} // namespace indicator

namespace {

using indicator::bracketTurnOffDown;

// A comparison that needs one answer of the report.
template<class T> std::optional<bool> with(const std::optional<T> &answer, auto compare)
{
    // An empty answer means the device has not reported that section, so the check gives no answer
    // either.
    if (!answer)
        return std::nullopt;
    return compare(*answer);
}

QString channelText(const ChannelChoice &choice)
{
    // With no channel position the text is empty, and that empty text is compared with the written
    // channel.
    return choice.position ? ChannelList().at(*choice.position) : QString();
}

// Each row holds the id, the object name, the caption, a flag and the check. indicatorRow relies
// on the rows staying in IndicatorId order.
const std::array<IndicatorRow, IndicatorCount> kIndicators = {{
    {IndicatorId::ShipName, "SpeedButton_ShipName", "Vessel's / Divers's / Buoy's Name", true,
     [](const DeviceReport &r, const TDeviceData &w, const AdminWritten &) {
         return with(r.staticData, [&](const StaticDataValues &v) { return indicator::shipNameDown(v.shipsName, w); });
     }},
    {IndicatorId::Destination, "SpeedButton_Destination", "Area of Activity", true,
     [](const DeviceReport &r, const TDeviceData &w, const AdminWritten &) {
         return with(r.voyageData,
                     [&](const VoyageDataValues &v) { return indicator::destinationDown(v.destination, w); });
     }},
    {IndicatorId::Type, "SpeedButton_Type", "Type", true,
     [](const DeviceReport &r, const TDeviceData &w, const AdminWritten &) {
         return with(r.voyageData, [&](const VoyageDataValues &v) {
             // The list item at the reported position goes through the same item-to-type lookup as
             // the window's choice.
             return indicator::typeDown(shipTypeItems().value(v.typePosition), w);
         });
     }},
    {IndicatorId::ID, "SpeedButton_ID", "Identifiers", true,
     [](const DeviceReport &r, const TDeviceData &w, const AdminWritten &) {
         // The report's unitId and groupId take the places of the unit and IMO fields.
         return with(r.identity,
                     [&](const IdentityValues &v) { return indicator::idDown(v.mmsi, v.unitId, v.groupId, w); });
     }},
    {IndicatorId::Admin, "SpeedButton_Admin", "Administrator ID", true,
     [](const DeviceReport &r, const TDeviceData &, const AdminWritten &a) {
         return with(r.admin, [&](const AdminValues &v) {
             return indicator::adminDown(v.adminId, v.progDate, a.adminId, a.progDate);
         });
     }},
    {IndicatorId::Freq1, "SpeedButton_Freq1", "Proprietary Frequency Channel 1", true,
     [](const DeviceReport &r, const TDeviceData &w, const AdminWritten &) {
         return with(r.frequency,
                     [&](const FrequencyValues &v) { return indicator::freq1Down(channelText(v.channel1), w); });
     }},
    {IndicatorId::Freq2, "SpeedButton_Freq2", "Proprietary Frequency Channel 2", true,
     [](const DeviceReport &r, const TDeviceData &w, const AdminWritten &) {
         return with(r.frequency,
                     [&](const FrequencyValues &v) { return indicator::freq2Down(channelText(v.channel2), w); });
     }},
    {IndicatorId::Tamper, "SpeedButton_Tamper", "Bracket Allocation", true,
     [](const DeviceReport &r, const TDeviceData &w, const AdminWritten &) {
         return with(r.tamper, [&](const TamperValues &v) { return indicator::tamperDown(v.key, w); });
     }},
    {IndicatorId::BracketTurnOff, "SpeedButton_BracketTurnOff", "Bracket Usage", true,
     [](const DeviceReport &r, const TDeviceData &w, const AdminWritten &) {
         return with(r.tamper, [&](const TamperValues &v) { return bracketTurnOffDown(v.turnOffAllowed, w); });
     }},
    {IndicatorId::Secure, "SpeedButton_Secure", "Security-Encyption", true,
     [](const DeviceReport &r, const TDeviceData &w, const AdminWritten &) {
         return with(r.secure, [&](const SecureValues &v) { return indicator::secureDown(v.key, w); });
     }},
    {IndicatorId::Prox, "SpeedButton_Prox", "Coastal Zone", true,
     [](const DeviceReport &r, const TDeviceData &w, const AdminWritten &) -> std::optional<bool> {
         // Width, distance and time: a width the device did not store must
         // not pass for a stored interval.
         if (!r.prox || !r.prox->hasDetails)
             return std::nullopt;
         // The indicator is down if the width, distance or interval differs. Comparing valueAt's
         // optional with an int makes a position with no value differ from any stored distance.
         return r.prox->radius != w.Prox_rad || distanceList().valueAt(r.prox->distancePosition) != w.Prox_Dist
             || indicator::proxDown(r.prox->intervalPosition, w);
     }},
    {IndicatorId::Geof, "SpeedButton_Geof", "Geofence Zone", true,
     [](const DeviceReport &r, const TDeviceData &w, const AdminWritten &) {
         // The width as the device reported it, not its one-decimal text.
         return with(r.geofence, [&](const GeofenceValues &v) { return v.radius != w.Geof_rad; });
     }},
    {IndicatorId::RR, "SpeedButton_RR", "High Sea Reporting", false,
     [](const DeviceReport &r, const TDeviceData &w, const AdminWritten &) {
         return with(r.repRate, [&](const RepRateValues &v) {
             // The distance list's item text goes through the same hundredths parse as the
             // window's choice.
             return indicator::repRateDown(distanceList().itemAt(v.distancePosition), w);
         });
     }},
    {IndicatorId::GpsTamp, "SpeedButton_GPS_Tamp_en", "GPS-Tamp.", false,
     [](const DeviceReport &r, const TDeviceData &w, const AdminWritten &) {
         return with(r.gpsTamper, [&](const GpsTamperValues &v) { return indicator::gpsTamperDown(v.gpsTamper, w); });
     }},
    {IndicatorId::Dev, "SpeedButton_Dev", "Device-Type", true,
     [](const DeviceReport &r, const TDeviceData &w, const AdminWritten &) {
         return with(r.deviceType,
                     [&](const DeviceTypeValues &v) { return indicator::deviceDown(v.device.value_or(-1), w); });
     }},
    {IndicatorId::CS, "SpeedButton_CS", "Carrier-Sense and HF-High-Power", true,
     [](const DeviceReport &r, const TDeviceData &w, const AdminWritten &) -> std::optional<bool> {
         // This check needs both the carrier-sense answer and the transmit-power answer; if either
         // is missing it gives no answer.
         if (!r.carrierSense || !r.txPower)
             return std::nullopt;
         return indicator::carrierSenseDown(r.carrierSense->on, r.txPower->on, w);
     }},
    {IndicatorId::Sat, "SpeedButton_Sat", "Satellite Interval", false,
     [](const DeviceReport &r, const TDeviceData &w, const AdminWritten &) {
         return with(r.satExpand, [&](const SatExpandValues &v) { return indicator::satDown(v.position, w); });
     }},
    {IndicatorId::MarPin, "SpeedButton_MarPin", "MarPin (TM) Settings", false,
     [](const DeviceReport &r, const TDeviceData &w, const AdminWritten &) {
         return with(r.marPin, [&](const MarPinValues &v) { return indicator::marPinDown(v.enabled, w); });
     }},
}};

} // namespace

std::span<const IndicatorRow, IndicatorCount> indicatorTable()
{
    return kIndicators;
}

const IndicatorRow &indicatorRow(IndicatorId id)
{
    // id must be a valid IndicatorId, and the result is the row at that position.
    return kIndicators[std::size_t(id)];
}
