/*
 * Plans and writes "Save Map". plan first refuses when no region map file has been read or when
 * the name's extension is another region's. It then prepares the track bytes, the question about a
 * track file that would be overwritten, and the list of other existing files. write passes a
 * refusal on as a failed save without touching any file. Otherwise it writes the region's map file
 * with the document's content, and on success makes the saved path the document's map.
 */
#include "map/MapSavePlan.h"

#include "map/MapDocument.h"
#include "track/TrackFile.h"
#include "track/TrackOverwrite.h"

#include <QDir>
#include <QFileInfo>

namespace mapsave {

namespace {

QString latin(std::string_view text)
{
    // Each byte of the region's text becomes one character.
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Why `path` cannot hold a map of `country`: its extension is that of
// another region's maps. Empty when it can.
QString extensionRefusal(const QString &path, TCountry country)
{
    // The suffix after the last dot: "a.b.map" gives "map". The comparison ignores case, so ".MAP"
    // matches too.
    const QString extension = QFileInfo(path).suffix();
    const TRegion &own = region::of(country);
    if (extension.compare(latin(own.mapExtension), Qt::CaseInsensitive) == 0)
        return {};
    // The region's own extension has returned already, so a match here belongs to another region.
    for (const TRegion &other : region::all()) {
        if (extension.compare(latin(other.mapExtension), Qt::CaseInsensitive) != 0)
            continue;
        return QStringLiteral("\"%1\" is the name of a map of %2 (extension \".%3\"): a map of %4 saved under it "
                              "could not be opened again. Nothing was saved. Please save the map with the "
                              "extension \".%5\".")
            .arg(QFileInfo(path).fileName(), latin(other.choiceCaption), extension, latin(own.choiceCaption),
                 latin(own.mapExtension));
    }
    // An extension that no region uses is accepted.
    return {};
}

} // namespace

TMapSavePlan plan(const MapDocument &document, const QString &path)
{
    TMapSavePlan plan;
    plan.path = path;
    // Whether the list files are written, and so whether they can be among those replaced.
    plan.listsDrawn = document.MapDrawn;
    const std::optional<TCountry> country = document.region().country();
    if (!country) {
        plan.refusal =
            QStringLiteral("The region map file has not been read; there is nothing to save as \"%1\".").arg(path);
        return plan;
    }
    plan.refusal = extensionRefusal(path, *country);
    if (!plan.refusal.isEmpty())
        return plan;

    // The track shown stays with the map: a downloaded track is not lost by
    // saving its map. A track file that holds another track has a question
    // of its own.
    if (document.TrackLoaded)
        plan.track = trackfile::encode(document.track.Path);
    const QString trackFile = mapfiles::fileNames(path).track;
    // When this yields a count, the existing track file holds lines the save would replace, and
    // that count goes into the question.
    const std::optional<qsizetype> trackHeld = trackoverwrite::linesReplacedBy(trackFile, plan.track);
    if (trackHeld) {
        using trackoverwrite::Replacement;
        plan.trackQuestion = trackoverwrite::question(
            trackFile, *trackHeld, document.TrackLoaded ? Replacement::ShownTrack : Replacement::EmptyTrack,
            document.track.Path.size());
    }

    plan.replaced = mapfiles::existingFiles(path, plan.listsDrawn);
    // The track file has a question of its own, so it is not named again among the files replaced.
    if (trackHeld)
        plan.replaced.removeAll(trackFile);
    if (!plan.replaced.isEmpty()) {
        QStringList names;
        for (const QString &file : std::as_const(plan.replaced))
            names.append(QFileInfo(file).fileName());
        // The folder is shown with the platform's separators, and each file name goes on a line of
        // its own.
        plan.replaceQuestion = QStringLiteral("These files exist already in \"%1\":\n%2\nDo you want to replace them?")
                                   .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), names.join(u'\n'));
    }
    return plan;
}

mapfiles::TMapSave write(MapDocument &document, const TMapSavePlan &plan, bool replaceTrack)
{
    if (!plan.refusal.isEmpty()) {
        mapfiles::TMapSave refused;
        refused.failedPath = plan.path;
        refused.error = plan.refusal;
        return refused;
    }
    std::optional<QByteArray> track;
    // Without replaceTrack, no track bytes are passed, so the track file is left as it is. With
    // it, even empty bytes are written.
    if (replaceTrack)
        track = plan.track;
    // Confirmed, because the window has already asked the plan's questions.
    const mapfiles::TMapSave saved = mapfiles::save(plan.path, document.region().file().MapFile, document.content,
                                                    plan.listsDrawn, mapfiles::TOverwrite::Confirmed, track);
    if (saved.ok)
        document.mapSaved(plan.path);
    return saved;
}

} // namespace mapsave
