#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// Every setting the device reports, as it holds it. One value is the live
// configuration; each programming-history entry is another.
// Flags are 0 or 1; distances and radii in hundredths of a nautical mile;
// intervals in seconds unless noted.
struct SimConfig
{
    // identity
    int unitId = 970210001;
    int mmsi = 887210001;
    int groupId = 0;
    QString softwareVersion = QStringLiteral("4.07");

    // static and voyage data
    QString callSign;
    QString shipName;
    QString destination;
    int dimA = 0, dimB = 0, dimC = 0, dimD = 0;
    int shipType = 90;

    // tamper and security; keys as eight "0xHHHH" words joined by commas
    QString tamperKey = QStringLiteral("0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000");
    QString tamperMode = QStringLiteral("L"); // "0" off, "A" auto, "M" manual reset, "L" learn a bracket
    int bracketTurnOff = 0;
    QString stanagKey = QStringLiteral("0x5A3D,0x91E7,0x2D4B,0xC6B1,0x7F25,0x3E9F,0xA84D,0x6C13");
    int secureEnabled = 0;
    int encryptionMode = 1;
    int gpsTamper = 0;
    int supplyCode = 2; // 3 solar + supply tamper, 2 solar, 1 board + tamper, 0 board

    // zones and reporting
    int proxRadius = 300;
    int proxDistance = 100;
    int proxInterval = 60;
    int proxEnabled = 1;
    int geofRadius = 200;
    int geofEnabled = 1;
    int repDistance = 100;
    int repInterval = 60;

    // radio and options
    QString freq1 = QStringLiteral("2087");
    QString freq2 = QStringLiteral("2088");
    QString aisSart = QStringLiteral("P"); // "A" alerts also on the AIS frequencies
    int deviceType = 0;
    int carrierSense = 1;
    int highPower = 1;
    int dsc = 0;
    int bluetooth = 0;
    int msg27 = 0;
    int marpinEnabled = 1;
    int marpinMoving = 2;    // minutes
    int marpinNonMoving = 2; // minutes
    QString marpinAsm1 = QStringLiteral("2021");
    QString marpinAsm2 = QStringLiteral("2021");
    int satInterval = 300;
    int satEnabled = 0;
    QString satEmail;
    int satMultiplier = 1; // units of 5 minutes
    QString satNumber;

    // map identity and administration
    QString mapReference = QStringLiteral("EF20,0708,F448,0960,EF20,0960,F448,0D98,EF20,0D98,F448,1068");
    QString mapSums = QStringLiteral("FFFF,FFFF,FFFF,FFFF,FFFF,FFFF"); // of a history entry
    QString trackPage = QStringLiteral("0,00000");                     // always 7 characters
    QString adminId = QStringLiteral("FACTORY");
    QString progDate = QStringLiteral("15.06.2024 09:12:00");

    bool operator==(const SimConfig &) const = default;

    QJsonObject toJson() const;
    // Nothing when a field is missing or of the wrong kind.
    static std::optional<SimConfig> fromJson(const QJsonObject &o);
};
