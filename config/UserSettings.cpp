/*
 * Maps a TDeviceData record to and from a key/value settings store through one table, kKeys, which
 * lists for each section and key the record fields it carries and how each one is encoded.
 * toSettings walks the table in order, encodes every part with partText and joins multi-part keys
 * with commas. fromSettings walks the same table, splitting and decoding each value into a working
 * copy of the base record. Because both directions share the table, adding or reordering an entry
 * changes what is written and what is read alike.
 */
#include "config/UserSettings.h"

#include "device/NumberText.h"

#include "config/StagedRecord.h"

#include <limits>

namespace usersettings {

namespace {

// Each builder sets the kind and only the one member pointer that kind uses. partText and
// fromSettings dereference just that pointer, so the kind must match the field passed in.
ValuePart num(int TDeviceData::*field, const char *label)
{
    ValuePart p;
    p.kind = PartKind::Number;
    p.number = field;
    p.label = label;
    return p;
}

ValuePart truth(bool TDeviceData::*field, const char *label)
{
    ValuePart p;
    p.kind = PartKind::Truth;
    p.truth = field;
    p.label = label;
    return p;
}

ValuePart text(QString TDeviceData::*field, const char *label)
{
    ValuePart p;
    p.kind = PartKind::Text;
    p.text = field;
    p.label = label;
    return p;
}

// A Zero part carries no field. It is written as "0" and skipped on reading, which keeps the unit
// ID and MMSI keys out of what a file can change.
ValuePart zero(const char *label)
{
    ValuePart p;
    p.kind = PartKind::Zero;
    p.label = label;
    return p;
}

using D = TDeviceData;

// Table order is the order keys are written. The part order inside an entry is the comma order of
// its list value: Dimension with A=10, B=20, C=3, D=4 is written "10,20,3,4" and read back into
// the same fields.
const std::vector<Key> kKeys = {
    {"Static", "Device", {num(&D::Device, "Device type")}},
    {"Static", "MMSI", {zero("Unit-ID")}},
    {"Static", "MMSI_SV", {zero("MMSI")}},
    {"Static", "IMO", {num(&D::IMO, "GroupID")}},
    {"Static", "ShipName", {text(&D::ShipsName, "Ship name")}},
    {"Static", "CallSign", {text(&D::CallSign, "Call sign")}},
    {"Static", "Destination", {text(&D::Destination, "Destination")}},
    {"Static", "Dimension", {num(&D::A, "A"), num(&D::B, "B"), num(&D::C, "C"), num(&D::D, "D")}},
    {"Static", "ShipTyp", {num(&D::ShipTyp, "Ship type")}},
    {"AIS", "Freq", {text(&D::Freq1, "Channel 1"), text(&D::Freq2, "Channel 2")}},
    {"AIS",
     "Proximity",
     {truth(&D::Prox_en, "Coast-Zone enable"), num(&D::Prox_rad, "Coast-Zone width"),
      num(&D::Prox_Dist, "Coast-Zone distance"), num(&D::Prox_Time, "Coast-Zone interval")}},
    {"AIS", "HighSea", {num(&D::RepRate_Dist, "High-Sea distance"), num(&D::RepRate_Time, "High-Sea interval")}},
    {"AIS", "Encryption", {num(&D::Secure_en, "Encryption enable"), num(&D::EncrypMode, "Encryption mode")}},
    {"AIS", "EncryptionKey", {text(&D::Stanag_Key, "Encryption key")}},
    {"AIS", "CarrierSense", {truth(&D::CS_en, "Carrier-Sense")}},
    {"AIS", "SART_en", {truth(&D::AIS_SART_en, "AIS-SART")}},
    {"AIS", "DSC_en", {truth(&D::DSC_en, "DSC Alert")}},
    {"AIS", "Msg27_en", {truth(&D::Msg27_en, "Msg. 27")}},
    {"Parameter", "Geofence", {truth(&D::Geof_en, "Geofence enable"), num(&D::Geof_rad, "Geofence width")}},
    {"Parameter",
     "Bracket",
     {truth(&D::Tamper, "Tamper"), num(&D::Tamper_mode, "Tamper mode"),
      truth(&D::BracketTurnOff, "Turn-off in bracket")}},
    {"Parameter", "Tamper_Key", {text(&D::Tamper_Key, "Bracket key")}},
    {"Parameter", "GPS_Tamper", {truth(&D::GPS_Tamp_en, "GPS tamper")}},
    {"Parameter", "Power_Tamper", {truth(&D::Supply_Tamp_en, "Power tamper")}},
    {"Parameter", "SolarPanel", {truth(&D::Solar_en, "Solar-Panel")}},
    {"Parameter", "HF_HighPwr", {truth(&D::HF_HiPwr, "HF-High-Power")}},
    {"Parameter", "BT_Notification", {truth(&D::BTM_en, "BTLE-MobileComm")}},
    {"Satellite",
     "MarPin",
     {truth(&D::MarPin_en, "MarPin enable"), text(&D::MarPin_ASM1, "MarPin ASM channel 1"),
      text(&D::MarPin_ASM2, "MarPin ASM channel 2"), num(&D::MarPin_MO, "MarPin moving interval"),
      num(&D::MarPin_NM, "MarPin non-moving interval")}},
    {"Satellite",
     "Irid_Thu_Hali",
     {truth(&D::Sat_en, "Satellite enable"), num(&D::RepRate_SatMutiplier, "Satellite interval"),
      text(&D::Sat_EMail, "Satellite e-mail address"), text(&D::Sat_Number, "Satellite number")}},
    {"Map", "MapName", {text(&D::MapName, "Map name")}},
    {"Map", "MapReference", {text(&D::MapReference, "Map reference")}},
};

// Encodes one part from the record: a number in decimal, a truth value as "-1" or "0", a text
// unchanged, and a Zero part as "0" whatever the record holds.
QString partText(const ValuePart &p, const TDeviceData &r)
{
    switch (p.kind) {
    case PartKind::Number:
        return QString::number(r.*(p.number));
    case PartKind::Truth:
        return r.*(p.truth) ? QStringLiteral("-1") : QStringLiteral("0");
    case PartKind::Text:
        return r.*(p.text);
    case PartKind::Zero:
        return QStringLiteral("0");
    }
    return {};
}

// Builds the load error; the value "x" under the High-Sea key gives: The value "x" of AIS/HighSea
// is not a whole number.
QString unreadable(const QString &value, const Key &k, const char *what)
{
    return QStringLiteral("The value \"%1\" of %2/%3 is not %4.")
        .arg(value, QLatin1String(k.section), QLatin1String(k.key), QLatin1String(what));
}

} // namespace

const std::vector<Key> &keys()
{
    return kKeys;
}

// The name entry is set before the table, so it comes first in the store; each key's parts are
// then encoded and joined with "," into one value.
void toSettings(TSettings &store, const QString &name, const TDeviceData &record)
{
    store.SetSetting(QLatin1String(kNameSection), QLatin1String(kNameKey), name);
    for (const Key &k : kKeys) {
        QStringList parts;
        for (const ValuePart &p : k.parts)
            parts.append(partText(p, record));
        store.SetSetting(QLatin1String(k.section), QLatin1String(k.key), parts.join(QLatin1Char(',')));
    }
}

TDeviceData loadBase()
{
    TDeviceData r = defaultRecord();
    // fromSettings never reads these fields because their parts are Zero, so these zeros survive a
    // load unchanged.
    r.MMSI = 0;
    r.MMSI_SV = 0;
    return r;
}

// The text is trimmed first, so " TRUE " reads as true. The words are tried before the number, and
// any number other than 0, such as 5 or -1, reads as true.
std::optional<bool> readTruth(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto n = numtext::parseWhole(t))
        return *n != 0;
    return std::nullopt;
}

