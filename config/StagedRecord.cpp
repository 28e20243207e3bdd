/*
 * Turns the values of the window into a device record ready to be written, and turns a record back
 * into window values. stageRecord() starts from a base record and checks and copies each group of
 * fields in numbered steps. At the first refused value it returns ok false, an error text, and the
 * record as far as it got. On success the result also carries the normalised values to show in the
 * window, the administrator ID and the programming date. defaultRecord() gives a starting record.
 * displayRecord() maps a record onto the current window values.
 */
#include "config/StagedRecord.h"

#include "device/ChannelTable.h"
#include "device/FixedLists.h"
#include "device/NumberText.h"
#include "exchange/WriteCommands.h"
#include "config/SentenceText.h"
#include "config/ZoneWidth.h"

#include <algorithm>

namespace {

// The upper bound of the nine-digit IDs checked in steps 3..5.
constexpr qint64 kIdMax = 999999999;
constexpr int kMsg27MinZone = 2000; // 20 nm

// The message for a list with nothing usable chosen, naming the list as the window labels it.
QString chooseMessage(const char *list)
{
    return QStringLiteral("Please choose an entry in the list \"%1\" !").arg(QLatin1String(list));
}

// A text of the window that goes into a sentence.
struct SentenceField
{
    // A pointer to the TFormValues member that holds the text, so one FieldProblem and one
    // checkForm serve every field.
    QString TFormValues::*value;
    const char *caption; // as the window labels it
    const char *iniKey;  // where a settings file keeps it
    bool editable;       // the user can correct it in the window
};

const SentenceField kShipsName{&TFormValues::shipsName, "Vessel's / Divers's / Buoy's Name", "ShipName", true};
const SentenceField kCallSign{&TFormValues::callSign, "Call-Sign", "CallSign", true};
const SentenceField kDestination{&TFormValues::destination, "Area of Activity", "Destination", true};
// Not editable: messages about the bracket key point to the settings file or to a new read-out,
// never to the window.
const SentenceField kTamperKey{&TFormValues::tamperKey, "Bracket No.", "Tamper_Key", false};
const SentenceField kStanagKey{&TFormValues::stanagKey, "AES-128 Key", "EncryptionKey", true};
// Both satellite fields name the same settings key, "Irid_Thu_Hali".
const SentenceField kSatEmail{&TFormValues::satEmail, "Satellite E-Mail Address", "Irid_Thu_Hali", true};
const SentenceField kSatNumber{&TFormValues::satNumber, "Thuraya Satellite Number", "Irid_Thu_Hali", true};
const SentenceField kMapReference{&TFormValues::mapReferenceHdd, "Map-Reference HDD", "MapReference", true};

constexpr int kSatNumberDigits = 30;
constexpr const char *kSatNumberForm = "A satellite number is at most 30 digits.";

// Names a refused field, and the settings file when the value is still the
// one the file put there.
class FieldProblem
{
public:
    // The value counts as from the file only when an origin with a path is given and the value it
    // recorded equals the current form value. Once the user edits the field, messages stop naming
    // the file.
    FieldProblem(const SentenceField &field, const TFormValues &form, const SettingsFileOrigin *origin)
        : m_field(field),
          m_fromFile(origin && !origin->path.isEmpty() && origin->shown.*(field.value) == form.*(field.value)),
          m_path(origin ? origin->path : QString())
    {}

    QString where() const
    {
        const QString caption = QLatin1String(m_field.caption);
        if (!m_fromFile)
            return caption;
        // Example: an unchanged tamper key from "a.ini" is named as: Bracket No. (Tamper_Key in
        // the settings file "a.ini").
        return QStringLiteral("%1 (%2 in the settings file \"%3\")")
            .arg(caption, QLatin1String(m_field.iniKey), m_path);
    }

