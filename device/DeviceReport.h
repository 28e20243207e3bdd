#pragma once

#include "device/FieldParsers.h"
#include "device/ResponseKind.h"

#include <optional>

// What the device reported in the read that is running or ran last: the
// parsed values of each answer, empty for a group whose answer did not come.
// The read-back after a write compares these with what was written.
struct DeviceReport
{
    std::optional<IdentityValues> identity;
    std::optional<StaticDataValues> staticData;
    std::optional<VoyageDataValues> voyageData;
    std::optional<DeviceTypeValues> deviceType;
    std::optional<AdminValues> admin;
    std::optional<TamperValues> tamper;
    std::optional<SecureValues> secure;
    std::optional<GpsTamperValues> gpsTamper;
    std::optional<ProxValues> prox;
    std::optional<GeofenceValues> geofence;
    std::optional<RepRateValues> repRate;
    std::optional<FrequencyValues> frequency;
    std::optional<FlagValues> carrierSense;
    std::optional<FlagValues> txPower;
    std::optional<FlagValues> dsc;
    std::optional<FlagValues> bluetooth;
    std::optional<FlagValues> msg27;
    std::optional<FlagValues> satSetup;
    std::optional<MarPinValues> marPin;
    std::optional<SatExpandValues> satExpand;
    std::optional<SatNumberValues> satNumber;
    std::optional<BatteryValues> battery;
    std::optional<MapChecksumValues> mapChecksums;
    std::optional<TrackPageValues> trackPage;
    std::optional<MapReferenceValues> mapReference;

    // Keeps the values of one parsed answer.
    void take(ResponseKind kind, const ResponseValues &values);
};
