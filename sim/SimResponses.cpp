/*
 * Builds the body of each query answer the simulated device sends, from a table pairing every
 * keyword with the feature it needs and a formatter. Lookups scan kQueries for an exact keyword
 * match. queryAnswer also checks the variant through SimOptions::supports, while queryFeature
 * returns the feature without checking it. Formatters read only the ResponseContext, so the same
 * table serves the live configuration and history entries. The helpers fixed, flag and atPadded
 * give each field its fixed width.
 */
#include "sim/SimResponses.h"

#include <functional>

namespace {

// A number in `width` digits with leading zeros, held inside the field.
QString fixed(qint64 value, int width)
{
    // max is 10^width, and the value is clamped to [0, max-1] and zero-padded. So fixed(42, 4)
    // gives "0042", fixed(-3, 2) gives "00", and fixed(12345, 3) gives "999" rather than a wider
    // field.
    qint64 max = 1;
    for (int i = 0; i < width; ++i)
        max *= 10;
    return QStringLiteral("%1").arg(qBound<qint64>(0, value, max - 1), width, 10, QLatin1Char('0'));
}

// Any non-zero value becomes "1".
QString flag(int v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

using Format = std::function<QString(const ResponseContext &)>;

// One answerable query: the exact keyword, the feature the device variant must support, and the
// function that builds the answer body.
struct QueryRow
{
    const char *keyword;
    SimFeature feature;
    Format format;
};

// Every query the device answers, with its answer's field layout.
const QueryRow kQueries[] = {
    {"MMSI", SimFeature::Core,
     [](const ResponseContext &c) {
         return QStringLiteral("PKVX,RES,MMSI,%1,%2,%3,%4")
             .arg(fixed(c.config.unitId, 9), fixed(c.config.groupId, 9), c.softwareVersion, fixed(c.config.mmsi, 9));
     }},
    {"SSD", SimFeature::Core,
     [](const ResponseContext &c) {
         // Call sign and ship name go through atPadded, so they always take 7 and 20 characters.
         // The dimensions are clamped to 3, 3, 2 and 2 digits.
         return QStringLiteral("AISSD,%1,%2,%3,%4,%5,%6,0,AI")
             .arg(atPadded(c.config.callSign, 7), atPadded(c.config.shipName, 20), fixed(c.config.dimA, 3),
                  fixed(c.config.dimB, 3), fixed(c.config.dimC, 2), fixed(c.config.dimD, 2));
     }},
    {"VSD", SimFeature::Core,
     [](const ResponseContext &c) {
         // Only ship type and destination are filled; the other fields are empty between their
         // commas.
         return QStringLiteral("AIVSD,%1,,,%2,,,,,")
             .arg(fixed(c.config.shipType, 3), atPadded(c.config.destination, 20));
     }},
    {"TAMPER", SimFeature::Core,
     [](const ResponseContext &c) {
         // Fields passed without fixed() or flag(), here the key and mode, go out as stored, with
         // no width applied.
         return QStringLiteral("PKVX,RES,TAMPER,%1,%2,%3")
             .arg(c.config.tamperKey, c.config.tamperMode, flag(c.config.bracketTurnOff));
     }},
    {"ACCU", SimFeature::Core,
     [](const ResponseContext &c) {
         // Ten-digit fields hold any quint32, whose maximum 4294967295 has ten digits. Voltage is
         // clamped to three digits, for example "368".
         return QStringLiteral("PKVX,RES,ACCU,%1,%2,%3,%4,%5")
             .arg(fixed(c.battery.remaining, 10), fixed(c.battery.capacity, 10), fixed(c.battery.cycles, 10),
                  fixed(c.battery.reserved, 10), fixed(c.battery.centivolts, 3));
     }},
    {"SECURE", SimFeature::Core,
     [](const ResponseContext &c) {
         return QStringLiteral("PKVX,RES,SECURE,%1,%2,%3")
             .arg(c.config.stanagKey, flag(c.config.secureEnabled), flag(c.config.encryptionMode));
     }},
    {"PROX", SimFeature::Core,
     [](const ResponseContext &c) {
         return QStringLiteral("PKVX,RES,PROX,%1,%2,%3,%4")
             .arg(fixed(c.config.proxRadius, 4), fixed(c.config.proxDistance, 4), fixed(c.config.proxInterval, 4),
                  flag(c.config.proxEnabled));
     }},
    {"GEOF", SimFeature::Core,
     [](const ResponseContext &c) {
         return QStringLiteral("PKVX,RES,GEOF,%1,%2").arg(fixed(c.config.geofRadius, 4), flag(c.config.geofEnabled));
     }},
    {"RR", SimFeature::Core,
     [](const ResponseContext &c) {
         return QStringLiteral("PKVX,RES,RR,%1,%2").arg(fixed(c.config.repDistance, 4), fixed(c.config.repInterval, 4));
     }},
    {"GPSTP", SimFeature::Core,
     [](const ResponseContext &c) {
         return QStringLiteral("PKVX,RES,GPSTP,%1,%2").arg(flag(c.config.gpsTamper), fixed(c.config.supplyCode, 1));
     }},
    {"FREQ", SimFeature::Core,
     [](const ResponseContext &c) {
         return QStringLiteral("PKVX,RES,FREQ,%1,%2,%3").arg(c.config.freq1, c.config.freq2, c.config.aisSart);
     }},
    {"DEVICE", SimFeature::DeviceType,
     [](const ResponseContext &c) { return QStringLiteral("PKVX,RES,DEVICE,%1").arg(fixed(c.config.deviceType, 1)); }},
    {"MCS", SimFeature::Core,
     [](const ResponseContext &c) { return QStringLiteral("PKVX,RES,MCS,%1").arg(c.mapSums); }},
    {"TPG", SimFeature::Core,
     [](const ResponseContext &c) { return QStringLiteral("PKVX,RES,TPG,%1").arg(c.config.trackPage); }},
    {"REF", SimFeature::Core,
     [](const ResponseContext &c) { return QStringLiteral("PKVX,RES,REF,%1").arg(c.config.mapReference); }},
    {"ADM", SimFeature::Core,
     [](const ResponseContext &c) {
         return QStringLiteral("PKVX,RES,ADM,%1,%2").arg(c.config.adminId, c.config.progDate);
     }},
    {"CS", SimFeature::Core,
     [](const ResponseContext &c) { return QStringLiteral("PKVX,RES,CS,%1").arg(flag(c.config.carrierSense)); }},
    {"HFPWR", SimFeature::Core,
     [](const ResponseContext &c) { return QStringLiteral("PKVX,RES,HFPWR,%1").arg(flag(c.config.highPower)); }},
    {"DSC", SimFeature::Core,
     [](const ResponseContext &c) { return QStringLiteral("PKVX,RES,DSC,%1").arg(flag(c.config.dsc)); }},
    {"BTM", SimFeature::Core,
     [](const ResponseContext &c) { return QStringLiteral("PKVX,RES,BTM,%1").arg(flag(c.config.bluetooth)); }},
    {"SATSETUP", SimFeature::Satellite,
     [](const ResponseContext &c) {
         return QStringLiteral("PKVX,RES,SATSETUP,%1,%2")
             .arg(fixed(c.config.satInterval, 4), flag(c.config.satEnabled));
     }},
    {"SATEXPAND", SimFeature::Satellite,
     [](const ResponseContext &c) {
         return QStringLiteral("PKVX,RES,SATEXPAND,%1").arg(fixed(c.config.satMultiplier, 2));
     }},
    {"SATNUMBER", SimFeature::Satellite,
     [](const ResponseContext &c) { return QStringLiteral("PKVX,RES,SATNUMBER,%1").arg(c.config.satNumber); }},
    {"MSG27", SimFeature::Msg27,
     [](const ResponseContext &c) { return QStringLiteral("PKVX,RES,MSG27,%1").arg(flag(c.config.msg27)); }},
    {"MARPIN", SimFeature::MarPin,
     [](const ResponseContext &c) {
         return QStringLiteral("PKVX,RES,MARPIN,%1,%2,%3,%4,%5")
             .arg(flag(c.config.marpinEnabled), fixed(c.config.marpinMoving, 3), fixed(c.config.marpinNonMoving, 3),
                  c.config.marpinAsm1, c.config.marpinAsm2);
     }},
};

// Exact, case-sensitive match, so "mmsi" finds nothing; keywords must arrive upper-case as in the
// table.
const QueryRow *findQuery(const QString &keyword)
{
    for (const QueryRow &row : kQueries) {
        if (keyword == QLatin1String(row.keyword))
            return &row;
    }
    return nullptr;
}

} // namespace

// Cuts first, then pads: atPadded("SEA", 5) gives "SEA@@", and atPadded("ABCDEF", 4) gives "ABCD".
QString atPadded(const QString &text, int width)
{
    QString t = text.left(width);
    while (t.size() < width)
        t += QLatin1Char('@');
    return t;
}

// Does not consult SimOptions, so a keyword that the variant lacks still yields its feature.
std::optional<SimFeature> queryFeature(const QString &keyword)
{
    if (const QueryRow *row = findQuery(keyword))
        return row->feature;
    return std::nullopt;
}

std::optional<QString> queryAnswer(const QString &keyword, const ResponseContext &context, const SimOptions &options)
{
    const QueryRow *row = findQuery(keyword);
    // An unknown keyword and an unsupported feature both give nullopt. queryFeature is the way to
    // tell them apart.
    if (!row || !options.supports(row->feature))
        return std::nullopt;
    return row->format(context);
}
