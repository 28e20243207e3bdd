#pragma once

#include "config/SettingEntry.h"

#include <QByteArray>
#include <QString>

// INI text as the settings files hold it.
namespace ini {

// Reads any INI text: "[section]" headers, "key=value" lines, blanks around
// names, "=" and values, blank lines, whole-line comments starting with ";"
// or "#", CR LF, LF or CR line ends, an optional UTF-8 byte order mark.
// Lines that are neither are skipped. Keys before the first header belong to
// the section "". The bytes are UTF-8 when they form valid UTF-8, otherwise
// Windows-1252 (files written by older tools on Windows). Entries come in
// file order, duplicates kept.
TSettingEntries read(const QByteArray &bytes);

// An entry and the line it stands on (from 1; CR LF is one line end, a
// lone CR or LF each one).
struct TLineEntry
{
    TSettingEntry entry;
    int line = 0;

    bool operator==(const TLineEntry &) const = default;
};

// As read(), with the line of each entry, for readers whose messages name it.
QList<TLineEntry> readLines(const QByteArray &bytes);

// Why `entries` cannot be written so that read() gives them back; empty
// when they can. A key must be non-empty, without line breaks, "=" or
// surrounding blanks, and must not start like a header or a comment; a
// section must not hold line breaks or "]"; a value must not hold line
// breaks (blanks around a value are dropped by every INI reader).
QString unwritable(const TSettingEntries &entries);

// The entries as INI text: sections in the order of their first entry, each
// section's entries in list order as "key=value", a blank line between
// sections, CR LF line ends, UTF-8. The section "" has no header when it
// comes first and "[]" otherwise. Call unwritable() first.
QByteArray write(const TSettingEntries &entries);

} // namespace ini
