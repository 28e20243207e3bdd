/*
 * Turns the simulator's command line into a SimOptions. Each value is checked as it is read, and
 * the first bad one stops parsing with a message in *error. QCommandLineParser does the splitting.
 * Variant names come from kVariants, which maps each name to a pointer-to-member flag and the
 * value it sets, so simVariantNames, the help text and the variant loop all read one list. Options
 * not given keep the defaults of SimOptions' member initialisers, and SimOptions::supports later
 * turns the variant flags into answers about each SimFeature.
 */
#include "sim/SimOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

// One --variant name. Applying it writes `value` into the SimOptions member that `flag` points at.
struct VariantName
{
    const char *name;
    bool SimOptions::*flag;
    bool value;
};

// Each variant switches one function off (or the identity lock on).
constexpr VariantName kVariants[] = {
    {"no-satellite", &SimOptions::satellite, false},        {"no-marpin", &SimOptions::marpin, false},
    {"no-device", &SimOptions::deviceType, false},          {"no-msg27", &SimOptions::msg27, false},
    {"locked-identity", &SimOptions::lockedIdentity, true}, {"ignore-hist", &SimOptions::ignoreHist, true},
};

// Accepts only a number in [0, 1]; "0.25" passes, "1.5" and "abc" fail. The negated range test
// also rejects NaN, because every comparison with NaN is false. `out` is left untouched on
// failure.
bool parseProbability(const QString &text, double &out)
{
    bool ok = false;
    const double p = text.toDouble(&ok);
    if (!ok || !(p >= 0.0 && p <= 1.0))
        return false;
    out = p;
    return true;
}

