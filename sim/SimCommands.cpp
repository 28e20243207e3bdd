/*
 * Validates and applies configuration commands from one table. Each row pairs a keyword with the
 * variant feature it needs, the acknowledgement it earns and a handler lambda. applyConfigCommand
 * looks up the keyword and checks the feature against the options. It then runs the handler on a
 * copy of the configuration and writes the copy back only when the handler succeeds, so a command
 * that fails half-way leaves nothing behind. The small parsers at the top are shared by the
 * handlers, and normalisedKey turns eight key words into the stored key text.
 */
#include "sim/SimCommands.h"

#include <QRegularExpression>

#include <functional>

namespace {

// Whole number of 1 to `maxDigits` decimal digits within [min, max].
bool number(const QString &text, int maxDigits, int min, int max, int &out)
{
    // The digit cap also keeps toInt within int range: nine digits reach at most 999999999.
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    // Only ASCII digits pass, so signs, spaces and hex digits are refused; "007" is read as 7.
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const int v = text.toInt();
    if (v < min || v > max)
        return false;
    out = v;
    return true;
}

bool flag(const QString &text, int &out)
{
    return number(text, 1, 0, 1, out);
}

bool channel(const QString &text, QString &out)
{
    int unused = 0;
    // Exactly four digits, kept as text so that leading zeros survive: "0042" stays "0042".
    if (text.size() != 4 || !number(text, 4, 0, 9999, unused))
        return false;
    out = text;
    return true;
}

// Texts the device stores must not break its own answers.
bool storable(const QString &text, int maxLength)
{
    if (text.size() > maxLength)
        return false;
    for (QChar c : text) {
        // Control characters, '*' and '$' are refused because a stored text is echoed inside the
        // device's own sentences, where these characters would cut the sentence or spoil its
        // checksum.
        if (c < QLatin1Char(' ') || c == QLatin1Char('*') || c == QLatin1Char('$'))
            return false;
    }
    return true;
}

using Handler = std::function<bool(const ConfigCommand &, SimConfig &)>;

// One table row. findCommand matches the keyword exactly.
struct CommandRow
{
    const char *keyword;
    SimFeature feature;
    SimAck ack;
    Handler apply; // works on a copy; the copy is kept only on success
};

// Every configuration command, its parameters and where they are kept.
const CommandRow kCommands[] = {
    {"SSD", SimFeature::Core, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) {
         // Fields beyond the sixth are accepted and ignored. The name may be 40 characters on
         // input, but only its first 20 are kept, and only the first 7 of the call sign.
         const QStringList &p = c.params; // call sign, name, A, B, C, D[, DTE, source]
         if (p.size() < 6 || !storable(p[0], 20) || !storable(p[1], 40))
             return false;
         // Each dimension is read up to 9999 and then clamped, so 600 for A becomes 511 and 80 for
         // C becomes 63.
         int a = 0, b = 0, cc = 0, d = 0;
         if (!number(p[2], 4, 0, 9999, a) || !number(p[3], 4, 0, 9999, b) || !number(p[4], 4, 0, 9999, cc)
             || !number(p[5], 4, 0, 9999, d))
             return false;
         s.callSign = p[0].left(7);
         s.shipName = p[1].left(20);
         // AIS limits of the dimension fields.
         s.dimA = qMin(a, 511);
         s.dimB = qMin(b, 511);
         s.dimC = qMin(cc, 63);
         s.dimD = qMin(d, 63);
         return true;
     }},
    {"VSD", SimFeature::Core, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) {
         const QStringList &p = c.params; // type, draught, persons, destination, ...
         // Only the type and the destination are kept, and fields 1 and 2 are not checked.
         // s.shipType is written before the destination is checked, which leaves the live
         // configuration alone because the handler works on a copy.
         if (p.size() < 4 || !number(p[0], 3, 0, 255, s.shipType) || !storable(p[3], 40))
             return false;
         s.destination = p[3].left(20);
         return true;
     }},
    {"TAMPER", SimFeature::Core, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) {
         const QStringList &p = c.params; // 8 key words, mode letter, turn-off flag
         // Exactly ten fields: the eight key words, the mode letter and the flag.
         if (p.size() != 10)
             return false;
         // normalisedKey upper-cases the hex digits, so "0xab12" is stored as "0xAB12".
         const auto key = normalisedKey(p.mid(0, 8));
         const QString mode = p[8];
         if (!key
             || !(mode == QLatin1String("L") || mode == QLatin1String("A") || mode == QLatin1String("M")
                  || mode == QLatin1String("0")))
             return false;
         if (!flag(p[9], s.bracketTurnOff))
             return false;
         s.tamperKey = *key;
         s.tamperMode = mode;
         return true;
     }},
    {"SECURE", SimFeature::Core, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) {
         const QStringList &p = c.params; // 8 key words, enable flag, mode flag
         if (p.size() != 10)
             return false;
         const auto key = normalisedKey(p.mid(0, 8));
         if (!key || !flag(p[8], s.secureEnabled) || !flag(p[9], s.encryptionMode))
             return false;
         s.stanagKey = *key;
         return true;
     }},
    {"PROX", SimFeature::Core, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) {
         const QStringList &p = c.params;
         // Handlers like this one write straight into the copy, field by field. A failure half-way
         // leaves partial values only in the copy, which applyConfigCommand then discards.
         return p.size() == 4 && number(p[0], 4, 0, 9999, s.proxRadius) && number(p[1], 4, 0, 9999, s.proxDistance)
             && number(p[2], 4, 0, 9999, s.proxInterval) && flag(p[3], s.proxEnabled);
     }},
    {"GEOF", SimFeature::Core, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) {
         const QStringList &p = c.params;
         return p.size() == 2 && number(p[0], 4, 0, 9999, s.geofRadius) && flag(p[1], s.geofEnabled);
     }},
    {"RR", SimFeature::Core, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) {
         const QStringList &p = c.params;
         return p.size() == 2 && number(p[0], 4, 0, 9999, s.repDistance) && number(p[1], 4, 0, 9999, s.repInterval);
     }},
    {"GPSTP", SimFeature::Core, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) {
         const QStringList &p = c.params;
         // The supply code takes one digit from 0 to 3.
         return p.size() == 2 && flag(p[0], s.gpsTamper) && number(p[1], 1, 0, 3, s.supplyCode);
     }},
    {"FREQ", SimFeature::Core, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) {
         const QStringList &p = c.params;
         // The alert mode is set before the channels are checked, but a bad channel still refuses
         // the whole command.
         if (p.size() != 3 || !(p[2] == QLatin1String("A") || p[2] == QLatin1String("P")))
             return false;
         s.aisSart = p[2];
         return channel(p[0], s.freq1) && channel(p[1], s.freq2);
     }},
    {"DEVICE", SimFeature::DeviceType, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) {
         return c.params.size() == 1 && number(c.params[0], 1, 0, 5, s.deviceType);
     }},
    // The map version is the device's own sums; writing it back is
    // acknowledged and changes nothing.
    {"MCS", SimFeature::Core, SimAck::Plain, [](const ConfigCommand &c, SimConfig &) { return storable(c.rest, 60); }},
    {"TPG", SimFeature::Core, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) {
         // Exactly seven characters of the raw text, commas included, for example "0,00000".
         if (c.rest.size() != 7 || !storable(c.rest, 7))
             return false;
         s.trackPage = c.rest;
         return true;
     }},
    {"REF", SimFeature::Core, SimAck::Map,
     [](const ConfigCommand &c, SimConfig &s) {
         // Twelve words of four hex digits each. They are stored comma-joined in upper case, and
         // this command earns the map acknowledgement.
         static const QRegularExpression word(QStringLiteral("^[0-9A-Fa-f]{4}$"));
         if (c.params.size() != 12)
             return false;
         for (const QString &w : c.params) {
             if (!word.match(w).hasMatch())
                 return false;
         }
         s.mapReference = c.params.join(QLatin1Char(',')).toUpper();
         return true;
     }},
    {"IMO", SimFeature::Identity, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) {
         const QStringList &p = c.params;
         // The group id comes first, then the MMSI; each may have up to nine digits.
         return p.size() == 2 && number(p[0], 9, 0, 999999999, s.groupId) && number(p[1], 9, 0, 999999999, s.mmsi);
     }},
    {"OTMMSI", SimFeature::Identity, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) {
         return c.params.size() == 1 && number(c.params[0], 9, 0, 999999999, s.mmsi);
     }},
    {"ADM", SimFeature::Core, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) {
         // Splits at the first comma only, so the date part may itself contain commas.
         const qsizetype comma = c.rest.indexOf(QLatin1Char(','));
         if (comma < 0)
             return false;
         const QString id = c.rest.left(comma);
         const QString date = c.rest.mid(comma + 1);
         if (!storable(id, 40) || !storable(date, 40) || id.contains(QLatin1Char(',')))
             return false;
         s.adminId = id;
         s.progDate = date;
         return true;
     }},
    {"CS", SimFeature::Core, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) { return c.params.size() == 1 && flag(c.params[0], s.carrierSense); }},
    {"HFPWR", SimFeature::Core, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) { return c.params.size() == 1 && flag(c.params[0], s.highPower); }},
    {"DSC", SimFeature::Core, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) { return c.params.size() == 1 && flag(c.params[0], s.dsc); }},
    {"BTM", SimFeature::Core, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) { return c.params.size() == 1 && flag(c.params[0], s.bluetooth); }},
    {"SATSETUP", SimFeature::Satellite, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) {
         const QStringList &p = c.params; // interval, enable[, e-mail]
         // Two or three fields; without the third, the stored e-mail stays as it was.
         if (p.size() < 2 || p.size() > 3 || !number(p[0], 4, 0, 9999, s.satInterval) || !flag(p[1], s.satEnabled))
             return false;
         if (p.size() == 3) {
             if (!storable(p[2], 60))
                 return false;
             s.satEmail = p[2];
         }
         return true;
     }},
    {"SATNUMBER", SimFeature::Satellite, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) {
         // An optional '+' followed by up to 30 digits. The empty text also matches and clears the
         // number.
         static const QRegularExpression digits(QStringLiteral("^\\+?[0-9]{0,30}$"));
         if (!digits.match(c.rest).hasMatch())
             return false;
         s.satNumber = c.rest;
         return true;
     }},
    {"SATEXPAND", SimFeature::Satellite, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) {
         // Two digits at most, from 1 to 72.
         return c.params.size() == 1 && number(c.params[0], 2, 1, 72, s.satMultiplier);
     }},
    {"MSG27", SimFeature::Msg27, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) { return c.params.size() == 1 && flag(c.params[0], s.msg27); }},
    {"MARPIN", SimFeature::MarPin, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) {
         const QStringList &p = c.params; // enable, moving min, non-moving min, ASM channel 1, 2
         return p.size() == 5 && flag(p[0], s.marpinEnabled) && number(p[1], 3, 0, 999, s.marpinMoving)
             && number(p[2], 3, 0, 999, s.marpinNonMoving) && channel(p[3], s.marpinAsm1)
             && channel(p[4], s.marpinAsm2);
     }},
    {"MMSI", SimFeature::Core, SimAck::Plain,
     [](const ConfigCommand &c, SimConfig &s) {
         // This command writes unitId.
         return c.params.size() == 1 && number(c.params[0], 9, 0, 999999999, s.unitId);
     }},
};

