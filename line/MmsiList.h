#pragma once

#include "line/FileProblem.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The list of MMSIs a production run hands out: a text file with one MMSI
// (nine digits) per line. Blanks around an MMSI and blank lines are
// allowed, and lines that begin with "#" are notes; any line end (CR LF, LF
// or CR) will do.
namespace mmsilist {

inline constexpr int kDigits = 9;

// Whether `text` is an MMSI: exactly nine digits 0..9.
bool isMmsi(QStringView text);

struct TMmsiListRead
{
    QStringList mmsis; // in file order
    QList<int> lines;  // the line of each, from 1
    std::optional<FileProblem> problem;

    bool ok() const { return !problem; }
};

// Files larger than this are refused (a million MMSIs of eleven bytes).
inline constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// Reads the list; `fileName` only names it in the error. Refused: a line
// that is not nine digits, an MMSI that stands on an earlier line already,
// a list without any MMSI.
TMmsiListRead parse(QByteArrayView bytes, const QString &fileName);

// Reads the file `path`.
TMmsiListRead load(const QString &path);

} // namespace mmsilist
