#pragma once

#include "device/ChannelTable.h"
#include "device/HistoryRows.h"
#include "device/ResponseKind.h"
#include "device/UnitDeviceData.h"

#include <QString>

#include <array>
#include <optional>
#include <variant>

// Parsers for the device's responses. Each takes the captured text (what
// follows '$' up to the LF, keeping '*', the checksum and the CR; positions
// count from 0 at the first character after '$') and returns everything the
// window needs to show, or nothing:
//  - when the text is shorter than the last position the parser reads
//    (nothing is shown, the answer is not reported, no message), or
//  - when a numeric field does not convert (the window shows
//    ParseFailure::message in an error box, caption kConversionErrorCaption,
//    and does not report the answer).
// No parser reads outside its text. A failed parse changes nothing.

struct ParseFailure
{
    enum class Reason { TooShort, NotANumber, DivisionByZero };
    Reason reason = Reason::TooShort;
    QString message; // the error box text; empty for TooShort

    bool operator==(const ParseFailure &) const = default;
};

inline constexpr const char *kConversionErrorCaption = "Error";

// "'<field>' is not a valid integer value"
QString notAnIntegerMessage(QStringView field);

// "Division by zero"
QString divisionByZeroMessage();

// ---- identity and static data ------------------------------------------

// PKVX,RES,MMSI,<unit ID 14..22>,<group ID 24..32>,<software version>,<MMSI>
struct IdentityValues
{
    QString unitId;     // Edit_Serial1, Edit_ID_Unit
    QString groupId;    // Edit_IMO, Edit_ID_Group
    QString swVersion;  // DeviceRecord.SWver
    QString mmsi;       // Edit_Serial2, Edit_ID_MMSI
    QString mmsiStatus; // Label_MMSI: "none" for unit ID 000000000, else "OK"
    HistoryCells history;
};
std::optional<IdentityValues> parseIdentity(const QString &captured, ParseFailure *failure = nullptr);

// AISSD,<call sign 6..12>,<name 14..33>,<A 35..37>,<B 39..41>,<C 43..44>,<D 46..47>
struct StaticDataValues
{
    QString callSign;   // Edit_CallSign, cut at the first '@'
    QString shipsName;  // Edit_ShipsName, cut at the first '@'
    QString a, b, c, d; // Edit_A..Edit_D as received
    HistoryCells history;
};
std::optional<StaticDataValues> parseStaticData(const QString &captured, ParseFailure *failure = nullptr);

// AIVSD,<type>,,,<destination>
struct VoyageDataValues
{
    QString typeCode;     // two or three characters as received
    int typePosition = 0; // ComboBox_Type
    QString destination;  // Edit_Destination, cut at the first '@'
    HistoryCells history;
};
std::optional<VoyageDataValues> parseVoyageData(const QString &captured, ParseFailure *failure = nullptr);

// PKVX,RES,DEVICE,<digit 16>
struct DeviceTypeValues
{
    std::optional<int> device; // 0..5 checks RadioButton_DT0..5; other digits change nothing
};
std::optional<DeviceTypeValues> parseDeviceType(const QString &captured, ParseFailure *failure = nullptr);

// PKVX,RES,ADM,<administrator ID>,<programming date>*hh
struct AdminValues
{
    QString adminId;
    QString progDate;
    HistoryCells history;
};
std::optional<AdminValues> parseAdmin(const QString &captured, ParseFailure *failure = nullptr);

// ---- tamper and security -----------------------------------------------

enum class TamperMode {
    Off,         // "0"
    ManualReset, // "M"
    AutoReset,   // "A"
    PairNew,     // "L": pair with a new bracket, Label70 shown
    Other,       // any other letter: on, reset radio buttons unchanged
};

// PKVX,RES,TAMPER,<key 16..70>,<mode 72>,<turn-off flag 74>
struct TamperValues
{
    QString key; // Edit_TamperKey
    TamperMode mode = TamperMode::Off;
    bool bracketTamper = false;  // CheckBox_Bracket_Tamper; GroupBox_Bracket and Button_TeachIn shown
    bool showLabel70 = false;    // "Please insert Korvex into desired Bracket !"
    bool turnOffAllowed = false; // RadioButton_BracketUsage0, else RadioButton_BracketUsage1
    HistoryCells history;
};
std::optional<TamperValues> parseTamper(const QString &captured, ParseFailure *failure = nullptr);

