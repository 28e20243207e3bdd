#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string_view>

// Lines and fields of the map's plain text files (coast lines, region map
// files, mark, circle and region lists).
//
// A line ends at LF; a CR ends its content, so CR LF files and files without
// a last line end read alike. The first field of a line ends at the first
// TAB, each further field at the next TAB, the last field at a CR or the end
// of the line. Numbers use "." as decimal separator whatever the locale;
// blanks around a number are allowed, anything else is not.
namespace maptext {

// Walks the lines of a file's bytes. `next` hands out each line without its
// LF (a CR is still part of it) and counts lines from 1.
class LineReader
{
public:
    explicit LineReader(QByteArrayView bytes)
        : m_at(bytes.data()), m_end(bytes.data() + bytes.size())
    {
    }

    bool next(std::string_view &line);
    int lineNumber() const { return m_line; }

private:
    const char *m_at;
    const char *m_end;
    int m_line = 0;
};

// Reads a decimal number starting at `at`, blanks before and after it
// included. Returns where the reading stopped, or nullptr when no finite
// number stands there. The result is the correctly rounded double of the
// text, the same as the C library gives.
const char *readDecimal(const char *at, const char *end, double &value);

// A whole field as a decimal number / decimal integer (32 bits).
bool parseDecimal(std::string_view field, double &value);
bool parseInteger(std::string_view field, int &value);

// A field as a decimal number, from a text box: the same rules.
bool parseDecimal(QStringView text, double &value);

// The content of a line: everything before its first CR.
std::string_view lineContent(std::string_view line);

// Reads a point line, "longitude TAB latitude". False when the line is not
// exactly that.
bool readPoint(std::string_view line, double &lon, double &lat);

// Splits a line's content into `count` fields (the last one ends at a CR or
// the end of the line). False when the line holds fewer TABs than needed.
bool splitFields(std::string_view line, std::string_view *fields, int count);

// "<file>, line <n>: <what>".
QString lineError(const QString &fileName, int lineNumber, const QString &what);

// A line or field quoted for an error message: at most 40 characters, bytes
// outside printable ASCII shown as "?".
QString quoted(std::string_view text);

// "'<text>' is not a valid floating point value" / "... integer value".
QString notANumber(std::string_view field);
QString notAnInteger(std::string_view field);

// "Cannot open file "<path>". <reason>"
QString cannotOpen(const QString &path, const QString &reason);

} // namespace maptext
