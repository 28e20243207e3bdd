/*
 * Collects the parsed answers of a device read into one report, one optional slot per answer kind.
 * take() is called once for each parsed answer; the kind selects the slot, and the value is stored
 * only when the variant actually holds that slot's type. Several kinds share FlagValues, so the
 * kind alone tells, for example, carrier sense apart from transmit power.
 */
#include "device/DeviceReport.h"

namespace {

template<class T> void keep(std::optional<T> &slot, const ResponseValues &values)
{
    // When the variant holds another type, the slot keeps whatever it held before; take never
    // empties a slot.
    if (const T *v = std::get_if<T>(&values))
        slot = *v;
}

} // namespace

void DeviceReport::take(ResponseKind kind, const ResponseValues &values)
{
    using K = ResponseKind;
    switch (kind) {
    case K::Identity:
        keep(identity, values);
        break;
    case K::StaticData:
        keep(staticData, values);
        break;
    case K::VoyageData:
        keep(voyageData, values);
        break;
    case K::DeviceType:
        keep(deviceType, values);
        break;
    case K::Admin:
        keep(admin, values);
        break;
    case K::Tamper:
        keep(tamper, values);
        break;
    case K::Secure:
        keep(secure, values);
        break;
    case K::GpsTamper:
        keep(gpsTamper, values);
        break;
    case K::Prox:
        keep(prox, values);
        break;
    case K::Geofence:
        keep(geofence, values);
        break;
    case K::RepRate:
        keep(repRate, values);
        break;
    case K::Frequency:
        keep(frequency, values);
        break;
    case K::CarrierSense:
        keep(carrierSense, values);
        break;
    case K::TxPower:
        keep(txPower, values);
        break;
    case K::Dsc:
        keep(dsc, values);
        break;
    case K::Bluetooth:
        keep(bluetooth, values);
        break;
    case K::Msg27:
        keep(msg27, values);
        break;
    case K::SatSetup:
        keep(satSetup, values);
        break;
    case K::MarPin:
        keep(marPin, values);
        break;
    case K::SatExpand:
        keep(satExpand, values);
        break;
    case K::SatNumber:
        keep(satNumber, values);
        break;
    case K::Battery:
        keep(battery, values);
        break;
    case K::MapChecksums:
        keep(mapChecksums, values);
        break;
    case K::TrackPage:
        keep(trackPage, values);
        break;
    case K::MapReference:
        keep(mapReference, values);
        break;
    // These kinds carry nothing the report keeps, so their values are dropped.
    case K::Handshake:
    case K::Ack:
    case K::MapAck:
    case K::Track:
    case K::DeviceIdentity:
        break;
    }
}