// Linear scan with an exact, case-sensitive comparison, so "ssd" finds nothing.
const CommandRow *findCommand(const QString &keyword)
{
    for (const CommandRow &row : kCommands) {
        if (keyword == QLatin1String(row.keyword))
            return &row;
    }
    return nullptr;
}

} // namespace

std::optional<QString> normalisedKey(const QStringList &words)
{
    // Each word needs a "0x" or "0X" prefix and exactly four hex digits. The prefix is rewritten
    // as "0x" and the digits are upper-cased, so "0Xab12" becomes "0xAB12".
    static const QRegularExpression word(QStringLiteral("^0[xX]([0-9A-Fa-f]{4})$"));
    // Any word count other than eight is refused.
    if (words.size() != 8)
        return std::nullopt;
    QStringList out;
    for (const QString &w : words) {
        const auto m = word.match(w);
        if (!m.hasMatch())
            return std::nullopt;
        out.append(QStringLiteral("0x") + m.captured(1).toUpper());
    }
    return out.join(QLatin1Char(','));
}

bool isConfigCommand(const QString &keyword)
{
    return findCommand(keyword) != nullptr;
}

std::optional<SimAck> applyConfigCommand(const ConfigCommand &command, SimConfig &config, const SimOptions &options)
{
    const CommandRow *row = findCommand(command.keyword);
    // An unsupported feature gives the same empty result as an unknown keyword; isConfigCommand
    // tells the two apart.
    if (!row || !options.supports(row->feature))
        return std::nullopt;
    // Working on a copy makes each command all-or-nothing.
    SimConfig changed = config;
    if (!row->apply(command, changed))
        return std::nullopt;
    config = changed;
    return row->ack;
}
