#pragma once

#include <QLatin1String>
#include <QString>
#include <QtGlobal>

#include <span>

// Which field parser a recognised response goes to.
enum class ResponseKind {
    Handshake,
    Ack,
    StaticData,   // AISSD
    Battery,      // ACCU
    Identity,     // MMSI
    Tamper,
    Secure,
    DeviceIdentity, // BOO,DEV greeting
    Prox,
    RepRate,
    Admin,
    GpsTamper,
    Geofence,
    Track,
    MapChecksums, // MCS
    TrackPage,    // TPG
    MapReference, // REF
    Frequency,
    VoyageData,   // AIVSD
    MapAck,
    CarrierSense,
    Dsc,
    Bluetooth,
    Msg27,
    MarPin,
    TxPower,      // HFPWR
    SatSetup,
    SatNumber,
    SatExpand,
    DeviceType,
};

// What the dispatcher does after the parser.
enum class ArmAfter {
    Answered1,     // ArmSequencer(1, 2)
    Answered100,   // ArmSequencer(100, 2)
    HaltThen1,     // stop the timer, then ArmSequencer(1, 2)
    ParserDecides, // the parser arms (or leaves the status as it is)
};

// One row: under `status`, the text matches when the characters at
// `position` equal one of the keywords.
struct RecognitionRow
{
    quint8 status;
    int position;
    std::span<const QLatin1String> keywords;
    ResponseKind kind;
    ArmAfter arm;
};

// The rows in test order; the first row whose status and keyword match wins.
std::span<const RecognitionRow> recognitionTable();

// The row that recognises `captured` under `status`, or nullptr.
const RecognitionRow *recogniseResponse(quint8 status, const QString &captured);
