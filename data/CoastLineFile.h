#pragma once

#include "data/ShorelineSegments.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The coast-line file the map window reads: a ">" line before every
// polyline, then one "longitude<TAB>latitude" line per point, four
// decimals with ".", CR LF line ends. A file without shorelines is the
// single line ">".
QByteArray coastLineFile(const std::vector<CoastPolyline> &polylines);

// A grid value as text with four decimals: -25 gives "-0.0025".
QByteArray coastNumber(qint32 value);