// Reads every table key in order into r. A conversion failure returns at once with only error set,
// so no partly read record reaches the caller.
LoadResult fromSettings(const TSettings &store, const TDeviceData &base)
{
    LoadResult result;
    TDeviceData r = base;
    for (const Key &k : kKeys) {
        const QString value = store.GetSetting(QLatin1String(k.section), QLatin1String(k.key));
        QStringList parts;
        // A single-part key takes the whole value, commas included; only list values are split.
        if (k.parts.size() == 1) {
            parts.append(value);
        } else {
            parts = value.split(QLatin1Char(','));
            // Dimension holding "1,2,3" splits into 3 parts against the 4 expected, so it is
            // skipped silently and no error is raised.
            if (parts.size() != qsizetype(k.parts.size()))
                continue; // not applied: the fields keep the base values
        }
        // Convert every part first so that a list is applied whole or not at all.
        TDeviceData next = r;
        for (size_t i = 0; i < k.parts.size(); ++i) {
            const ValuePart &p = k.parts[i];
            const QString &part = parts.at(qsizetype(i));
            switch (p.kind) {
            case PartKind::Number: {
                const auto n = numtext::parseWhole(part);
                if (!n) {
                    result.error = unreadable(part, k, "a whole number");
                    return result;
                }
                next.*(p.number) = *n;
                break;
            }
            case PartKind::Truth: {
                const auto b = readTruth(part);
                if (!b) {
                    result.error = unreadable(part, k, "a truth value");
                    return result;
                }
                next.*(p.truth) = *b;
                break;
            }
            // Texts are stored exactly as read, without trimming.
            case PartKind::Text:
                next.*(p.text) = part;
                break;
            // Nothing is read, so whatever the file holds under a Zero key is ignored, even a
            // value that is not a number.
            case PartKind::Zero:
                break;
            }
        }
        r = next;
    }
    // Reached only when every key converted; a skipped list value does not count as a failure.
    result.record = r;
    return result;
}

} // namespace usersettings