    // A reserved character in a text.
    QString reserved(const QString &what) const
    {
        return QStringLiteral("%1 contains %2, which the device cannot take in a text.\r\n%3")
            .arg(where(), what,
                 m_fromFile ? QStringLiteral("Remove it in the window or in the settings file, then save again.")
                            : QStringLiteral("Remove it and save again."));
    }

    // A text not in its form: what is wrong, the form, what to do.
    QString form(const QString &problem, const char *form) const
    {
        return QStringLiteral("%1: %2.\r\n%3 %4").arg(where(), problem, QLatin1String(form), todo());
    }

private:
    QString todo() const
    {
        // There are four cases: editable or not, and from the file or not. A non-editable field
        // can only be corrected in the file and reloaded, or replaced by reading the device.
        if (m_field.editable)
            return m_fromFile ? QStringLiteral("Correct it in the window or in the settings file, then save again.")
                              : QStringLiteral("Correct it and save again.");
        return m_fromFile ? QStringLiteral("Correct it in the settings file and load the file again, or read the "
                                           "device again (\"Read-out Device\").")
                          : QStringLiteral("Read the device again (\"Read-out Device\"), then save again.");
    }

    // This is a reference, so the FieldProblem must not outlive the SentenceField. Every field
    // passed here is one of the namespace constants above.
    const SentenceField &m_field;
    bool m_fromFile;
    QString m_path;
};

} // namespace

