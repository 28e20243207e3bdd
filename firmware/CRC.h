#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>

// CRC-32 as used by ISO-HDLC, Ethernet and zlib: polynomial 04C11DB7 with
// input and output reflected (so the table uses EDB88320), initial value and
// final XOR FFFFFFFF. The check value of "123456789" is CBF43926. The
// production record carries it over its first 24 bytes.
namespace crc {

// The 256 table entries, one per value of the lowest byte of the register.
const std::array<quint32, 256> &crc32Table();

quint32 crc32(const char *data, qsizetype size);
quint32 crc32(const QByteArray &bytes);

// Eight upper-case hex digits, most significant first ("CBF43926").
QString crc32Text(quint32 crc);

} // namespace crc
