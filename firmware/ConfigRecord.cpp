/*
 * Checks the configuration grid's texts and packs them into the 28-byte production record; also
 * supplies the grid's starting values. buildConfigRecord checks the hardware revision, then each
 * fixed-length text's length and code-page bytes, then that the date is a real day. The first
 * failure returns the row and a message with no record. On success the CRC of the first 24 bytes
 * is stored in the record and appended to its bytes.
 */
#include "firmware/ConfigRecord.h"

#include "firmware/CRC.h"
#include "link/Cp1252.h"

namespace configgrid {

std::array<QString, kRowCount> initialValues(const QDate &today)
{
    std::array<QString, kRowCount> values;
    values[ProductionDate] = productionDateText(today);
    values[Cp] = QStringLiteral("0");
    return values;
}

} // namespace configgrid

QString productionDateText(const QDate &date)
{
    // n % 100 keeps the last two digits, so 5 March 2024 becomes "050324".
    auto two = [](int n) { return QStringLiteral("%1").arg(n % 100, 2, 10, QLatin1Char('0')); };
    return two(date.day()) + two(date.month()) + two(date.year());
}

QString ConfigRecord::crcText() const
{
    return crc::crc32Text(crc);
}

QString ConfigRecord::logLine() const
{
    return QStringLiteral("-> Conf-String = ") + QString::fromLatin1(bytes.toHex().toUpper());
}

namespace {

QString rowName(int row)
{
    return QString::fromLatin1(configgrid::kRowNames[std::size_t(row)]);
}

ConfigRecordResult refuse(int row, const QString &why)
{
    ConfigRecordResult r;
    r.errorRow = row;
    r.error = rowName(row) + QLatin1Char(' ') + why;
    return r;
}

bool allDigits(const QString &text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

// The text's bytes on the line, or nothing when a character has no byte.
std::optional<QByteArray> wireBytes(const QString &text)
{
    const QByteArray bytes = cp1252::encode(text);
    // If encoding loses or changes a character, decoding the bytes no longer gives back the text,
    // and the field is refused.
    if (cp1252::decode(bytes) != text)
        return std::nullopt;
    return bytes;
}

} // namespace

ConfigRecordResult buildConfigRecord(const ConfigRecordInput &input)
{
    using namespace configgrid;

    const QString hw = input.hardwareRevision.trimmed();
    // The three-digit limit keeps toInt small. "007" passes as 7, "1000" fails on length and "256"
    // fails on value; blanks around the text were trimmed.
    if (!allDigits(hw) || hw.size() > 3 || hw.toInt() > 255)
        return refuse(HardwareRevision, QStringLiteral("must be a whole number from 0 to 255."));

    struct Field
    {
        int row;
        const QString &text;
        int length;
    };
    const Field fields[] = {
        {SerialNumber, input.serialNumber, ConfigRecord::kSerialLength},
        {ModelNumber, input.modelNumber, ConfigRecord::kModelLength},
        {ProductionDate, input.productionDate, ConfigRecord::kDateLength},
    };
    QByteArray wire[3];
    for (int i = 0; i < 3; ++i) {
        const Field &f = fields[i];
        if (f.text.size() != f.length)
            return refuse(f.row, QStringLiteral("must be exactly %1 characters long.").arg(f.length));
        const std::optional<QByteArray> bytes = wireBytes(f.text);
        if (!bytes)
            return refuse(f.row, QStringLiteral("holds a character that cannot be sent to the device."));
        wire[i] = *bytes;
    }

    const QString &date = input.productionDate;
    // The length is already 6, so this reads DD, MM and YY as day, month and 2000+YY. "310224" (31
    // February) is rejected by QDate.
    const bool realDay = allDigits(date)
                      && QDate(2000 + date.mid(4, 2).toInt(), date.mid(2, 2).toInt(), date.mid(0, 2).toInt()).isValid();
    if (!realDay)
        return refuse(ProductionDate,
                      QStringLiteral("must be a date as DDMMYY (day, month and year, two digits each)."));

    ConfigRecord record;
    QByteArray &b = record.bytes;
    b.reserve(ConfigRecord::kSize);
    b.append(static_cast<char>(hw.toInt()));
    b.append(wire[0]).append('\0');
    b.append(wire[1]).append('\0');
    // Two zero bytes bring the record to 24 bytes, offsets 0..23, before the CRC.
    b.append(wire[2]).append(2, '\0');
    // The CRC covers only the 24 bytes built so far. It is then appended least significant byte
    // first, so the record ends at 28 bytes.
    record.crc = crc::crc32(b);
    for (int i = 0; i < 4; ++i)
        b.append(static_cast<char>((record.crc >> (8 * i)) & 0xFFu));

    ConfigRecordResult r;
    r.record = record;
    return r;
}
