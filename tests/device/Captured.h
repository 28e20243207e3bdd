#pragma once

#include "link/NmeaCodec.h"

#include <QString>

// A response as the capture delivers it: body, '*', checksum and the CR.
inline QString captured(const QString &body)
{
    return nmea::withChecksum(body) + u'\r';
}
