#include "map/CoastLineFile.h"

#include "map/MapTextFields.h"

#include <QFile>

namespace coastline {

TCoastLineLoad parse(QByteArrayView bytes, const QString &fileName)
{
    TCoastLineLoad result;
    TCoastLine &coast = result.coastLine;
    TSegment *current = nullptr;
    bool pointSeen = false; // since the current polyline was started

    maptext::LineReader lines(bytes);
    std::string_view line;
    while (lines.next(line)) {
        if (maptext::lineContent(line) == ">") {
            if (pointSeen || !current) {
                coast.append(TSegment{});
                current = &coast.last();
                pointSeen = false;
            }
            continue;
        }
        TKoord point;
        if (!maptext::readPoint(line, point.Lon, point.Lat)) {
            result.error = maptext::lineError(fileName, lines.lineNumber(),
                                              maptext::quoted(maptext::lineContent(line))
                                                  + QStringLiteral(" is not a point (longitude TAB latitude)"));
            result.coastLine.clear();
            return result;
        }
        if (!current) {
            coast.append(TSegment{});
            current = &coast.last();
        }
        current->Curve.append(point);
        pointSeen = true;
    }
    result.ok = true;
    return result;
}

TCoastLineLoad load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TCoastLineLoad result;
        result.error = maptext::cannotOpen(path, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        TCoastLineLoad result;
        result.error = maptext::cannotOpen(path, file.errorString());
        return result;
    }
    return parse(bytes, path);
}

} // namespace coastline
