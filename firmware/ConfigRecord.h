#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <optional>

// The configuration grid of the update window (StringGrid_Config): six
// rows, the names in the first column, the values in the second.
namespace configgrid {

enum Row {
    HardwareRevision = 0,
    SerialNumber = 1,
    ModelNumber = 2,
    ProductionDate = 3,
    Cp = 4,
    Crc = 5,
};
inline constexpr int kRowCount = 6;
inline constexpr std::array<const char *, kRowCount> kRowNames = {
    "Hardware-Revision", "Serial-Number", "Model-Number", "Date of production", "CP (not available)", "CRC-32",
};

// The second column each time the window is shown: empty, empty, empty,
// today as DDMMYY, "0", empty.
std::array<QString, kRowCount> initialValues(const QDate &today);

} // namespace configgrid

// Today's date for "Date of production" and "Now": DDMMYY, two digits each.
QString productionDateText(const QDate &date);

// The production record written into the bootloader with "ConfigStart":
//   0      hardware revision, one byte
//   1..9   serial number, 9 characters
//   10     0
//   11..14 model number, 4 characters
//   15     0
//   16..21 date of production, DDMMYY
//   22, 23 0, 0
//   24..27 CRC-32 of bytes 0..23, least significant byte first
// Characters go out as their Windows-1252 bytes, as on the serial line.
struct ConfigRecord
{
    static constexpr int kSize = 28;
    static constexpr int kCrcOffset = 24;
    static constexpr int kSerialLength = 9;
    static constexpr int kModelLength = 4;
    static constexpr int kDateLength = 6;

    QByteArray bytes; // all 28
    quint32 crc = 0;

    // Row "CRC-32": eight upper-case hex digits.
    QString crcText() const;
    // "-> Conf-String = " and the 28 bytes as 56 upper-case hex digits.
    QString logLine() const;
};

// The grid texts a record is built from.
struct ConfigRecordInput
{
    QString hardwareRevision;
    QString serialNumber;
    QString modelNumber;
    QString productionDate;
};

struct ConfigRecordResult
{
    std::optional<ConfigRecord> record;
    // When refused: a message that names the row, and the row.
    QString error;
    int errorRow = -1;
};

// Checks the texts and builds the record. Refused: a hardware revision that
// is not a whole decimal number from 0 to 255; a serial number, model number
// or date that is not exactly 9, 4 or 6 characters long or holds a character
// the code page cannot carry; a date that is not DDMMYY digits of a real day.
ConfigRecordResult buildConfigRecord(const ConfigRecordInput &input);
