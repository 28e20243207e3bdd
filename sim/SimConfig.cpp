/*
 * Converts SimConfig to and from a JSON object through two tables. The tables pair each JSON name
 * with a pointer to the integer or text member it holds. toJson and fromJson walk the same tables,
 * so the names and the set of stored fields stay in step. A member missing from the tables is
 * neither written nor read, and after a load it keeps its default.
 */
#include "sim/SimConfig.h"

namespace {

// A name paired with a pointer-to-member, so one loop can read or write any integer field of any
// SimConfig.
struct IntField
{
    const char *name;
    int SimConfig::*member;
};

// The same pairing for the text fields.
struct TextField
{
    const char *name;
    QString SimConfig::*member;
};

// Row order does not matter for loading, which looks up each value by its name.
constexpr IntField kIntFields[] = {
    {"unitId", &SimConfig::unitId},
    {"mmsi", &SimConfig::mmsi},
    {"groupId", &SimConfig::groupId},
    {"dimA", &SimConfig::dimA},
    {"dimB", &SimConfig::dimB},
    {"dimC", &SimConfig::dimC},
    {"dimD", &SimConfig::dimD},
    {"shipType", &SimConfig::shipType},
    {"bracketTurnOff", &SimConfig::bracketTurnOff},
    {"secureEnabled", &SimConfig::secureEnabled},
    {"encryptionMode", &SimConfig::encryptionMode},
    {"gpsTamper", &SimConfig::gpsTamper},
    {"supplyCode", &SimConfig::supplyCode},
    {"proxRadius", &SimConfig::proxRadius},
    {"proxDistance", &SimConfig::proxDistance},
    {"proxInterval", &SimConfig::proxInterval},
    {"proxEnabled", &SimConfig::proxEnabled},
    {"geofRadius", &SimConfig::geofRadius},
    {"geofEnabled", &SimConfig::geofEnabled},
    {"repDistance", &SimConfig::repDistance},
    {"repInterval", &SimConfig::repInterval},
    {"deviceType", &SimConfig::deviceType},
    {"carrierSense", &SimConfig::carrierSense},
    {"highPower", &SimConfig::highPower},
    {"dsc", &SimConfig::dsc},
    {"bluetooth", &SimConfig::bluetooth},
    {"msg27", &SimConfig::msg27},
    {"marpinEnabled", &SimConfig::marpinEnabled},
    {"marpinMoving", &SimConfig::marpinMoving},
    {"marpinNonMoving", &SimConfig::marpinNonMoving},
    {"satInterval", &SimConfig::satInterval},
    {"satEnabled", &SimConfig::satEnabled},
    {"satMultiplier", &SimConfig::satMultiplier},
};

constexpr TextField kTextFields[] = {
    {"softwareVersion", &SimConfig::softwareVersion},
    {"callSign", &SimConfig::callSign},
    {"shipName", &SimConfig::shipName},
    {"destination", &SimConfig::destination},
    {"tamperKey", &SimConfig::tamperKey},
    {"tamperMode", &SimConfig::tamperMode},
    {"stanagKey", &SimConfig::stanagKey},
    {"freq1", &SimConfig::freq1},
    {"freq2", &SimConfig::freq2},
    {"aisSart", &SimConfig::aisSart},
    {"marpinAsm1", &SimConfig::marpinAsm1},
    {"marpinAsm2", &SimConfig::marpinAsm2},
    {"satEmail", &SimConfig::satEmail},
    {"satNumber", &SimConfig::satNumber},
    {"mapReference", &SimConfig::mapReference},
    {"mapSums", &SimConfig::mapSums},
    {"trackPage", &SimConfig::trackPage},
    {"adminId", &SimConfig::adminId},
    {"progDate", &SimConfig::progDate},
};

} // namespace

QJsonObject SimConfig::toJson() const
{
    QJsonObject o;
    for (const IntField &f : kIntFields)
        o.insert(QLatin1String(f.name), this->*f.member);
    for (const TextField &f : kTextFields)
        o.insert(QLatin1String(f.name), this->*f.member);
    return o;
}

std::optional<SimConfig> SimConfig::fromJson(const QJsonObject &o)
{
    SimConfig c;
    for (const IntField &f : kIntFields) {
        // A missing key gives an undefined value, which fails isDouble. An object lacking any
        // field is therefore refused whole rather than partly loaded.
        const QJsonValue v = o.value(QLatin1String(f.name));
        if (!v.isDouble())
            return std::nullopt;
        c.*f.member = v.toInt();
    }
    for (const TextField &f : kTextFields) {
        const QJsonValue v = o.value(QLatin1String(f.name));
        // Text fields must be JSON strings: a number here fails the load, while an empty string is
        // accepted.
        if (!v.isString())
            return std::nullopt;
        c.*f.member = v.toString();
    }
    return c;
}
