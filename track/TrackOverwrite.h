#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A track file that holds a track is not replaced without asking: a
// download or "Save Map" under the name of a map whose track was
// downloaded earlier would lose that track. The windows ask with these
// texts; No keeps the file as it is.
namespace trackoverwrite {

// The number of lines (points) of a track file that holds anything, or
// nothing when the file is missing or empty. A file that cannot be read
// but is not empty counts as holding a track of unknown size (-1).
std::optional<qsizetype> heldLines(const QString &trackFile);

// heldLines(), but nothing also when the file holds exactly `replacement`
// already: writing it would lose nothing.
std::optional<qsizetype> linesReplacedBy(const QString &trackFile, const QByteArray &replacement);

// What would replace the track.
enum class Replacement {
    Download,   // the track of the device ("Download")
    EmptyTrack, // "Save Map" of a map without a track shown
    ShownTrack, // "Save Map" of a map whose track is shown
};

// The question, Yes or No. `held`: heldLines() of the file; `shownPoints`:
// the points of the shown track (ShownTrack only).
QString question(const QString &trackFile, qsizetype held, Replacement replacement, qsizetype shownPoints = 0);

inline constexpr char kDownloadCaption[] = "GPS-Track";

} // namespace trackoverwrite
