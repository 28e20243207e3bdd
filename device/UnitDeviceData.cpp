/*
 * Reports whether the two six-entry map checksum arrays are equal, element by element.
 */
#include "device/UnitDeviceData.h"

bool mapChecksumsMatch(const TDeviceData &record)
{
    return record.Map_CheckSum_KRV == record.Map_CheckSum_HDD;
}
