/*
 * Parses the korvex-datagen command line into DataGenOptions and builds its usage text. Region
 * names are looked up in the catalogue, ignoring case, and --resolution names come from the
 * shoreline resolution table, so both lists follow those tables. parseDataGenArguments returns at
 * the first fault, with only the error set. The chosen regions are gathered as one flag per
 * country and put out in catalogue order.
 */
#include "data/DataGenOptions.h"

#include <algorithm>

namespace {

// Walks the catalogue in order and returns the first region whose base name or value name equals
// the text, ignoring case. Returns nothing when none does.
std::optional<TCountry> regionNamed(const QString &name)
{
    for (const TRegion &r : region::all()) {
        const auto matches = [&](std::string_view v) {
            return name.compare(QLatin1StringView(v.data(), static_cast<qsizetype>(v.size())), Qt::CaseInsensitive)
                == 0;
        };
        if (matches(r.baseName) || matches(r.valueName))
            return r.country;
    }
    return std::nullopt;
}

// The names --resolution takes, from the resolution table: "crude|...|full"
// for the usage, "\"crude\", ... or \"full\"" for the error message.
QString resolutionNames(bool forUsage)
{
    QStringList names;
    for (const ShorelineResolutionName &entry : ShorelineResolutionNames) {
        const QString name = QString::fromLatin1(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
        names << (forUsage ? name : QLatin1Char('"') + name + QLatin1Char('"'));
    }
    if (forUsage)
        return names.join(QLatin1Char('|'));
    // Three names a, b and c give "a", "b" or "c". takeLast needs the table to have at least one
    // entry.
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

} // namespace

QString dataGenUsage()
{
    return QStringLiteral("Usage: korvex-datagen --out DIR [--resolution %1]\n"
                          "                      [--regions NAME,NAME...] [--jobs N]\n"
                          "Writes the region data files (region map files, coast-line files, logos) and the\n"
                          "window pictures into DIR. Regions are named by base name (e.g. Singapore) or value\n"
                          "name (e.g. cySingapore); without --regions all 37 are written and DIR/.complete\n"
                          "marks the finished folder.\n")
        .arg(resolutionNames(true));
}

DataGenArguments parseDataGenArguments(const QStringList &arguments)
{
    DataGenArguments result;
    DataGenOptions options;
    // Returns a copy of the result with the error set; options stays empty on every failure path.
    const auto fail = [&](const QString &message) {
        result.error = message;
        return result;
    };
    std::vector<bool> chosen(CountryCount, false);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // Help returns at once, but the arguments before it are checked first, so an unknown
        // option ahead of --help still fails.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            result.help = true;
            return result;
        }
        const bool takesValue = arg == QLatin1String("--out") || arg == QLatin1String("--resolution")
                             || arg == QLatin1String("--regions") || arg == QLatin1String("--jobs");
        if (!takesValue)
            return fail(QStringLiteral("unknown argument \"%1\"").arg(arg));
        if (i + 1 >= arguments.size())
            return fail(QStringLiteral("%1 needs a value").arg(arg));
        // Each accepted option takes the next argument as its value. A later --out, --resolution
        // or --jobs overwrites an earlier one.
        const QString value = arguments[++i];
        if (arg == QLatin1String("--out")) {
            if (value.isEmpty())
                return fail(QStringLiteral("--out needs a folder"));
            options.outDir = value;
        } else if (arg == QLatin1String("--resolution")) {
            const auto resolution = shorelineResolutionNamed(value.toStdString());
            if (!resolution)
                return fail(QStringLiteral("--resolution is %1, not \"%2\"").arg(resolutionNames(false), value));
            options.resolution = *resolution;
        } else if (arg == QLatin1String("--regions")) {
            // chosen is never reset, so repeated --regions options add up. Names are split on
            // commas, empty pieces are dropped and spaces around each name are trimmed.
            options.allRegions = false;
            for (const QString &name : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const auto country = regionNamed(name.trimmed());
                if (!country)
                    return fail(QStringLiteral("unknown region \"%1\"").arg(name.trimmed()));
                chosen[*country] = true;
            }
        } else {
            bool ok = false;
            options.jobs = value.toInt(&ok);
            if (!ok || options.jobs < 1 || options.jobs > 64)
                return fail(QStringLiteral("--jobs takes a number from 1 to 64"));
        }
    }
    if (options.outDir.isEmpty())
        return fail(QStringLiteral("--out DIR is required"));
    // Without --regions every country is taken. Otherwise only the flagged countries are taken, in
    // catalogue order, with repeats collapsed.
    for (int c = 0; c < CountryCount; ++c) {
        if (options.allRegions || chosen[static_cast<std::size_t>(c)])
            options.regions.push_back(static_cast<TCountry>(c));
    }
    // Reached when --regions held only commas, such as ",,", because every piece is skipped.
    if (options.regions.empty())
        return fail(QStringLiteral("--regions names no region"));
    result.options = options;
    return result;
}
