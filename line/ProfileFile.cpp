/*
 * Turns a profile's bytes into at most one value per key plus a list of problems, each tied to the
 * file and a line. The key table is the one description of the keys: row() indexes it by Key,
 * keyNames() lists its names in messages, and parse() looks keys up in it by name. parse() walks
 * the INI lines once in file order, then looks for required keys never given, then reads Identify
 * from its stored value.
 */
#include "line/ProfileFile.h"

#include "config/IniText.h"
#include "config/UserSettings.h"

namespace profilefile {

namespace {

// Rows stand in Key order because row() and the values array index by the enum's number; moving a
// row without changing the enum would hand back the wrong key.
constexpr std::array<TKeyRow, kKeyCount> kKeys{{
    {Key::Settings, "Settings", true, "the user settings file to write into every device"},
    {Key::Map, "Map", true, "the map file to program into every device"},
    {Key::Update, "Update", false, "the update file (.kvx) every device is brought to"},
    {Key::Identify, "Identify", false,
     "whether each device is restarted into its bootloader first to learn its serial number (-1 yes, 0 no)"},
    {Key::MmsiList, "MmsiList", false, "the list of MMSIs to hand out, one per line"},
}};

// Joins the names in table order, as in "Settings, Map, Update, Identify, MmsiList", for messages
// that list the valid keys.
QString keyNames()
{
    QStringList names;
    for (const TKeyRow &r : kKeys)
        names << QLatin1String(r.name);
    return names.join(QStringLiteral(", "));
}

} // namespace

const std::array<TKeyRow, kKeyCount> &keys()
{
    return kKeys;
}

const TKeyRow &row(Key key)
{
    return kKeys[std::size_t(key)];
}

TProfileText parse(const QByteArray &bytes, const QString &fileName)
{
    TProfileText text;
    const auto problem = [&](int line, const QString &what) { text.problems.append({fileName, line, what}); };
    std::array<bool, kKeyCount> givenEmpty{};
    for (const ini::TLineEntry &e : ini::readLines(bytes)) {
        if (e.entry.section != QLatin1String(kSection)) {
            problem(e.line, QStringLiteral("\"%1\" stands outside the section [%2]: a profile holds its keys (%3) "
                                           "in [%2] and nothing else.")
                                .arg(e.entry.key, QLatin1String(kSection), keyNames()));
            continue;
        }
        const TKeyRow *found = nullptr;
        // The match is exact, so letter case counts: "settings" is an unknown key.
        for (const TKeyRow &r : kKeys)
            if (e.entry.key == QLatin1String(r.name))
                found = &r;
        if (!found) {
            problem(e.line, QStringLiteral("\"%1\" is no key of a profile; the keys are %2 (letter case as shown).")
                                .arg(e.entry.key, keyNames()));
            continue;
        }
        std::optional<TValue> &slot = text.values[std::size_t(found->key)];
        // The first given value stays, and a repeat is reported with the first one's line. An
        // empty first giving fills no slot, so a later non-empty one is taken without a problem.
        if (slot) {
            problem(e.line, QStringLiteral("%1 is given on line %2 already: give it once.")
                                .arg(QLatin1String(found->name))
                                .arg(slot->line));
            continue;
        }
        if (e.entry.value.isEmpty()) {
            // Given empty: not given, but a required key is missed at its line.
            givenEmpty[std::size_t(found->key)] = true;
            if (found->required)
                problem(e.line, QStringLiteral("%1 is empty: name %2.")
                                    .arg(QLatin1String(found->name), QLatin1String(found->meaning)));
            continue;
        }
        slot = TValue{e.entry.value, e.line};
    }
    for (const TKeyRow &r : kKeys) {
        const std::optional<TValue> &v = text.values[std::size_t(r.key)];
        if (r.required && !v && !givenEmpty[std::size_t(r.key)]) {
            problem(0, QStringLiteral("the profile names no %1 (%2): add the line %1=... under [%3].")
                           .arg(QLatin1String(r.name), QLatin1String(r.meaning), QLatin1String(kSection)));
        }
    }
    // identify stays false when the key is absent or its value is no truth value; in the latter
    // case the problem names Identify's own line.
    if (const std::optional<TValue> &identify = text.value(Key::Identify)) {
        const std::optional<bool> truth = usersettings::readTruth(identify->text);
        if (!truth)
            problem(
                identify->line,
                QStringLiteral("Identify is \"%1\", no truth value: write -1 (yes) or 0 (no).").arg(identify->text));
        else
            text.identify = *truth;
    }
    return text;
}

} // namespace profilefile
