/*
 * Decides which map's pages a downloaded track is decoded on, and what the user is told about it.
 * choose parses the reference the device reported. When the reference is empty, cannot be parsed
 * or equals the all-zero text, the chosen region's pages are used with a notice that gives the
 * reason. Otherwise the device's own decoded pages are used, and a notice is added only when the
 * chosen region's pages encode to different words.
 */
#include "track/TrackPages.h"

namespace trackpages {

namespace {

QString regionName(TCountry country)
{
    // The caption is read as Latin-1 with the view's own length, so it needs no terminator.
    const std::string_view caption = region::of(country).choiceCaption;
    return QString::fromLatin1(caption.data(), qsizetype(caption.size()));
}

// "the map of Kuwait", or for a reference of no region of the catalogue
// "a map of no known region (reference ...)".
QString deviceMapName(QStringView reference)
{
    // A reference that matches a catalogue region is named by that region's caption; any other is
    // shown as its raw text.
    if (const std::optional<TCountry> country = region::identifyReference(reference))
        return QStringLiteral("the map of %1").arg(regionName(*country));
    return QStringLiteral("a map of no known region (map reference %1)").arg(reference);
}

} // namespace

TChoice choose(QStringView deviceReference, TCountry chosen, const TMapReference &chosenPages)
{
    const QString chosenName = regionName(chosen);
    const std::optional<TReferenceWords> device = mapref::parseWords(deviceReference);
    // The raw text is compared with the all-zero reference, so only that exact text counts as
    // holding no map.
    const bool allZero = deviceReference == QLatin1String(mapref::AllZero.data(), qsizetype(mapref::AllZero.size()));

    TChoice choice;
    if (!device || allZero) {
        choice.pages = chosenPages;
        // The reasons are checked in order: empty first, then all zeros, and any other failing
        // text is reported as unreadable.
        const QString why =
            deviceReference.isEmpty()
                ? QStringLiteral("The device has not reported its map reference in this connection")
            : allZero
                ? QStringLiteral("The device reports that it holds no map (map reference %1)").arg(deviceReference)
                : QStringLiteral("The device's map reference \"%1\" cannot be read").arg(deviceReference);
        choice.notice =
            why
            + QStringLiteral(", so the track is placed on the pages of the chosen region %1. If the device logged "
                             "it on another map, its positions are wrong.\r\n"
                             "Press \"Read-out Device\" to read the map reference, then press \"Download\" again.")
                  .arg(chosenName);
        return choice;
    }

    choice.pages = mapref::decode(*device);
    // When the chosen pages encode to the same words the device reported, both maps agree and
    // there is no notice.
    if (mapref::encodeWords(chosenPages) == device)
        return choice;
    // Here the points still go on the device's pages, and the notice warns that the map window
    // shows the other region.
    choice.notice = QStringLiteral("The device holds %1, not the map of the chosen region %2.\r\n"
                                   "The track is placed on the pages of the device's map. The map window shows %2, "
                                   "so the track may lie outside it; to see it on its own map, disconnect, choose "
                                   "the device's region and press \"Download\" again.")
                        .arg(deviceMapName(deviceReference), chosenName);
    return choice;
}

} // namespace trackpages
