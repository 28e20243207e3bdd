/*
 * Parses device answers, each given as the whole captured sentence, into value structs by reading
 * fields at fixed character positions. Every parser first checks a minimum length and then reads
 * fields, turning codes into list positions through the fixed lists and the channel table. On a
 * short text or a bad number it returns nothing and, when a ParseFailure pointer is given, records
 * the reason and a message. Most parsers also append HistoryCell entries pairing a history row
 * with the text to show, so one parse gives both the values and their displayed form.
 */
#include "device/FieldParsers.h"

#include "device/FixedLists.h"
#include "device/NumberText.h"
#include "domain/RegionCatalogue.h"

namespace {

using Reason = ParseFailure::Reason;

// Failure helpers: record why, return nothing.
struct Fail
{
    // May be null; the helpers then only return nullopt and record nothing.
    ParseFailure *out;

    std::nullopt_t tooShort() const
    {
        if (out)
            *out = {Reason::TooShort, {}};
        return std::nullopt;
    }
    std::nullopt_t notANumber(QStringView field) const
    {
        if (out)
            *out = {Reason::NotANumber, notAnIntegerMessage(field)};
        return std::nullopt;
    }
    std::nullopt_t divisionByZero() const
    {
        if (out)
            *out = {Reason::DivisionByZero, divisionByZeroMessage()};
        return std::nullopt;
    }
};

// `len` characters from `pos`; callers check the length first, and mid()
// clips anyway, so nothing is ever read outside the text.
QStringView field(const QString &text, qsizetype pos, qsizetype len)
{
    return QStringView(text).mid(pos, len);
}

QChar charAt(const QString &text, qsizetype pos)
{
    // Past the end this gives a null QChar, which matches no character tested below, so a missing
    // flag reads as off and a missing separator ends a field.
    return pos < text.size() ? text[pos] : QChar();
}

// Flags are "1" for on; anything else is off.
bool flagAt(const QString &text, qsizetype pos)
{
    return charAt(text, pos) == u'1';
}

// A text field of a standard sentence: ends at the first '@' (padding) or at
// the first ',' or '*', which can never be part of a field.
QString textField(QStringView f)
{
    // Example: "ABC@@@@" gives "ABC", and "NAME,rest" gives "NAME".
    for (qsizetype i = 0; i < f.size(); ++i)
        if (f[i] == u'@' || f[i] == u',' || f[i] == u'*')
            return f.left(i).toString();
    return f.toString();
}

// From `pos` up to (not including) the first of `stops`, or the end.
qsizetype endOfField(const QString &text, qsizetype pos, QStringView stops)
{
    // When no stop appears the end of the text is returned, so mid(pos, end - pos) takes the rest
    // of the line.
    for (qsizetype i = pos; i < text.size(); ++i)
        if (stops.contains(text[i]))
            return i;
    return text.size();
}

QString enabledText(bool on)
{
    return on ? QStringLiteral("enabled") : QStringLiteral("disabled");
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

const QString kNm = QStringLiteral(" nm");

std::optional<FlagValues> parseFlagAt(const QString &captured, qsizetype pos, int historyRow, ParseFailure *failure)
{
    // The flag character must exist. A historyRow of 0 adds no history cell, which is how the
    // transmit power, DSC, Bluetooth and satellite setup parsers call it.
    if (captured.size() <= pos)
        return Fail{failure}.tooShort();
    FlagValues v;
    v.on = flagAt(captured, pos);
    if (historyRow > 0)
        v.history << HistoryCell{historyRow, enabledText(v.on)};
    return v;
}

} // namespace

QString notAnIntegerMessage(QStringView field)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(field);
}

QString divisionByZeroMessage()
{
    return QStringLiteral("Division by zero");
}

// ---- identity and static data ------------------------------------------

