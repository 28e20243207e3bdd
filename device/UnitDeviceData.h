#pragma once

#include <QString>

#include <array>

// The complete configuration of one device: what the tool has decided to
// write, or has written. Fields in the order the rest of the tool expects.
struct TDeviceData
{
    int Device = 0;  // 0 Korvex, 1 Anchorlink, 2 Deepmark, 3 Alertmark, 4 Drillmode, 5 Radiocheck
    int MMSI = 0;    // unit ID, 0..999999999
    int MMSI_SV = 0; // the MMSI shown as "MMSI :"
    int IMO = 0;     // group ID
    QString ShipsName;
    QString CallSign;
    QString Destination;
    int A = 0; // dimensions in metres: bow, stern, port, starboard
    int B = 0;
    int C = 0;
    int D = 0;
    int ShipTyp = 0; // AIS ship type
    QString SWver;   // read back, never staged
    QString Freq1;   // four-digit channel numbers ("2087")
    QString Freq2;
    bool Prox_en = false;
    int Prox_rad = 0;  // hundredths of a nautical mile
    int Prox_Dist = 0; // hundredths of a nautical mile
    int Prox_Time = 0; // seconds, 0 = speed dependent
    int RepRate_Dist = 0;
    int RepRate_Time = 0;
    bool Geof_en = false;
    int Geof_rad = 0;
    bool Tamper = false; // not used
    int Tamper_mode = 0; // 0 off, 1 paired key, 3 pair with a new bracket
    QString Tamper_Key;  // eight words "0x0000" joined by commas
    QString Stanag_Key;
    int Secure_en = 0;
    int EncrypMode = 0; // 1 STANAG 4668, 0 M400
    bool GPS_Tamp_en = false;
    bool Supply_Tamp_en = false;
    bool Solar_en = false;
    bool BracketTurnOff = false;
    bool AdminEnabled = false;
    std::array<int, 6> Map_CheckSum_HDD{};
    std::array<int, 6> Map_CheckSum_KRV{};
    bool CS_en = false;
    bool HF_HiPwr = false;
    bool AIS_SART_en = false;
    bool DSC_en = false;
    bool BTM_en = false;
    bool Msg27_en = false;
    bool MarPin_en = false;
    QString MarPin_ASM1;
    QString MarPin_ASM2;
    int MarPin_MO = 0;            // minutes
    int MarPin_NM = 0;            // minutes
    int RepRate_SatMutiplier = 0; // units of 5 minutes
    bool Sat_en = false;
    QString Sat_EMail;
    QString Sat_Number;
    QString MapName;
    QString MapReference;

    bool operator==(const TDeviceData &) const = default;
};

// The identity the device reports in its greeting after a restart.
struct TDevice
{
    QString PartNo;
    QString HWrev;
    QString BLver;
    QString SWver;
    QString Datum;
    QString SNR;

    bool operator==(const TDevice &) const = default;
};
