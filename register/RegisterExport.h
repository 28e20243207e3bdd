#pragma once

#include "register/RegisterRecord.h"

#include <QByteArray>
#include <QList>

// The register's records for a distributor: what went into each unit, as
// a spreadsheet (CSV) or for other programs (JSON). Both carry every field
// under the names of the register's columns, in the stored texts.

// CSV: a header line, then one line per record; UTF-8, CR LF line ends,
// fields with a comma, a quote, a line break or blanks at either end in
// double quotes (a quote doubled). An absent value is an empty field. The
// column "groups" lists the group verdicts as "name: verdict (reason)",
// separated by "; ".
QByteArray recordsCsv(const QList<RegisterRecord> &records);

// JSON: an array of objects, one per record, an absent value null, the
// group verdicts an array of objects {"name", "verdict", "reason"}.
QByteArray recordsJson(const QList<RegisterRecord> &records);
