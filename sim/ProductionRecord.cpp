/*
 * Converts the production record between its 28-byte stored form, a JSON object and the text of
 * the identity greeting. fromBytes and toBytes share one layout: the revision is at byte 0, the
 * serial at 1..9, the model at 11..14 and the date at 16..21. The CRC-32 of bytes 0..23 sits at
 * 24..27. Bytes 10, 15, 22 and 23 are zero from toBytes and not read back, though the CRC covers
 * them.
 */
#include "sim/ProductionRecord.h"

#include "sim/SimCrc32.h"

namespace {

// Bytes that would break the greeting's framing or fields are shown as '?'.
QString printable(const QByteArray &bytes)
{
    QString out;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        const bool reserved = c == ',' || c == '*' || c == '$' || c == '!' || c == '\\' || c == '^' || c == '~';
        // Besides the reserved signs, control bytes and bytes above 0x7E also become '?', so
        // "R2,0" is shown as "R2?0".
        out += (u < 0x20 || u > 0x7E || reserved) ? QLatin1Char('?') : QLatin1Char(c);
    }
    return out;
}

bool fixedText(const QJsonObject &o, const char *key, int size, QByteArray &out)
{
    // The Latin-1 text must have exactly `size` bytes, so a missing key gives an empty string and
    // fails. On failure `out` is left unchanged.
    const QByteArray v = o.value(QLatin1String(key)).toString().toLatin1();
    if (v.size() != size)
        return false;
    out = v;
    return true;
}

} // namespace

std::optional<ProductionRecord> ProductionRecord::fromBytes(const QByteArray &bytes)
{
    if (bytes.size() != kSize)
        return std::nullopt;
    const QByteArray body = bytes.left(24);
    quint32 stored = 0;
    // The CRC is read least significant byte first: bytes 78 56 34 12 give 0x12345678.
    for (int i = 0; i < 4; ++i)
        stored |= static_cast<quint32>(static_cast<quint8>(bytes.at(24 + i))) << (8 * i);
    if (simcrc::crc32(body) != stored)
        return std::nullopt;
    ProductionRecord r;
    r.hardwareRevision = static_cast<quint8>(bytes.at(0));
    // Fields are copied at their full width, with any space padding kept.
    r.serialNumber = bytes.mid(1, 9);
    r.modelNumber = bytes.mid(11, 4);
    r.date = bytes.mid(16, 6);
    return r;
}

QByteArray ProductionRecord::toBytes() const
{
    QByteArray b(kSize, '\0');
    b[0] = static_cast<char>(hardwareRevision);
    const auto put = [&b](qsizetype offset, const QByteArray &text, qsizetype size) {
        for (qsizetype i = 0; i < size; ++i)
            b[offset + i] = i < text.size() ? text.at(i) : ' ';
    };
    put(1, serialNumber, 9);
    put(11, modelNumber, 4);
    put(16, date, 6);
    const quint32 crc = simcrc::crc32(b.left(24));
    for (int i = 0; i < 4; ++i)
        b[24 + i] = static_cast<char>((crc >> (8 * i)) & 0xFFu);
    return b;
}

QString ProductionRecord::greetingBody(int bootReason, const QString &bootloaderVersion,
                                       const QString &softwareVersion) const
{
    // The boot reason and revision get at least two digits (3 gives "03"). The versions are cut to
    // 4 and 9 characters but not filtered, and the last .arg fills %4 to %7 in order.
    return QStringLiteral("%1,PN:%2,HW:%3,BL:%4,SW:%5,Date:%6,SNR:%7")
        .arg(bootReason, 2, 10, QLatin1Char('0'))
        .arg(printable(modelNumber))
        .arg(hardwareRevision, 2, 10, QLatin1Char('0'))
        .arg(bootloaderVersion.left(4), softwareVersion.left(9), printable(date), printable(serialNumber));
}

QJsonObject ProductionRecord::toJson() const
{
    return {
        {QStringLiteral("hardwareRevision"), hardwareRevision},
        {QStringLiteral("serialNumber"), QString::fromLatin1(serialNumber)},
        {QStringLiteral("modelNumber"), QString::fromLatin1(modelNumber)},
        {QStringLiteral("date"), QString::fromLatin1(date)},
    };
}

std::optional<ProductionRecord> ProductionRecord::fromJson(const QJsonObject &o)
{
    ProductionRecord r;
    // A missing or non-numeric value gives -1, so together with the upper bound only 0..255
    // passes.
    const int hw = o.value(QStringLiteral("hardwareRevision")).toInt(-1);
    if (hw < 0 || hw > 255)
        return std::nullopt;
    r.hardwareRevision = static_cast<quint8>(hw);
    if (!fixedText(o, "serialNumber", 9, r.serialNumber) || !fixedText(o, "modelNumber", 4, r.modelNumber)
        || !fixedText(o, "date", 6, r.date))
        return std::nullopt;
    return r;
}
