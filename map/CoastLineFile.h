#pragma once

#include "domain/MapContent.h"

#include <QByteArrayView>
#include <QString>

// The coast line of a region, read from its "<Base>_CoastLine.dat" file:
// one item per line; a line ">" ends the current polyline, every other line
// is a point "longitude TAB latitude". Several ">" in a row start one
// polyline only; a ">" after the last point leaves an empty last polyline,
// which draws nothing. A point before the first ">" starts a polyline of its
// own.
struct TCoastLineLoad
{
    bool ok = false;
    QString error; // names the file and, for a bad line, its number (from 1)
    TCoastLine coastLine;
};

namespace coastline {

// `fileName` only names the file in error texts.
TCoastLineLoad parse(QByteArrayView bytes, const QString &fileName);

// Reads the file at `path`; a file that cannot be read gives the reason.
TCoastLineLoad load(const QString &path);

} // namespace coastline