std::optional<IdentityValues> parseIdentity(const QString &captured, ParseFailure *failure)
{
    if (captured.size() < 33)
        return Fail{failure}.tooShort();
    IdentityValues v;
    v.unitId = field(captured, 14, 9).toString();
    v.groupId = field(captured, 24, 9).toString();
    // The software version runs from 34 to the first ',', '*' or CR; the MMSI follows only when a
    // comma ends the version, and is cut to at most nine characters.
    const qsizetype versionEnd = endOfField(captured, 34, u",*\r");
    v.swVersion = captured.mid(34, versionEnd - 34);
    if (charAt(captured, versionEnd) == u',') {
        const qsizetype mmsiEnd = endOfField(captured, versionEnd + 1, u",*\r");
        v.mmsi = captured.mid(versionEnd + 1, std::min<qsizetype>(9, mmsiEnd - versionEnd - 1));
    }
    // Only the unit id "000000000" counts as no MMSI; any other text, even a malformed one, shows
    // "OK".
    v.mmsiStatus = v.unitId == u"000000000" ? QStringLiteral("none") : QStringLiteral("OK");
    v.history << HistoryCell{hist::UnitId, v.unitId} << HistoryCell{hist::GroupId, v.groupId}
              << HistoryCell{hist::SoftwareVersion, v.swVersion} << HistoryCell{hist::Mmsi, v.mmsi};
    return v;
}

std::optional<StaticDataValues> parseStaticData(const QString &captured, ParseFailure *failure)
{
    if (captured.size() < 48)
        return Fail{failure}.tooShort();
    StaticDataValues v;
    v.callSign = textField(field(captured, 6, 7));
    v.shipsName = textField(field(captured, 14, 20));
    v.a = field(captured, 35, 3).toString();
    v.b = field(captured, 39, 3).toString();
    v.c = field(captured, 43, 2).toString();
    v.d = field(captured, 46, 2).toString();
    v.history << HistoryCell{hist::CallSign, v.callSign} << HistoryCell{hist::Name, v.shipsName};
    return v;
}

std::optional<VoyageDataValues> parseVoyageData(const QString &captured, ParseFailure *failure)
{
    if (captured.size() < 9)
        return Fail{failure}.tooShort();
    // A two-digit type ends at 7, a three-digit one at 8; the destination
    // follows the three empty fields after the type.
    const qsizetype typeLength = captured[8] == u',' ? 2 : 3;
    // A two-digit type puts the destination at 6 + 2 + 3 = 11, a three-digit one at 12; the second
    // length check then requires all 20 destination characters.
    const qsizetype destinationStart = 6 + typeLength + 3;
    if (captured.size() < destinationStart + 20)
        return Fail{failure}.tooShort();
    VoyageDataValues v;
    v.typeCode = field(captured, 6, typeLength).toString();
    // The type is a number: "90" is the entry "090 = ...", as "090" is.
    // Every entry starts with three digits, so no other code names one.
    const std::optional<qint64> type = numtext::parseDigits(v.typeCode);
    // A code that is not all digits falls back to position 0.
    v.typePosition = type ? shipTypePositionForType(int(*type)) : 0;
    v.destination = textField(field(captured, destinationStart, 20));
    // QStringList::value gives an empty string for a position outside the list.
    v.history << HistoryCell{hist::VesselType, shipTypeItems().value(v.typePosition)}
              << HistoryCell{hist::Destination, v.destination};
    return v;
}

std::optional<DeviceTypeValues> parseDeviceType(const QString &captured, ParseFailure *failure)
{
    if (captured.size() < 17)
        return Fail{failure}.tooShort();
    const std::optional<qint64> digit = numtext::parseDigits(field(captured, 16, 1));
    if (!digit)
        return Fail{failure}.notANumber(field(captured, 16, 1));
    DeviceTypeValues v;
    // Digits 6 to 9 parse fine but leave device as default-constructed rather than failing.
    if (*digit <= 5)
        v.device = int(*digit);
    return v;
}

