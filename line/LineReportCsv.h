#pragma once

#include "line/LineReport.h"

#include <QByteArray>
#include <QStringList>

// The run report as CSV (RFC 4180): UTF-8, CR LF line ends, a header row,
// then one row per device. The columns: port, unit_id, serial, mmsi_before,
// mmsi_after, sw_version_before, sw_version_after, map_checksums_expected,
// map_checksums_reported, start, end, verdict, verdict_reason, then three
// per step of the step table (its column, "_reason" and "_ms"). A field
// that holds a comma, a double quote, CR or LF is quoted, its quotes
// doubled; an unknown value is an empty field.
namespace linereportcsv {

QStringList columns();
QByteArray write(const LineReport &report);

} // namespace linereportcsv