// PKVX,RES,SECURE,<key 16..70>,<enable 72>,<mode 74>
struct SecureValues
{
    QString key;          // Edit_StanagKey
    bool enabled = false; // CheckBox_Security_en
    bool stanag = false;  // RadioButton_STANAG, else RadioButton_KVX
};
std::optional<SecureValues> parseSecure(const QString &captured, ParseFailure *failure = nullptr);

// PKVX,RES,GPSTP,<GPS tamper 15>,<supply code 17>
struct GpsTamperValues
{
    bool gpsTamper = false;    // CheckBox_GPS_Tamp_en
    bool supplyTamper = false; // CheckBox_SupplyTamper
    bool solar = false;
    int supplyTypePosition = 1; // RadioGroup_SupplyType: 0 solar panel, 1 board supply
    HistoryCells history;
};
std::optional<GpsTamperValues> parseGpsTamper(const QString &captured, ParseFailure *failure = nullptr);

// ---- zones and reporting -------------------------------------------------

// PKVX,RES,PROX,<radius 14..17>[,<distance 19..22>,<interval 24..27>,<enable 29>]
struct ProxValues
{
    int radius = 0;           // hundredths of a nautical mile
    QString radiusText;       // Edit_ProxRadius, one decimal ("3.0")
    bool hasDetails = false;  // the text is longer than 24 characters
    int distancePosition = 0; // ComboBox_ProxDist (only with details)
    int intervalPosition = 0; // ComboBox_ProxTime (only with details)
    bool enabled = false;     // CheckBox_ProxEnable (only with details)
    HistoryCells history;
};
std::optional<ProxValues> parseProx(const QString &captured, ParseFailure *failure = nullptr);

// PKVX,RES,GEOF,<radius 14..17>,<enable 19>
struct GeofenceValues
{
    int radius = 0;
    QString radiusText;   // Edit_GeoRadius ("6.0")
    bool enabled = false; // CheckBox_FenceEnable
    HistoryCells history;
};
std::optional<GeofenceValues> parseGeofence(const QString &captured, ParseFailure *failure = nullptr);

// PKVX,RES,RR,<distance 12..15>,<interval 17..20>
struct RepRateValues
{
    int distancePosition = 0; // ComboBox_RepRate_D
    int intervalPosition = 0; // ComboBox_RepR_T and ComboBox_RR_PA
    HistoryCells history;
};
std::optional<RepRateValues> parseRepRate(const QString &captured, ParseFailure *failure = nullptr);

// ---- radio and options ---------------------------------------------------

// PKVX,RES,FREQ,<channel 1 14..17>,<channel 2 19..22>[,<AIS-SART letter 24>]
struct FrequencyValues
{
    ChannelChoice channel1; // ComboBox_Freq1, Label_Freq1
    ChannelChoice channel2; // ComboBox_Freq2, Label_Freq2
    bool aisSart = false;   // CheckBox_AIS_ALT; when false CheckBox_DSC_Alert is unticked too
    HistoryCells history;
};
std::optional<FrequencyValues> parseFrequency(const QString &captured, ParseFailure *failure = nullptr);

// A one-flag response: CS (flag 12), HFPWR (15), DSC (13), BTM (13),
// MSG27 (15), SATSETUP (23).
struct FlagValues
{
    bool on = false;
    HistoryCells history;
};
std::optional<FlagValues> parseCarrierSense(const QString &captured,
                                            ParseFailure *failure = nullptr); // CheckBox_CS_en, row 27
std::optional<FlagValues> parseTxPower(const QString &captured, ParseFailure *failure = nullptr); // CheckBox_HF_HiPwr
std::optional<FlagValues> parseDsc(const QString &captured, ParseFailure *failure = nullptr);     // CheckBox_DSC_Alert
std::optional<FlagValues> parseBluetooth(const QString &captured, ParseFailure *failure = nullptr); // CheckBox_BTM_en
std::optional<FlagValues> parseMsg27(const QString &captured,
                                     ParseFailure *failure = nullptr); // CheckBox_Msg27, row 28
std::optional<FlagValues> parseSatSetup(const QString &captured,
                                        ParseFailure *failure = nullptr); // CheckBox_Sat_Enable

// PKVX,RES,MARPIN,<enable 16>,<moving 18..20>,<non-moving 22..24>,<ch 1 26..29>,<ch 2 31..34>
struct MarPinValues
{
    bool enabled = false;      // CheckBox_MarPin
    int movingPosition = 0;    // ComboBox_RepT_MarPin_MO
    int nonMovingPosition = 0; // ComboBox_RepT_MarPin_NM
    ChannelChoice channel1;    // ComboBox_ASM1, Label_ASM1
    ChannelChoice channel2;    // ComboBox_ASM2, Label_ASM2
    HistoryCells history;
};
std::optional<MarPinValues> parseMarPin(const QString &captured, ParseFailure *failure = nullptr);