std::optional<AdminValues> parseAdmin(const QString &captured, ParseFailure *failure)
{
    if (captured.size() < 14)
        return Fail{failure}.tooShort();
    AdminValues v;
    // The id ends at ',', '*' or CR, but the date only stops at '*' or CR, so a date may itself
    // contain commas; with no comma after the id the date stays empty.
    const qsizetype idEnd = endOfField(captured, 13, u",*\r");
    v.adminId = captured.mid(13, idEnd - 13);
    if (charAt(captured, idEnd) == u',') {
        const qsizetype dateEnd = endOfField(captured, idEnd + 1, u"*\r");
        v.progDate = captured.mid(idEnd + 1, dateEnd - idEnd - 1);
    }
    v.history << HistoryCell{hist::AdminId, v.adminId} << HistoryCell{hist::ProgDate, v.progDate};
    return v;
}

// ---- tamper and security -----------------------------------------------

std::optional<TamperValues> parseTamper(const QString &captured, ParseFailure *failure)
{
    if (captured.size() < 75)
        return Fail{failure}.tooShort();
    TamperValues v;
    v.key = field(captured, 16, 55).toString();
    // Any character other than '0' turns bracket tamper on; an unknown one gives
    // TamperMode::Other, still enabled.
    const QChar mode = captured[72];
    v.bracketTamper = mode != u'0';
    if (!v.bracketTamper)
        v.mode = TamperMode::Off;
    else if (mode == u'M')
        v.mode = TamperMode::ManualReset;
    else if (mode == u'A')
        v.mode = TamperMode::AutoReset;
    else if (mode == u'L')
        v.mode = TamperMode::PairNew;
    else
        v.mode = TamperMode::Other;
    v.showLabel70 = v.mode == TamperMode::PairNew;
    v.turnOffAllowed = captured[74] != u'0';
    v.history << HistoryCell{hist::BracketTamper, enabledText(v.bracketTamper)};
    // The key is listed only while tamper is on, and in pair mode the phrase replaces the key.
    if (v.bracketTamper)
        v.history << HistoryCell{hist::TamperKey, v.showLabel70 ? QStringLiteral("pair with new bracket") : v.key};
    v.history << HistoryCell{hist::TurnOffInBracket, yesNo(v.turnOffAllowed)};
    return v;
}

std::optional<SecureValues> parseSecure(const QString &captured, ParseFailure *failure)
{
    if (captured.size() < 75)
        return Fail{failure}.tooShort();
    SecureValues v;
    v.key = field(captured, 16, 55).toString();
    // Unlike the tamper answer, where anything but '0' is on, these flags are on only for '1'.
    v.enabled = flagAt(captured, 72);
    v.stanag = flagAt(captured, 74);
    return v;
}

std::optional<GpsTamperValues> parseGpsTamper(const QString &captured, ParseFailure *failure)
{
    if (captured.size() < 18)
        return Fail{failure}.tooShort();
    GpsTamperValues v;
    v.gpsTamper = flagAt(captured, 15);
    const QChar supply = captured[17];
    // Supply code '3' means both supply tamper and solar, '1' tamper only, '2' solar only;
    // anything else means neither, which selects position 1, Board-Supply.
    v.supplyTamper = supply == u'3' || supply == u'1';
    v.solar = supply == u'3' || supply == u'2';
    v.supplyTypePosition = v.solar ? 0 : 1;
    v.history << HistoryCell{hist::GpsTamper, enabledText(v.gpsTamper)}
              << HistoryCell{hist::SupplyTamper, enabledText(v.supplyTamper)}
              << HistoryCell{hist::SupplyType,
                             v.solar ? QStringLiteral("Solar-Panel") : QStringLiteral("Board-Supply")};
    return v;
}

// ---- zones and reporting -------------------------------------------------

