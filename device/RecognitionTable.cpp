/*
 * Maps each waiting status of the device exchange to the keyword that identifies its answer, the
 * kind of response it yields, what is armed afterwards and the parser for its fields.
 * recogniseResponse picks a row by status and captured text, and parseResponse picks a row by kind
 * to run its parser, so both read the same table. In kRows each status and each kind appears in
 * exactly one row, so at most one row can answer either lookup.
 */
#include "device/RecognitionTable.h"

#include "device/ResponseStatus.h"

#include <array>

namespace {

using L = QLatin1String;

// During the handshake any of these at the start of the text counts, and "PKVX," alone matches
// every sentence that begins with it.
constexpr std::array kSignOfLife = {L("AITXT"), L("AIALR"), L("GPRMC"), L("PKVX,")};
constexpr std::array kResAck = {L("RES,ACK")};
constexpr std::array kAissd = {L("AISSD")};
constexpr std::array kAccu = {L("ACCU,")};
constexpr std::array kMmsi = {L("MMSI,")};
constexpr std::array kTamper = {L("TAMPER,")};
constexpr std::array kSecure = {L("SECURE,")};
constexpr std::array kBooDev = {L("BOO,DEV")};
constexpr std::array kProx = {L("PROX,")};
constexpr std::array kRr = {L("RR,")};
constexpr std::array kAdm = {L("ADM,")};
constexpr std::array kGpstp = {L("GPSTP,")};
constexpr std::array kGeof = {L("GEOF,")};
constexpr std::array kTrack = {L("TRACK,")};
constexpr std::array kMcs = {L("MCS,")};
constexpr std::array kTpg = {L("TPG,")};
constexpr std::array kRef = {L("REF,")};
constexpr std::array kFreq = {L("FREQ,")};
constexpr std::array kAivsd = {L("AIVSD")};
constexpr std::array kMapAck = {L("MAP,ACK")};
constexpr std::array kCs = {L("RES,CS")};
constexpr std::array kDsc = {L("RES,DSC")};
constexpr std::array kBtm = {L("RES,BTM")};
constexpr std::array kMsg27 = {L("RES,MSG27")};
constexpr std::array kMarPin = {L("RES,MARPIN")};
constexpr std::array kHfpwr = {L("RES,HFPWR")};
constexpr std::array kSatSetup = {L("SATSETUP,")};
constexpr std::array kSatNumber = {L("SATNUMBER,")};
constexpr std::array kSatExpand = {L("SATEXPAND,")};
constexpr std::array kDevice = {L("DEVICE,")};

using K = ResponseKind;
using A = ArmAfter;

// A parser of one kind, widened to the values of every kind.
template<auto parse> std::optional<ResponseValues> by(const QString &captured, ParseFailure *failure)
{
    // The failure pointer goes straight to the parser, so its message reaches the caller
    // unchanged. The result is moved into the variant alternative of its own type, std::monostate
    // for parseNothing.
    auto values = parse(captured, failure);
    if (!values)
        return std::nullopt;
    return ResponseValues(std::move(*values));
}

// The second column is where the keyword starts in the captured text. It is 0 for sentences such
// as "AISSD", 5 for the word after "PKVX," as in "PKVX,BOO,DEV", and 9 for the word after
// "PKVX,RES," as in "PKVX,RES,ACCU,". A keyword ending in a comma matches only the whole word.
const std::array kRows = {
    RecognitionRow{rs::Handshake, 0, kSignOfLife, K::Handshake, A::HaltThen1, by<parseNothing>},
    RecognitionRow{rs::WaitAck, 5, kResAck, K::Ack, A::Answered1, by<parseNothing>},
    RecognitionRow{rs::WaitSSD, 0, kAissd, K::StaticData, A::Answered1, by<parseStaticData>},
    RecognitionRow{rs::WaitAccu, 9, kAccu, K::Battery, A::Answered100, by<parseBattery>},
    RecognitionRow{rs::WaitMMSI, 9, kMmsi, K::Identity, A::Answered1, by<parseIdentity>},
    RecognitionRow{rs::WaitTamper, 9, kTamper, K::Tamper, A::Answered1, by<parseTamper>},
    RecognitionRow{rs::WaitSecure, 9, kSecure, K::Secure, A::Answered1, by<parseSecure>},
    RecognitionRow{rs::WaitBooDev, 5, kBooDev, K::DeviceIdentity, A::Nothing, by<parseDeviceIdentity>},
    RecognitionRow{rs::WaitProx, 9, kProx, K::Prox, A::Answered1, by<parseProx>},
    RecognitionRow{rs::WaitRR, 9, kRr, K::RepRate, A::Answered1, by<parseRepRate>},
    RecognitionRow{rs::WaitADM, 9, kAdm, K::Admin, A::Answered1, by<parseAdmin>},
    RecognitionRow{rs::WaitGpsTp, 9, kGpstp, K::GpsTamper, A::Answered1, by<parseGpsTamper>},
    RecognitionRow{rs::WaitGeof, 9, kGeof, K::Geofence, A::Answered1, by<parseGeofence>},
    RecognitionRow{rs::WaitTrack, 9, kTrack, K::Track, A::Exchange, by<parseNothing>},
    RecognitionRow{rs::WaitMCS, 9, kMcs, K::MapChecksums, A::Answered100, by<parseMapChecksums>},
    RecognitionRow{rs::WaitTPG, 9, kTpg, K::TrackPage, A::Answered100, by<parseTrackPage>},
    RecognitionRow{rs::WaitRef, 9, kRef, K::MapReference, A::Answered100, by<parseMapReference>},
    RecognitionRow{rs::WaitFreq, 9, kFreq, K::Frequency, A::Answered1, by<parseFrequency>},
    RecognitionRow{rs::WaitVSD, 0, kAivsd, K::VoyageData, A::Answered1, by<parseVoyageData>},
    RecognitionRow{rs::WaitMapAck, 9, kMapAck, K::MapAck, A::Answered1, by<parseNothing>},
    RecognitionRow{rs::WaitCS, 5, kCs, K::CarrierSense, A::Answered1, by<parseCarrierSense>},
    RecognitionRow{rs::WaitDSC, 5, kDsc, K::Dsc, A::Answered1, by<parseDsc>},
    RecognitionRow{rs::WaitBTM, 5, kBtm, K::Bluetooth, A::Answered1, by<parseBluetooth>},
    RecognitionRow{rs::WaitMsg27, 5, kMsg27, K::Msg27, A::Answered1, by<parseMsg27>},
    RecognitionRow{rs::WaitMarPin, 5, kMarPin, K::MarPin, A::Answered1, by<parseMarPin>},
    RecognitionRow{rs::WaitHFPWR, 5, kHfpwr, K::TxPower, A::Answered1, by<parseTxPower>},
    RecognitionRow{rs::WaitSatSetup, 9, kSatSetup, K::SatSetup, A::Answered1, by<parseSatSetup>},
    RecognitionRow{rs::WaitSatNumber, 9, kSatNumber, K::SatNumber, A::Answered1, by<parseSatNumber>},
    RecognitionRow{rs::WaitSatExpand, 9, kSatExpand, K::SatExpand, A::Answered1, by<parseSatExpand>},
    RecognitionRow{rs::WaitDevice, 9, kDevice, K::DeviceType, A::Answered100, by<parseDeviceType>},
};

bool matchesAt(const QString &text, int position, QLatin1String keyword)
{
    // The length check comes first so mid never reaches past the text; a text too short for the
    // keyword does not match. The comparison is case-sensitive.
    if (text.size() < position + keyword.size())
        return false;
    return QStringView(text).mid(position, keyword.size()) == keyword;
}

} // namespace

std::span<const RecognitionRow> recognitionTable()
{
    // The span views the static table, so it stays valid for the whole run, as do the row pointers
    // recogniseResponse returns.
    return kRows;
}

const RecognitionRow *recogniseResponse(quint8 status, const QString &captured)
{
    // Rows for other statuses are skipped. Within a row the keywords are tried in order, and the
    // first one found at the row's position decides.
    for (const RecognitionRow &row : kRows) {
        if (row.status != status)
            continue;
        for (QLatin1String keyword : row.keywords)
            if (matchesAt(captured, row.position, keyword))
                return &row;
    }
    // Nothing when the status has no row or the text does not carry the keyword at that row's
    // position.
    return nullptr;
}

std::optional<ResponseValues> parseResponse(ResponseKind kind, const QString &captured, ParseFailure *failure)
{
    for (const RecognitionRow &row : kRows)
        if (row.kind == kind)
            return row.parser(captured, failure);
    // A kind with no row gives nothing and leaves failure as it was.
    return std::nullopt;
}