// PKVX,RES,SATEXPAND,<two digits 19..20>
struct SatExpandValues
{
    int position = 0; // ComboBox_RepSat_T
};
std::optional<SatExpandValues> parseSatExpand(const QString &captured, ParseFailure *failure = nullptr);

// PKVX,RES,SATNUMBER,<number from 19>*hh
struct SatNumberValues
{
    QString number; // Edit_Thuraya_Number; GroupBox_Thuraya and Memo4 shown
};
std::optional<SatNumberValues> parseSatNumber(const QString &captured, ParseFailure *failure = nullptr);

// ---- battery, map and track state ---------------------------------------

enum class BatteryPicture { Accu0, Accu25, Accu50, Accu75, Accu100 };

// "Image_Accu_0", "Image_Accu_025", "Image_Accu_050", "Image_Accu_075", "Image_Accu_100"
QString batteryPictureName(BatteryPicture picture);

// PKVX,RES,ACCU,<v1 14..23>,<v2 25..34>,<v3 36..45>,<v4 47..56>[,<voltage 58..60>]
struct BatteryValues
{
    qint64 percent = 0;
    int voltage = 0;                                // hundredths of a volt
    QString text;                                   // Label_AkkuCap: "87%, 3.68V"
    BatteryPicture picture = BatteryPicture::Accu0; // the one shown, the other four hidden
};
std::optional<BatteryValues> parseBattery(const QString &captured, ParseFailure *failure = nullptr);

// PKVX,RES,MCS,<six 4-digit hex words at 13, 18, 23, 28, 33, 38>
struct MapChecksumValues
{
    QString text;               // the 29 characters: Edit_MapVer_KRV and row 26
    std::array<int, 6> words{}; // DeviceRecord.Map_CheckSum_KRV during a map verify
    QStringList memoLines;      // Memo_ChkSum_KRV: each word as four upper-case hex digits
    HistoryCells history;
};
std::optional<MapChecksumValues> parseMapChecksums(const QString &captured, ParseFailure *failure = nullptr);

// PKVX,RES,TPG,<7 characters from 13>
struct TrackPageValues
{
    QString page; // Edit_TrackPage
};
std::optional<TrackPageValues> parseTrackPage(const QString &captured, ParseFailure *failure = nullptr);

// PKVX,BOO,DEV,...: the identity greeting after a restart.
struct DeviceIdentityValues
{
    TDevice identity;         // into DeviceIdentity
    QString messageText;      // the six values on six lines (CR LF between)
    QString hardwareRevision; // configuration grid "Hardware-Revision"
    QString serialNumber;     // "Serial-Number"
    QString modelNumber;      // "Model-Number"
    QString productionDate;   // "Date of production"
};
inline constexpr const char *kDeviceInfoCaption = "Device-Information";
std::optional<DeviceIdentityValues> parseDeviceIdentity(const QString &captured, ParseFailure *failure = nullptr);

// PKVX,RES,REF,<59 characters from 13>: the map reference the device holds.
struct MapReferenceValues
{
    QString reference;      // Edit_MapReference_Dev: what there is of the 59 characters, without the checksum
    QString identifiedName; // the region whose reference it is, or "Unknown Map"
};
std::optional<MapReferenceValues> parseMapReference(const QString &captured, ParseFailure *failure = nullptr);

// Responses without fields of their own (handshake, acknowledgements, and
// the track data that the download reads word by word).
std::optional<std::monostate> parseNothing(const QString &captured, ParseFailure *failure = nullptr);

// ---- all parsers by response kind ---------------------------------------

using ResponseValues =
    std::variant<std::monostate, // kinds parsed elsewhere or without fields
                 IdentityValues, StaticDataValues, VoyageDataValues, DeviceTypeValues, AdminValues, TamperValues,
                 SecureValues, GpsTamperValues, ProxValues, GeofenceValues, RepRateValues, FrequencyValues, FlagValues,
                 MarPinValues, SatExpandValues, SatNumberValues, BatteryValues, MapChecksumValues, TrackPageValues,
                 DeviceIdentityValues, MapReferenceValues>;

// Runs the parser that the recognition table names for `kind`. Handshake,
// Ack, MapAck and Track give std::monostate.
std::optional<ResponseValues> parseResponse(ResponseKind kind, const QString &captured,
                                            ParseFailure *failure = nullptr);