std::optional<ProxValues> parseProx(const QString &captured, ParseFailure *failure)
{
    if (captured.size() < 18)
        return Fail{failure}.tooShort();
    // Four digits at 14; any non-digit fails the whole answer with its text in the message.
    const std::optional<qint64> radius = numtext::parseDigits(field(captured, 14, 4));
    if (!radius)
        return Fail{failure}.notANumber(field(captured, 14, 4));
    ProxValues v;
    v.radius = int(*radius);
    v.radiusText = numtext::oneDecimal(v.radius);
    v.history << HistoryCell{hist::ProxRadius, v.radiusText + kNm};
    // A shorter answer carries only the radius, so distance, interval and enabled keep their
    // defaults and no history rows are added for them.
    v.hasDetails = captured.size() > 24;
    if (v.hasDetails) {
        v.distancePosition = distanceList().positionOfCode(field(captured, 19, 4));
        v.intervalPosition = intervalList().positionOfCode(field(captured, 24, 4));
        v.enabled = flagAt(captured, 29);
        v.history << HistoryCell{hist::ProxDistance, distanceList().itemAt(v.distancePosition) + kNm}
                  << HistoryCell{hist::ProxInterval, intervalList().itemAt(v.intervalPosition)};
    }
    return v;
}

std::optional<GeofenceValues> parseGeofence(const QString &captured, ParseFailure *failure)
{
    if (captured.size() < 20)
        return Fail{failure}.tooShort();
    const std::optional<qint64> radius = numtext::parseDigits(field(captured, 14, 4));
    if (!radius)
        return Fail{failure}.notANumber(field(captured, 14, 4));
    GeofenceValues v;
    v.radius = int(*radius);
    v.radiusText = numtext::oneDecimal(v.radius);
    v.enabled = flagAt(captured, 19);
    v.history << HistoryCell{hist::GeofRadius, v.radiusText + kNm};
    return v;
}

std::optional<RepRateValues> parseRepRate(const QString &captured, ParseFailure *failure)
{
    if (captured.size() < 21)
        return Fail{failure}.tooShort();
    RepRateValues v;
    v.distancePosition = distanceList().positionOfCode(field(captured, 12, 4));
    v.intervalPosition = intervalList().positionOfCode(field(captured, 17, 4));
    v.history << HistoryCell{hist::RepRateDistance, distanceList().itemAt(v.distancePosition) + kNm}
              << HistoryCell{hist::RepRateInterval, intervalList().itemAt(v.intervalPosition)};
    return v;
}

// ---- radio and options ---------------------------------------------------

std::optional<FrequencyValues> parseFrequency(const QString &captured, ParseFailure *failure)
{
    if (captured.size() < 23)
        return Fail{failure}.tooShort();
    FrequencyValues v;
    v.channel1 = chooseChannel(field(captured, 14, 4));
    v.channel2 = chooseChannel(field(captured, 19, 4));
    // The AIS-SART marker is read only when the text reaches 26 characters, otherwise it stays
    // off.
    v.aisSart = captured.size() >= 26 && captured[24] == u'A';
    // An unknown channel code has an empty label, so its history cell is blank.
    v.history << HistoryCell{hist::Channel1, v.channel1.label} << HistoryCell{hist::Channel2, v.channel2.label}
              << HistoryCell{hist::AisSart, yesNo(v.aisSart)};
    return v;
}

std::optional<FlagValues> parseCarrierSense(const QString &captured, ParseFailure *failure)
{
    // The flag answers differ only in where the flag sits and whether a history row is written.
    return parseFlagAt(captured, 12, hist::CarrierSense, failure);
}

std::optional<FlagValues> parseTxPower(const QString &captured, ParseFailure *failure)
{
    return parseFlagAt(captured, 15, 0, failure);
}

std::optional<FlagValues> parseDsc(const QString &captured, ParseFailure *failure)
{
    return parseFlagAt(captured, 13, 0, failure);
}

std::optional<FlagValues> parseBluetooth(const QString &captured, ParseFailure *failure)
{
    return parseFlagAt(captured, 13, 0, failure);
}

std::optional<FlagValues> parseMsg27(const QString &captured, ParseFailure *failure)
{
    return parseFlagAt(captured, 15, hist::Msg27, failure);
}

std::optional<FlagValues> parseSatSetup(const QString &captured, ParseFailure *failure)
{
    return parseFlagAt(captured, 23, 0, failure);
}

