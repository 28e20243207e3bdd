#include "device/UnitDeviceData.h"

TDeviceData &DeviceRecord()
{
    static TDeviceData record;
    return record;
}

TDevice &DeviceIdentity()
{
    static TDevice identity;
    return identity;
}

bool mapChecksumsMatch(const TDeviceData &record)
{
    return record.Map_CheckSum_KRV == record.Map_CheckSum_HDD;
}
