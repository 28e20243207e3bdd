#pragma once

#include "line/FileProblem.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// A production profile: a small INI file, like the user settings files
// (CR LF line ends, truth values "-1" and "0"), that names what a
// production run puts into every device:
//
//   [Profile]
//   Settings=Fleet.ini
//   Map=Harbour.za
//   Update=Demo_Update_4.08.kvx
//   Identify=-1
//   MmsiList=fleet-mmsi.txt
//
// Paths are relative to the profile's folder unless absolute. This is the
// text part: which keys there are, and what the file says of each;
// ProfileCheck.h reads the files it names.
namespace profilefile {

inline constexpr const char *kSection = "Profile";

enum class Key { Settings, Map, Update, Identify, MmsiList };
inline constexpr int kKeyCount = 5;

struct TKeyRow
{
    Key key;
    const char *name; // as in the file
    bool required;
    const char *meaning; // for messages
};

// Every key of the profile, in the order a profile lists them.
const std::array<TKeyRow, kKeyCount> &keys();
const TKeyRow &row(Key key);

// A key's value and the line it stands on (from 1).
struct TValue
{
    QString text;
    int line = 0;
};

struct TProfileText
{
    std::array<std::optional<TValue>, kKeyCount> values; // by Key; empty values count as not given
    bool identify = false;
    QList<FileProblem> problems; // a key or section that is not one, given twice, a required key missing
    const std::optional<TValue> &value(Key key) const { return values[std::size_t(key)]; }
};

// Files larger than this are no profile.
inline constexpr qint64 kMaxFileSize = 64 * 1024;

// Reads the profile's text; `fileName` only names it in the problems.
TProfileText parse(const QByteArray &bytes, const QString &fileName);

} // namespace profilefile