std::optional<MarPinValues> parseMarPin(const QString &captured, ParseFailure *failure)
{
    if (captured.size() < 35)
        return Fail{failure}.tooShort();
    MarPinValues v;
    v.enabled = flagAt(captured, 16);
    v.movingPosition = marPinMovingList().positionOfCode(field(captured, 18, 3));
    v.nonMovingPosition = marPinNonMovingList().positionOfCode(field(captured, 22, 3));
    v.channel1 = chooseChannel(field(captured, 26, 4));
    v.channel2 = chooseChannel(field(captured, 31, 4));
    v.history << HistoryCell{hist::MarPin, enabledText(v.enabled)}
              << HistoryCell{hist::MarPinMoving, marPinMovingList().itemAt(v.movingPosition)}
              << HistoryCell{hist::MarPinNonMoving, marPinNonMovingList().itemAt(v.nonMovingPosition)}
              << HistoryCell{hist::MarPinChannel1, v.channel1.label}
              << HistoryCell{hist::MarPinChannel2, v.channel2.label};
    return v;
}

std::optional<SatExpandValues> parseSatExpand(const QString &captured, ParseFailure *failure)
{
    if (captured.size() < 24)
        return Fail{failure}.tooShort();
    SatExpandValues v;
    v.position = satIntervalList().positionOfCode(field(captured, 19, 2));
    return v;
}

std::optional<SatNumberValues> parseSatNumber(const QString &captured, ParseFailure *failure)
{
    if (captured.size() < 20)
        return Fail{failure}.tooShort();
    SatNumberValues v;
    // without the '*', the checksum and the CR
    v.number = captured.mid(19, std::max<qsizetype>(0, captured.size() - 19 - 4));
    return v;
}

// ---- battery, map and track state ---------------------------------------

QString batteryPictureName(BatteryPicture picture)
{
    switch (picture) {
    case BatteryPicture::Accu0:
        return QStringLiteral("Image_Accu_0");
    case BatteryPicture::Accu25:
        return QStringLiteral("Image_Accu_025");
    case BatteryPicture::Accu50:
        return QStringLiteral("Image_Accu_050");
    case BatteryPicture::Accu75:
        return QStringLiteral("Image_Accu_075");
    case BatteryPicture::Accu100:
        return QStringLiteral("Image_Accu_100");
    }
    return {};
}

namespace {

BatteryPicture pictureForPercent(qint64 percent)
{
    // Example: 4% gives Accu0, 5% Accu25, 74% Accu75 and 75% Accu100.
    if (percent < 5)
        return BatteryPicture::Accu0;
    if (percent < 25)
        return BatteryPicture::Accu25;
    if (percent < 50)
        return BatteryPicture::Accu50;
    if (percent < 75)
        return BatteryPicture::Accu75;
    return BatteryPicture::Accu100;
}

} // namespace

std::optional<BatteryValues> parseBattery(const QString &captured, ParseFailure *failure)
{
    if (captured.size() < 57)
        return Fail{failure}.tooShort();
    // A comma at 57 announces a three-digit voltage at 58, which needs at least 61 characters.
    const bool hasVoltage = charAt(captured, 57) == u',';
    if (hasVoltage && captured.size() < 61)
        return Fail{failure}.tooShort();
    const std::optional<qint64> charge = numtext::parseDigits(field(captured, 14, 10));
    if (!charge)
        return Fail{failure}.notANumber(field(captured, 14, 10));
    const std::optional<qint64> capacity = numtext::parseDigits(field(captured, 25, 10));
    if (!capacity)
        return Fail{failure}.notANumber(field(captured, 25, 10));
    // Checked before the division below; a zero capacity fails the answer instead of crashing.
    if (*capacity == 0)
        return Fail{failure}.divisionByZero();
    BatteryValues v;
    if (hasVoltage) {
        const std::optional<qint64> voltage = numtext::parseDigits(field(captured, 58, 3));
        if (!voltage)
            return Fail{failure}.notANumber(field(captured, 58, 3));
        v.voltage = int(*voltage);
    }
    // Integer division truncates: charge 1234 and capacity 5000 give 123400 / 5000 = 24, shown
    // with the Accu25 picture. Without a voltage field, v.voltage keeps its default.
    v.percent = *charge * 100 / *capacity;
    v.text = QString::number(v.percent) + QStringLiteral("%, ") + numtext::twoDecimals(v.voltage) + u'V';
    v.picture = pictureForPercent(v.percent);
    return v;
}

