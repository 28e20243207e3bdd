#pragma once

#include "device/UnitDeviceData.h"

#include <QString>

// Values of the write that do not come from the record: a few controls read
// directly, the map and track identities, the access level and the
// administrator entry.
struct WriteInputs
{
    bool gpsTamperTicked = false;    // CheckBox_GPS_Tamp_en
    bool supplyTamperTicked = false; // CheckBox_SupplyTamper
    bool solarPanelChosen = true;    // RadioGroup_SupplyType item 0
    QString mapVersionDevice;        // Edit_MapVer_KRV
    QString trackPage;               // Edit_TrackPage
    QString mapReferencePc;          // Edit_MapReference_HDD
    bool adminMode = false;
    QString adminId;
    QString progDate;
};

// The all-zero bracket key: asks the device to pair with a new bracket.
QString allZeroKey();

// `value` left-padded with zeros to `digits` digits; a longer number is
// written in full.
QString padded(qint64 value, int digits);

// The command bodies of the configuration write, step by step.
namespace writecmd {

QString ssd(const TDeviceData &r);                             // 102
QString vsd(const TDeviceData &r);                             // 103
QString tamper(const TDeviceData &r);                          // 104
QString secure(const TDeviceData &r);                          // 105
QString prox(const TDeviceData &r);                            // 106
QString geof(const TDeviceData &r);                            // 107
QString repRate(const TDeviceData &r);                         // 108
QString gpsTamper(const WriteInputs &in);                      // 109
QString freq(const TDeviceData &r);                            // 110
QString device(const TDeviceData &r);                          // 111
QString mapChecksums(const WriteInputs &in);                   // 112
QString trackPage(const WriteInputs &in);                      // 113
QString mapReference(const WriteInputs &in);                   // 114
QString identity(const TDeviceData &r, const WriteInputs &in); // 115: IMO or OTMMSI
QString admin(const WriteInputs &in);                          // 116, 151
QString carrierSense(const TDeviceData &r);                    // 117
QString txPower(const TDeviceData &r);                         // 118
QString dsc(const TDeviceData &r);                             // 119
QString bluetooth(const TDeviceData &r);                       // 120
QString satSetup(const TDeviceData &r);                        // 121
QString satNumber(const TDeviceData &r);                       // 122
QString satExpand(const TDeviceData &r);                       // 123
QString msg27(const TDeviceData &r);                           // 124
QString marPin(const TDeviceData &r);                          // 125
QString mmsi(const TDeviceData &r);                            // 126

// The map reference a configuration write sends: the one the device
// reported in this connection when it is well formed and not all zeros,
// otherwise the chosen region's.
QString referenceToWrite(const QString &deviceReported, const QString &regionReference);

} // namespace writecmd
