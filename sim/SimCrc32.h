#pragma once

#include <QByteArray>
#include <QtGlobal>

// The bootloader's CRC-32 (polynomial 04C11DB7 reflected, initial value and
// final XOR FFFFFFFF): the device's own copy, kept apart from the tool's so
// that a fault in one is caught by the other.
namespace simcrc {

quint32 crc32(const QByteArray &bytes);

} // namespace simcrc