std::optional<MapChecksumValues> parseMapChecksums(const QString &captured, ParseFailure *failure)
{
    if (captured.size() < 42)
        return Fail{failure}.tooShort();
    MapChecksumValues v;
    v.text = field(captured, 13, 29).toString();
    // Each word is four hex digits, five characters after the previous one, starting at 13; one
    // bad word fails the whole answer. Example: "0a1f" gives 2591 and the memo line "0A1F".
    for (std::size_t i = 0; i < v.words.size(); ++i) {
        const QStringView word = field(captured, 13 + 5 * qsizetype(i), 4);
        const std::optional<qint64> value = numtext::parseHex(word);
        if (!value)
            return Fail{failure}.notANumber(word);
        v.words[i] = int(*value);
        v.memoLines << QStringLiteral("%1").arg(v.words[i], 4, 16, QChar(u'0')).toUpper();
    }
    v.history << HistoryCell{hist::MapChecksums, v.text};
    return v;
}

std::optional<TrackPageValues> parseTrackPage(const QString &captured, ParseFailure *failure)
{
    if (captured.size() < 20)
        return Fail{failure}.tooShort();
    return TrackPageValues{field(captured, 13, 7).toString()};
}

std::optional<DeviceIdentityValues> parseDeviceIdentity(const QString &captured, ParseFailure *failure)
{
    if (captured.size() < 17)
        return Fail{failure}.tooShort();
    qsizetype pos = 16;
    // next() reads from pos to the first stop, keeps at most maxLength characters and moves pos
    // past a comma, so each field starts where the previous one ended.
    auto next = [&](QStringView stops, qsizetype maxLength) {
        const qsizetype end = endOfField(captured, pos, stops);
        const QString value = captured.mid(pos, std::min(end - pos, maxLength));
        // only a comma leads on to the next field; '*' or the CR ends them all
        pos = charAt(captured, end) == u',' ? end + 1 : end;
        return value;
    };
    DeviceIdentityValues v;
    TDevice &d = v.identity;
    d.PartNo = next(u",*\r", 20);
    d.HWrev = next(u",*\r", 7);
    d.BLver = next(u",*\r", 7);
    d.SWver = next(u",*\r", 12);
    d.Datum = next(u",*\r", 15);
    // The serial number is last, so it stops only at '*' or CR.
    d.SNR = next(u"*\r", 15);
    v.messageText = QStringList{d.PartNo, d.HWrev, d.BLver, d.SWver, d.Datum, d.SNR}.join(QStringLiteral("\r\n"));
    // These slices come from fixed offsets; a field shorter than the offset gives an empty string.
    v.hardwareRevision = d.HWrev.mid(3, 2);
    v.serialNumber = d.SNR.mid(4, 9);
    v.modelNumber = d.PartNo.mid(3, 4);
    v.productionDate = d.Datum.mid(5, 6);
    return v;
}

// ---- map reference ---------------------------------------------------------

std::optional<MapReferenceValues> parseMapReference(const QString &captured, ParseFailure *)
{
    // What there is of the 59 characters after "PKVX,RES,REF,", without the
    // checksum or the line end of a short answer.
    QString reference = captured.mid(13, ReferenceTextLength);
    // Cuts at the first '*' and then at the first CR in what remains. This parser never fails and
    // never writes to a failure.
    for (const QChar stop : {QLatin1Char('*'), QLatin1Char('\r')}) {
        const qsizetype end = reference.indexOf(stop);
        if (end >= 0)
            reference.truncate(end);
    }
    return MapReferenceValues{reference, region::identifiedName(reference)};
}

std::optional<std::monostate> parseNothing(const QString &, ParseFailure *)
{
    // Always succeeds with an empty value and records no failure.
    return std::monostate{};
}
