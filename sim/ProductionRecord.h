#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The production record the bootloader keeps (written with "ConfigStart"):
// hardware revision, serial number, model number and date of production,
// 28 bytes with a CRC-32 over the first 24, least significant byte first.
struct ProductionRecord
{
    static constexpr int kSize = 28;

    quint8 hardwareRevision = 12;
    QByteArray serialNumber = "210000123"; // 9 bytes
    QByteArray modelNumber = "R210";       // 4 bytes
    QByteArray date = "150624";            // 6 bytes, DDMMYY

    // Nothing when the size or the CRC is wrong.
    static std::optional<ProductionRecord> fromBytes(const QByteArray &bytes);
    QByteArray toBytes() const;

    // The identity greeting's fields after "PKVX,BOO,DEV,": a two-digit boot
    // reason, then part number, hardware revision, bootloader version,
    // software version, production date and serial number, each with its
    // label ("PN:", "HW:", "BL:", "SW:", "Date:", "SNR:").
    QString greetingBody(int bootReason, const QString &bootloaderVersion, const QString &softwareVersion) const;

    QJsonObject toJson() const;
    static std::optional<ProductionRecord> fromJson(const QJsonObject &o);
};

// Why the device restarted, as its greeting reports it.
namespace bootreason {
constexpr int kPowerOn = 0;
constexpr int kResetCommand = 1;
constexpr int kAfterUpdate = 2;
constexpr int kAfterConfig = 3;
} // namespace bootreason
