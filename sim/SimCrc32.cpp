#include "sim/SimCrc32.h"


namespace simcrc {

namespace {

// Bitwise, one byte at a time: slower than a table, but short enough to be
// checked by eye against the polynomial.
quint32 update(quint32 crc, quint8 byte)
{
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
        crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : (crc >> 1);
    return crc;
}

} // namespace

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes)
        crc = update(crc, static_cast<quint8>(c));
    return crc ^ 0xFFFFFFFFu;
}

} // namespace simcrc
