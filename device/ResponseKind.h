#pragma once

// Which field parser a recognised response goes to.
enum class ResponseKind {
    Handshake,
    Ack,
    StaticData, // AISSD
    Battery,    // ACCU
    Identity,   // MMSI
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
    VoyageData, // AIVSD
    MapAck,
    CarrierSense,
    Dsc,
    Bluetooth,
    Msg27,
    MarPin,
    TxPower, // HFPWR
    SatSetup,
    SatNumber,
    SatExpand,
    DeviceType,
};