QString programmingDateText(const QDateTime &now)
{
    // One numeric form in every locale: no month names, no AM/PM, no time
    // zone, so that the device gives back exactly what was written.
    return QLocale::c().toString(now, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

StageResult stageRecord(const TFormValues &form, TDeviceData base, const QString &adminId, const QString &progDate,
                        const SettingsFileOrigin *origin)
{
    StageResult out;
    // The result starts as a copy of the form. Later steps write normalised values back into
    // out.shown, so the window can show what was staged.
    out.shown = form;
    // r aliases the by-value copy of base. The caller's record is never changed, and fields the
    // form does not cover keep the base's values.
    TDeviceData &r = base;
    // Every refusal returns through fail(), which stores the partly staged record along with the
    // message.
    auto fail = [&](const QString &message) {
        out.ok = false;
        out.error = message;
        out.record = r;
        return out;
    };
    auto zoneFail = [&](const char *zone, const char *problem) {
        return fail(QLatin1String(zone) + QLatin1String(problem));
    };
    auto problem = [&](const SentenceField &field) { return FieldProblem(field, form, origin); };
    // A key or map reference in its form, written back as the device is sent it.
    auto checkForm = [&](const SentenceField &field, sentencetext::Checked (*check)(const QString &),
                         const char *rule) -> std::optional<QString> {
        // On a refusal, checkForm() leaves the message in out.error. The caller then passes that
        // message on to fail().
        const sentencetext::Checked checked = check(form.*(field.value));
        if (!checked.text) {
            out.error = problem(field).form(checked.problem, rule);
            return std::nullopt;
        }
        out.shown.*(field.value) = *checked.text;
        return checked.text;
    };

    // 1. Texts in upper case, written back as staged.
    r.ShipsName = form.shipsName.toUpper();
    r.Destination = form.destination.toUpper();
    r.CallSign = form.callSign.toUpper();
    out.shown.shipsName = r.ShipsName;
    out.shown.destination = r.Destination;
    out.shown.callSign = r.CallSign;
    // The reserved-character check runs on the upper-cased texts, which are the ones that would be
    // sent.
    for (const SentenceField *field : {&kShipsName, &kCallSign, &kDestination})
        if (const auto what = sentencetext::reservedCharacter(out.shown.*(field->value)))
            return fail(problem(*field).reserved(*what));

    // 2. Dimensions and ship type.
    const auto a = numtext::parseWhole(form.a), b = numtext::parseWhole(form.b), c = numtext::parseWhole(form.c),
               d = numtext::parseWhole(form.d);
    // Dimensions that are not whole numbers fail with an empty message: the caller gets ok false
    // and no error text.
    if (!a || !b || !c || !d)
        return fail({});
    if (form.shipTypeItem.isEmpty())
        return fail(chooseMessage("Type:"));
    // A ship type item that shipTypeOfItem() cannot map also fails with an empty message.
    const auto type = shipTypeOfItem(form.shipTypeItem);
    if (!type)
        return fail({});
    r.A = int(*a);
    r.B = int(*b);
    r.C = int(*c);
    r.D = int(*d);
    r.ShipTyp = *type;

    // 3..5. Unit ID, MMSI and group ID, rewritten with nine digits.
    struct Id
    {
        const QString &text;
        const char *name;
        int TDeviceData::*field;
        QString TFormValues::*shown;
    };
    // Each ID goes into a different record member than its name suggests. The unit ID goes to
    // MMSI, the MMSI to MMSI_SV, and the group ID to IMO.
    const Id ids[] = {
        {form.unitId, "Unit-ID", &TDeviceData::MMSI, &TFormValues::unitId},
        {form.mmsi, "MMSI", &TDeviceData::MMSI_SV, &TFormValues::mmsi},
        {form.groupId, "GroupID", &TDeviceData::IMO, &TFormValues::groupId},
    };
    for (const Id &id : ids) {
        const auto value = numtext::parseWhole(id.text);
        if (!value)
            return fail(QStringLiteral("%1 is not a number !").arg(QLatin1String(id.name)));
        // Example: "1000000000" parses but exceeds 999999999, so it is refused with the range
        // message.
        if (*value < 0 || *value > kIdMax)
            return fail(QStringLiteral("%1 is not in range [0..999999999] !").arg(QLatin1String(id.name)));
        r.*(id.field) = int(*value);
        out.shown.*(id.shown) = padded(*value, 9);
    }

    // 6. Bracket key and usage: a device that may not be turned off in its
    // bracket needs bracket tamper.
    const auto tamperKey = checkForm(kTamperKey, sentencetext::key, sentencetext::kKeyForm);
    if (!tamperKey)
        return fail(out.error);
    // The normalised key is stored before step 7 compares it with allZeroKey(). The comparison
    // therefore sees "0x" and upper-case digits, whatever case the user typed.
    r.Tamper_Key = *tamperKey;
    // Prohibiting turn-off forces bracketTamper on in the shown values, and step 7 reads that
    // shown flag. The tamper mode is 0 without bracket tamper, 3 with an all-zero key, and 1
    // otherwise.
    if (form.turnOffProhibited) {
        out.shown.bracketTamper = true;
        r.BracketTurnOff = false;
    } else {
        r.BracketTurnOff = true;
    }

    // 7.
    if (!out.shown.bracketTamper)
        r.Tamper_mode = 0;
    else if (r.Tamper_Key == allZeroKey())
        r.Tamper_mode = 3;
    else
        r.Tamper_mode = 1;
    r.AdminEnabled = true;
    // Device types outside 1..5 are staged as 0. displayRecord() applies the same rule on the way
    // back.
    r.Device = form.deviceType >= 1 && form.deviceType <= 5 ? form.deviceType : 0;
    r.Secure_en = form.securityEnabled ? 1 : 0;
    const auto stanagKey = checkForm(kStanagKey, sentencetext::key, sentencetext::kKeyForm);
    if (!stanagKey)
        return fail(out.error);
    r.Stanag_Key = *stanagKey;
    // m400 checked stages EncrypMode 0, and unchecked stages 1. displayRecord() reverses this.
    r.EncrypMode = form.m400 ? 0 : 1;
    r.Prox_en = true;

    // 8. Coastal zone width.
    const auto prox = zonewidth::staged(form.proxRadius);
    // zonewidth::staged() gives the width in hundredths of a nautical mile, or nothing when the
    // text is not a number.
    if (!prox)
        return zoneFail("Coast-Zone", " is not a number !");
    r.Prox_rad = *prox;
    // With Msg.27 on, a zone under 2000 hundredths (20 nm) is raised to 2000, and the window is
    // shown "20". Example: "5" stages 500, is raised to 2000, and sets msg27Note. The raise
    // happens before the range checks.
    if (form.msg27 && r.Prox_rad < kMsg27MinZone) {
        r.Prox_rad = kMsg27MinZone;
        out.shown.proxRadius = QStringLiteral("20");
        out.msg27Note = QStringLiteral("Coast-Zone is set to 20 nm, because of Msg.27!");
    }
    if (r.Prox_rad > zonewidth::MaxHundredths)
        return zoneFail("Coast-Zone", " must be < 100 nm!");
    if (r.Prox_rad < zonewidth::MinHundredths)
        return zoneFail("Coast-Zone", " must not be negative!");

    // 9.
    const auto proxDist = distanceList().valueAt(form.proxDistPos);
    // valueAt() gives nothing for a position where the list holds no value, and that turns into
    // the "Please choose" message.
    if (!proxDist)
        return fail(chooseMessage("Coast-Zone distance"));
    r.Prox_Dist = *proxDist;
    const auto proxTime = intervalList().valueAt(form.proxTimePos);
    if (!proxTime)
        return fail(chooseMessage("Coast-Zone interval"));
    r.Prox_Time = *proxTime;
    r.Geof_en = true;

    // 10. Geofence width.
    const auto geof = zonewidth::staged(form.geoRadius);
    // The geofence width has the same range checks as the coastal zone but no Msg.27 minimum.
    if (!geof)
        return zoneFail("Geofence-Zone", " is not a number !");
    r.Geof_rad = *geof;
    if (r.Geof_rad > zonewidth::MaxHundredths)
        return zoneFail("Geofence-Zone", " must be < 100 nm!");
    if (r.Geof_rad < zonewidth::MinHundredths)
        return zoneFail("Geofence-Zone", " must not be negative!");

    // 11.
    const auto repDist = distanceList().valueAt(form.repRateDistPos);
    if (!repDist)
        return fail(chooseMessage("High-Sea distance"));
    r.RepRate_Dist = *repDist;
    const auto repTime = intervalList().valueAt(form.repRateTimePos);
    if (!repTime)
        return fail(chooseMessage("High-Sea interval"));
    r.RepRate_Time = *repTime;
    r.GPS_Tamp_en = form.gpsTamper;
    r.Supply_Tamp_en = form.supplyTamper;
    r.Solar_en = form.solarPanel;
    // Channels are only checked for being chosen. Their text goes into the record unchanged.
    if (form.freq1.isEmpty())
        return fail(chooseMessage("Channel 1"));
    if (form.freq2.isEmpty())
        return fail(chooseMessage("Channel 2"));
    r.Freq1 = form.freq1;
    r.Freq2 = form.freq2;
    r.AIS_SART_en = form.aisSart;

    // 12, 13. Administrator and programming date.
    out.adminId = adminId.isEmpty() ? QString::fromLatin1(kDefaultAdminId) : adminId;
    // Like the administrator ID, the date goes into the result rather than the record, and it is
    // passed on as given.
    out.progDate = progDate;

    // 14.
    r.CS_en = form.carrierSense;
    r.HF_HiPwr = form.hfHighPower;
    r.DSC_en = form.dscAlert;
    // The mothership button follows the DSC alert choice.
    out.showMothershipButton = form.dscAlert;
    r.BTM_en = form.bluetooth;
    r.Msg27_en = form.msg27;
    r.MarPin_en = form.marPin;
    if (form.asm1.isEmpty())
        return fail(chooseMessage("ASM 1"));
    if (form.asm2.isEmpty())
        return fail(chooseMessage("ASM 2"));
    r.MarPin_ASM1 = form.asm1;
    r.MarPin_ASM2 = form.asm2;
    const auto mo = marPinMovingList().valueAt(form.marPinMoPos);
    const auto nm = marPinNonMovingList().valueAt(form.marPinNmPos);
    // Moving and non-moving MarPin intervals come from their own lists. Either one missing gives
    // the same message.
    if (!mo || !nm)
        return fail(chooseMessage("MarPin interval"));
    r.MarPin_MO = *mo;
    r.MarPin_NM = *nm;
    const auto sat = satIntervalList().valueAt(form.satPos);
    if (!sat)
        return fail(chooseMessage("Satellite interval"));
    r.RepRate_SatMutiplier = *sat;
    r.Sat_en = form.satEnabled;
    r.Sat_EMail = form.satEmail;
    r.Sat_Number = form.satNumber;
    // Unlike the texts of step 1, the satellite texts are not upper-cased. They are checked as
    // entered.
    if (const auto what = sentencetext::reservedCharacter(r.Sat_EMail))
        return fail(problem(kSatEmail).reserved(*what));
    if (const auto what = sentencetext::reservedCharacter(r.Sat_Number))
        return fail(problem(kSatNumber).reserved(*what));
    // A value typed is held to this by the field; a loaded one is not.
    if (!std::all_of(r.Sat_Number.begin(), r.Sat_Number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return fail(problem(kSatNumber).form(QStringLiteral("it holds a character that is no digit"), kSatNumberForm));
    // Example: 31 digits gives "it has 31 digits, more than 30". An empty number passes both
    // checks.
    if (r.Sat_Number.size() > kSatNumberDigits)
        return fail(
            problem(kSatNumber)
                .form(QStringLiteral("it has %1 digits, more than %2").arg(r.Sat_Number.size()).arg(kSatNumberDigits),
                      kSatNumberForm));
    // The map reference the write sends when the device holds none; empty
    // while no region or map has given one.
    if (!form.mapReferenceHdd.isEmpty()
        && !checkForm(kMapReference, sentencetext::mapReference, sentencetext::kMapReferenceForm))
        return fail(out.error);
    // The map name is stored with ".\" in front, and an empty name stays empty. displayRecord()
    // strips the prefix again.
    r.MapName = form.mapName.isEmpty() ? QString() : QStringLiteral(".\\") + form.mapName;
    // The reference the device reported; before any read-out, the one the
    // window expects (the region's or the loaded map's), so that a settings
    // file saved then does not carry an empty one back into the window.
    r.MapReference = form.mapReferenceDev.isEmpty() ? form.mapReferenceHdd : form.mapReferenceDev;

    // Reached only when every step passed, so the record now holds every staged field.
    out.ok = true;
    out.record = r;
    return out;
}

TDeviceData defaultRecord()
{
    // A starting record with fixed values. Members not set here keep whatever TDeviceData
    // initialises them to.
    TDeviceData r;
    r.Device = 0;
    r.MMSI = 970210001;
    r.MMSI_SV = 887210001;
    r.IMO = 0;
    r.ShipTyp = 90;
    r.Freq1 = QStringLiteral("2087");
    r.Freq2 = QStringLiteral("2088");
    r.Prox_en = true;
    r.Prox_rad = 300;
    r.Prox_Dist = 100;
    r.Prox_Time = 60;
    r.RepRate_Dist = 100;
    r.RepRate_Time = 60;
    r.Geof_en = true;
    r.Geof_rad = 200;
    r.Tamper = true;
    // Mode 3 with the all-zero tamper key is what step 7 of stageRecord() chooses for that key
    // when bracket tamper is on.
    r.Tamper_mode = 3;
    r.Tamper_Key = allZeroKey();
    r.Stanag_Key = QStringLiteral("0x5A3D,0x91E7,0x2D4B,0xC6B1,0x7F25,0x3E9F,0xA84D,0x6C13");
    r.Secure_en = 0;
    r.EncrypMode = 1;
    r.Solar_en = true;
    r.CS_en = true;
    r.HF_HiPwr = true;
    r.MarPin_en = true;
    r.MarPin_ASM1 = QStringLiteral("2021");
    r.MarPin_ASM2 = QStringLiteral("2021");
    r.MarPin_MO = 2;
    r.MarPin_NM = 2;
    r.RepRate_SatMutiplier = 1;
    return r;
}

TFormValues displayRecord(const TDeviceData &r, const TFormValues &current)
{
    // Starts from the current window values, so anything the record does not cover is kept.
    TFormValues v = current;
    v.shipsName = r.ShipsName;
    v.destination = r.Destination;
    v.callSign = r.CallSign;
    v.a = QString::number(r.A);
    v.b = QString::number(r.B);
    v.c = QString::number(r.C);
    v.d = QString::number(r.D);
    v.shipTypeItem = shipTypeItems().value(shipTypePositionForType(r.ShipTyp));
    // IDs of 0 leave serial1 and serial2 unset rather than showing "0". The group ID is always
    // shown.
    v.serial1 = r.MMSI != 0 ? std::optional<QString>(QString::number(r.MMSI)) : std::nullopt;
    v.serial2 = r.MMSI_SV != 0 ? std::optional<QString>(QString::number(r.MMSI_SV)) : std::nullopt;
    v.groupId = QString::number(r.IMO);
    v.tamperKey = r.Tamper_Key;
    v.turnOffProhibited = !r.BracketTurnOff;
    v.deviceType = r.Device >= 1 && r.Device <= 5 ? r.Device : 0;
    v.securityEnabled = r.Secure_en == 1;
    v.stanagKey = r.Stanag_Key;
    v.m400 = r.EncrypMode == 0;
    // The hundredths go back through numtext::oneDecimal() into the text the window edits.
    v.proxRadius = numtext::oneDecimal(r.Prox_rad);
    v.proxDistPos = distanceList().positionOfValue(r.Prox_Dist);
    v.proxTimePos = intervalList().positionOfValue(r.Prox_Time);
    v.geoRadius = numtext::oneDecimal(r.Geof_rad);
    v.repRateDistPos = distanceList().positionOfValue(r.RepRate_Dist);
    v.repRateTimePos = intervalList().positionOfValue(r.RepRate_Time);
    v.gpsTamper = r.GPS_Tamp_en;
    v.supplyTamper = r.Supply_Tamp_en;
    v.solarPanel = r.Solar_en;
    // A channel not found by channelPosition() leaves the current choice in place, so the window
    // never shows an unknown channel.
    if (channelPosition(r.Freq1))
        v.freq1 = r.Freq1;
    if (channelPosition(r.Freq2))
        v.freq2 = r.Freq2;
    v.aisSart = r.AIS_SART_en;
    v.carrierSense = r.CS_en;
    v.hfHighPower = r.HF_HiPwr;
    v.dscAlert = r.DSC_en;
    v.bluetooth = r.BTM_en;
    v.msg27 = r.Msg27_en;
    v.marPin = r.MarPin_en;
    if (channelPosition(r.MarPin_ASM1))
        v.asm1 = r.MarPin_ASM1;
    if (channelPosition(r.MarPin_ASM2))
        v.asm2 = r.MarPin_ASM2;
    v.marPinMoPos = marPinMovingList().positionOfValue(r.MarPin_MO);
    v.marPinNmPos = marPinNonMovingList().positionOfValue(r.MarPin_NM);
    v.satPos = satIntervalList().positionOfValue(r.RepRate_SatMutiplier);
    v.satEnabled = r.Sat_en;
    v.satEmail = r.Sat_EMail;
    v.satNumber = r.Sat_Number;
    // Strips the ".\" that stageRecord() puts in front of the map name.
    v.mapName = r.MapName.startsWith(QLatin1String(".\\")) ? r.MapName.mid(2) : r.MapName;
    v.mapReferenceDev = r.MapReference;
    // The device and HDD map references both take the record's value, so a loaded record shows no
    // difference between them.
    v.mapReferenceHdd = r.MapReference;
    return v;
}