// Nine digits, as the device keeps a unit ID or an MMSI.
std::optional<int> nineDigits(const QString &text)
{
    // Static, so the pattern is compiled once. The anchors demand that the whole text be exactly
    // nine ASCII digits, so signs, spaces and "12345678" are refused. Nine digits always fit in an
    // int, since the largest is 999999999.
    static const QRegularExpression re(QStringLiteral("^[0-9]{9}$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

// Inclusive base-10 range check. `out` is written only when the text parses and lies within [min,
// max].
bool parseInt(const QString &text, int min, int max, int &out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min || v > max)
        return false;
    out = v;
    return true;
}

} // namespace

// Core is always available. The two flags named for a restriction are inverted, so locked-identity
// removes Identity and ignore-hist removes History. The final return false is reached only for a
// value outside the listed enumerators.
bool SimOptions::supports(SimFeature f) const
{
    switch (f) {
    case SimFeature::Core:
        return true;
    case SimFeature::Satellite:
        return satellite;
    case SimFeature::MarPin:
        return marpin;
    case SimFeature::DeviceType:
        return deviceType;
    case SimFeature::Msg27:
        return msg27;
    case SimFeature::Identity:
        return !lockedIdentity;
    case SimFeature::History:
        return !ignoreHist;
    }
    return false;
}

// "full" heads the list although it has no table entry: parseSimOptions skips it, leaving every
// flag at its default.
QStringList simVariantNames()
{
    QStringList names{QStringLiteral("full")};
    for (const VariantName &v : kVariants)
        names.append(QLatin1String(v.name));
    return names;
}

// Every failure returns nullopt: a parse error, --help, or a bad value. `error` is written on each
// of these paths, so it must not be null; `helpRequested` may be null.
std::optional<SimOptions> parseSimOptions(const QStringList &arguments, QString *error, bool *helpRequested)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Simulated Korvex device on a pseudo-terminal."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Port name in the virtual ports folder."),
                                  QStringLiteral("NAME"), QStringLiteral("KORVEX-SIM"));
    const QCommandLineOption variant(
        QStringLiteral("variant"),
        QStringLiteral("Device variant(s), comma separated: %1.").arg(simVariantNames().join(QStringLiteral(", "))),
        QStringLiteral("LIST"));
    const QCommandLineOption gprmc(QStringLiteral("gprmc"), QStringLiteral("Send a GPRMC fix report every SECONDS."),
                                   QStringLiteral("SECONDS"));
    const QCommandLineOption latency(QStringLiteral("latency"), QStringLiteral("Answer delay in milliseconds."),
                                     QStringLiteral("MS"));
    const QCommandLineOption lineRate(QStringLiteral("line-rate"),
                                      QStringLiteral("Pace sent bytes at BAUD (default 19200; 0 = no pacing)."),
                                      QStringLiteral("BAUD"));
    const QCommandLineOption drop(QStringLiteral("drop"), QStringLiteral("Probability that an answer is lost."),
                                  QStringLiteral("P"));
    const QCommandLineOption corrupt(QStringLiteral("corrupt"),
                                     QStringLiteral("Probability that an answer is corrupted or a block repeated."),
                                     QStringLiteral("P"));
    const QCommandLineOption silent(QStringLiteral("silent"),
                                    QStringLiteral("Never answer these commands: keywords, comma separated (MCS,SSD); "
                                                   "VERB:KEYWORD for one verb only (SET:IMO)."),
                                    QStringLiteral("KEYWORDS"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the fault generator."),
                                  QStringLiteral("N"));
    const QCommandLineOption state(
        QStringLiteral("state"), QStringLiteral("Keep the device's state in this JSON file."), QStringLiteral("FILE"));
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("Print every sentence received and sent with a time stamp."));
    const QCommandLineOption imageSize(
        QStringLiteral("image-size"),
        QStringLiteral("Firmware image bytes after IV and header; the update ends when they are in."),
        QStringLiteral("BYTES"));
    const QCommandLineOption updateVersion(QStringLiteral("update-version"),
                                           QStringLiteral("Software version reported after an update."),
                                           QStringLiteral("VERSION"));
    const QCommandLineOption delay(
        QStringLiteral("delay"),
        QStringLiteral("Answer these commands late: KEYWORD=MS, comma separated (SATNUMBER=150); VERB:KEYWORD for one "
                       "verb only (SET:SATNUMBER=150)."),
        QStringLiteral("LIST"));
    const QCommandLineOption bootFault(
        QStringLiteral("boot-fault"),
        QStringLiteral("The bootloader fails after N accepted blocks: restart:N says \"Restarting\" and restarts the "
                       "old firmware, silent:N stops answering."),
        QStringLiteral("KIND:N"));
    const QCommandLineOption unitId(QStringLiteral("unit-id"),
                                    QStringLiteral("Unit ID of a new device, nine digits (default 970210001)."),
                                    QStringLiteral("DIGITS"));
    const QCommandLineOption mmsi(QStringLiteral("mmsi"),
                                  QStringLiteral("MMSI of a new device, nine digits (default 887210001)."),
                                  QStringLiteral("DIGITS"));
    const QCommandLineOption serial(
        QStringLiteral("serial"),
        QStringLiteral("Serial number of a new device, nine letters or digits (default 210000123)."),
        QStringLiteral("TEXT"));
    const QCommandLineOption swVersion(
        QStringLiteral("sw-version"),
        QStringLiteral("Software version of a new device, up to nine letters, digits and dots (default 4.07)."),
        QStringLiteral("VERSION"));
    p.addOptions({help, name,  variant, gprmc,     latency,       lineRate,  drop,   corrupt, silent, delay,
                  seed, state, log,     imageSize, updateVersion, bootFault, unitId, mmsi,    serial, swVersion});

    // Reset first, so a reused flag never stays true after a plain error.
    if (helpRequested)
        *helpRequested = false;
    QStringList args = arguments;
    // QCommandLineParser::parse takes the first element as the program name, and callers pass the
    // arguments without it, so a name is put in front.
    args.prepend(QStringLiteral("korvex-sim"));
    if (!p.parse(args)) {
        *error = p.errorText();
        return std::nullopt;
    }
    if (p.isSet(help)) {
        if (helpRequested)
            *helpRequested = true;
        *error = p.helpText();
        return std::nullopt;
    }
    // No option takes positional arguments, so any leftover word is an error: "foo" reports
    // "Unexpected argument: foo".
    if (!p.positionalArguments().isEmpty()) {
        *error = QStringLiteral("Unexpected argument: %1").arg(p.positionalArguments().constFirst());
        return std::nullopt;
    }

    SimOptions o;
    o.name = p.value(name);
    // The name must be a single plain path component. An empty name, one containing '/', or one
    // starting with '.' is refused; the last rule also covers "." and "..".
    if (o.name.isEmpty() || o.name.contains(QLatin1Char('/')) || o.name.startsWith(QLatin1Char('.'))) {
        *error = QStringLiteral("Invalid port name: %1").arg(o.name);
        return std::nullopt;
    }
    // Variants combine, so "no-msg27,locked-identity" applies both. Empty pieces from stray commas
    // are skipped, and "full" changes nothing, so "full,no-msg27" acts like "no-msg27".
    for (const QString &v : p.value(variant).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString t = v.trimmed();
        if (t == QLatin1String("full"))
            continue;
        bool found = false;
        for (const VariantName &vn : kVariants) {
            if (t == QLatin1String(vn.name)) {
                o.*vn.flag = vn.value;
                found = true;
            }
        }
        if (!found) {
            *error =
                QStringLiteral("Unknown variant: %1 (known: %2)").arg(t, simVariantNames().join(QStringLiteral(", ")));
            return std::nullopt;
        }
    }
    // Options taking a bounded whole number share one check. Each row names the option, the field
    // it fills and its inclusive range. An option that is not given keeps its default, such as
    // lineRate 19200.
    const struct
    {
        const QCommandLineOption *option;
        int *target;
        int min;
        int max;
    } ints[] = {
        {&gprmc, &o.gprmcSeconds, 0, 86400},
        {&latency, &o.latencyMs, 0, 60000},
        {&lineRate, &o.lineRate, 0, 4000000},
    };
    for (const auto &i : ints) {
        // The message uses the option's first name, for example "--latency needs a whole number
        // from 0 to 60000".
        if (p.isSet(*i.option) && !parseInt(p.value(*i.option), i.min, i.max, *i.target)) {
            *error = QStringLiteral("--%1 needs a whole number from %2 to %3")
                         .arg(i.option->names().constFirst())
                         .arg(i.min)
                         .arg(i.max);
            return std::nullopt;
        }
    }
    // One message serves both options. The || stops at the first failure, so a bad --drop means
    // --corrupt is never read.
    if ((p.isSet(drop) && !parseProbability(p.value(drop), o.dropProbability))
        || (p.isSet(corrupt) && !parseProbability(p.value(corrupt), o.corruptProbability))) {
        *error = QStringLiteral("--drop and --corrupt need a probability from 0 to 1");
        return std::nullopt;
    }
    // Keywords are stored upper-case with ':' turned into ','. So "set:imo" becomes "SET,IMO" and
    // "mcs" becomes "MCS", the forms the header shows for `silent`.
    for (const QString &k : p.value(silent).split(QLatin1Char(','), Qt::SkipEmptyParts))
        o.silent.append(k.trimmed().toUpper().replace(QLatin1Char(':'), QLatin1Char(',')));
    // After trimming, each entry must split on '=' into exactly two parts. "SET:SATNUMBER=150"
    // gives the key "SET,SATNUMBER" with 150 ms. "SATNUMBER", "=5", "A=1=2" and delays above 60000
    // are refused.
    for (const QString &d : p.value(delay).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = d.trimmed().split(QLatin1Char('='));
        int ms = 0;
        if (parts.size() != 2 || parts.at(0).isEmpty() || !parseInt(parts.at(1), 0, 60000, ms)) {
            *error = QStringLiteral("--delay needs KEYWORD=MS entries with MS from 0 to 60000: %1").arg(d);
            return std::nullopt;
        }
        o.delayed.append({parts.at(0).trimmed().toUpper().replace(QLatin1Char(':'), QLatin1Char(',')), ms});
    }
    if (p.isSet(seed)) {
        bool ok = false;
        // Any value accepted by toULongLong is used as the seed. Without --seed, the default of 1
        // stays.
        o.seed = p.value(seed).toULongLong(&ok);
        if (!ok) {
            *error = QStringLiteral("--seed needs a whole number");
            return std::nullopt;
        }
    }
    // Unit ID and MMSI share one check, each pair naming the option and the member it fills. An
    // absent option leaves its member unset, so setsIdentity() reports only what was given.
    for (const auto &[option, target] :
         {std::pair{&unitId, &SimOptions::unitId}, std::pair{&mmsi, &SimOptions::mmsi}}) {
        if (!p.isSet(*option))
            continue;
        const std::optional<int> digits = nineDigits(p.value(*option));
        if (!digits) {
            *error = QStringLiteral("--%1 needs nine digits (such as 211000001): %2")
                         .arg(option->names().constFirst(), p.value(*option));
            return std::nullopt;
        }
        o.*target = *digits;
    }
    if (p.isSet(serial)) {
        // Exactly nine ASCII letters or digits. Because the pattern admits only ASCII, the
        // toLatin1 below loses nothing.
        static const QRegularExpression re(QStringLiteral("^[0-9A-Za-z]{9}$"));
        if (!re.match(p.value(serial)).hasMatch()) {
            *error =
                QStringLiteral("--serial needs nine letters or digits (such as 210000124): %1").arg(p.value(serial));
            return std::nullopt;
        }
        o.serialNumber = p.value(serial).toLatin1();
    }
    if (p.isSet(swVersion)) {
        // One to nine characters from letters, digits and '.', so "4.07" and "4" pass but
        // "4.07-beta" does not.
        static const QRegularExpression re(QStringLiteral("^[0-9A-Za-z.]{1,9}$"));
        if (!re.match(p.value(swVersion)).hasMatch()) {
            *error = QStringLiteral("--sw-version needs one to nine letters, digits and dots (such as 4.07): %1")
                         .arg(p.value(swVersion));
            return std::nullopt;
        }
        o.softwareVersion = p.value(swVersion);
    }
    // Neither of these is checked. An empty path means no state file, and --log is a bare switch.
    o.stateFile = p.value(state);
    o.log = p.isSet(log);
    if (p.isSet(imageSize)) {
        bool ok = false;
        // A negative count is refused. Leaving the option out keeps -1, which the header defines
        // as unknown size.
        o.imageSize = p.value(imageSize).toLongLong(&ok);
        if (!ok || o.imageSize < 0) {
            *error = QStringLiteral("--image-size needs a whole number of bytes");
            return std::nullopt;
        }
    }
    o.updateVersion = p.value(updateVersion);
    if (p.isSet(bootFault)) {
        // Exactly one ':' is allowed. "restart:5" fails with a restart after 5 accepted blocks.
        // "restart" alone, "crash:3" and "silent:x" are refused.
        const QStringList parts = p.value(bootFault).split(QLatin1Char(':'));
        const QString kind = parts.value(0).trimmed();
        int after = 0;
        if (parts.size() != 2 || (kind != QLatin1String("restart") && kind != QLatin1String("silent"))
            || !parseInt(parts.at(1).trimmed(), 0, 1000000, after)) {
            *error = QStringLiteral("--boot-fault needs restart:N or silent:N with N a number of blocks: %1")
                         .arg(p.value(bootFault));
            return std::nullopt;
        }
        // kind is known here to be one of the two words, so anything other than "restart" is
        // Silent.
        o.bootFault = kind == QLatin1String("restart") ? SimOptions::BootFault::Restart : SimOptions::BootFault::Silent;
        o.bootFaultAfterBlocks = after;
    }
    return o;
}
