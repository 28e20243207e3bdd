#pragma once

#include "track/TTrack.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The track file beside a map file: one line per point, in download order,
// CR LF line ends, four TAB-separated fields:
//
//   2019-03-07T14:05:00Z <TAB> 18.430000 <TAB> -33.905000 <TAB> 0
//   time                       longitude       latitude         tamper
//
// Coordinates are rounded to 7 significant digits and written with exactly
// 6 decimals and "." whatever the locale; tamper is "1" or "0".
namespace trackfile {

// The map file's path without its last three characters (the dot and the
// two-letter extension): "maps/Africa.za" gives "maps/Africa".
QString mapBase(const QString &mapPath);
// mapBase + "_Track.dat"
QString fileName(const QString &mapPath);

// "YYYY-MM-DDTHH:MM:00Z"
QString timeText(const TTrackData &point);
// 7 significant digits, then exactly 6 decimals: 8.123457, 53.123460,
// 103.508300, -0.250000. A value that rounds to zero is "0.000000".
QString coordinateText(double degrees);

// The point with DateTimeStr, LonStr and LatStr as the file would hold them.
TTrackData withFileTexts(TTrackData point);

// The whole file.
QByteArray encode(const QList<TTrackData> &points);

// Creates or replaces the file; an empty list writes an empty file. The
// error text on failure.
std::optional<QString> write(const QString &path, const QList<TTrackData> &points);

struct Content
{
    bool opened = false;
    QList<TTrackData> points; // on an error: the lines before it
    // A malformed line: file name, line number and what did not convert.
    std::optional<QString> error;

    // TrackLoaded: the file was read without error and held a point.
    bool loaded() const { return opened && !error && !points.isEmpty(); }
};

// One line (without its line end). Fields: time up to the first TAB,
// longitude up to the second, latitude up to the third, tamper up to a CR
// or the end. Year, month, day, hour, minute and second come from fixed
// places of the time field (characters 1-4, 6-7, 9-10, 12-13, 15-16,
// 18-19); tamper is set unless the field is exactly "0". The three texts
// are kept verbatim. Nothing, with `what` describing the fault, when a
// number does not convert.
std::optional<TTrackData> parseLine(QStringView line, QString *what = nullptr);

// The whole file's bytes; `name` is used in the error text.
Content parse(const QByteArray &bytes, const QString &name);

// Reads the file; a file that cannot be opened gives opened == false.
Content read(const QString &path);

} // namespace trackfile
