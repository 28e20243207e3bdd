/*
 * Computes the reflected CRC-32 a byte at a time using a 256-entry table built at compile time,
 * and turns a result into hex text for display.
 */
#include "firmware/CRC.h"

#include <QString>

namespace crc {

namespace {

constexpr quint32 kReflectedPolynomial = 0xEDB88320u;

constexpr std::array<quint32, 256> makeTable()
{
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (c >> 1) ^ kReflectedPolynomial : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<quint32, 256> kTable = makeTable();

} // namespace

const std::array<quint32, 256> &crc32Table()
{
    return kTable;
}

quint32 crc32(const char *data, qsizetype size)
{
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        c = kTable[(c ^ static_cast<quint8>(data[i])) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

quint32 crc32(const QByteArray &bytes)
{
    return crc32(bytes.constData(), bytes.size());
}

QString crc32Text(quint32 crc)
{
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace crc
