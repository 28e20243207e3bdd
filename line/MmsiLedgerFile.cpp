/*
 * Turns ledger events into CR LF text lines and reads a whole ledger back into events. Writing
 * escapes each text field byte by byte and joins the seven fields with ";". Reading splits each
 * line at every ";", checks the time, state and MMSI, and unescapes the other fields. One table of
 * state names serves both directions, so a state's text reads back as the same state. parse() also
 * reports where the last whole line ends and whether it lacks its line end, which the ledger's
 * writer needs before it appends.
 */
#include "line/MmsiLedgerFile.h"

#include "line/MmsiList.h"

#include <array>
#include <cctype>

namespace mmsiledgerfile {

namespace {

// Six separators per line: a line with a ";" too many or too few is refused.
constexpr int kFieldCount = 7;

struct StateName
{
    MmsiState state;
    const char *text;
};

// Both stateText() and stateOf() walk this table, so a name added here is written and read alike.
constexpr std::array<StateName, 4> kStateNames{{
    {MmsiState::Sent, "sent"},
    {MmsiState::Assigned, "assigned"},
    {MmsiState::NotConfirmed, "not confirmed"},
    {MmsiState::Released, "released"},
}};

// Works on UTF-8 bytes, so bytes from 0x80 up, the parts of non-ASCII characters, pass unchanged.
// A line feed (0x0A) gives number(10, 16) = "a", upper-cased and padded to "0A", so "%0A". With
// line ends and ";" escaped, no field can split a line or a field, and escaping "%" itself keeps
// unescaped() unambiguous.
QByteArray escaped(const QString &text)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '%' || c == ';') {
            out += '%';
            out += QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<QString> unescaped(QByteArrayView field)
{
    // Lower-case hex digits are taken as well, though escaped() writes upper case.
    const auto hexDigit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            out += field[i];
            continue;
        }
        // A "%" needs two more bytes: in "ab%4" (size 4) the "%" sits at 2, and 2 + 2 = 4 ≥ 4, so
        // the field is refused.
        if (i + 2 >= field.size() || !hexDigit(field[i + 1]) || !hexDigit(field[i + 2]))
            return std::nullopt;
        out += static_cast<char>(field.sliced(i + 1, 2).toByteArray().toUInt(nullptr, 16));
        i += 2;
    }
    // Decoded only once all bytes are collected, so an escaped byte rejoins the UTF-8 sequence it
    // belongs to.
    return QString::fromUtf8(out);
}

QString timeText(const QDateTime &time)
{
    // toUTC() makes the text end in "Z", the form eventOf() requires when reading it back.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// Declared ahead because eventOf() calls it before its definition.
std::optional<MmsiState> stateOf(QStringView text);

// One event line without its line end; nothing, with the reason, when it is none.
std::optional<MmsiLedgerEvent> eventOf(QByteArrayView line, QString *problem)
{
    QList<QByteArrayView> fields;
    qsizetype start = 0;
    // Runs one past the end so the last field is taken too: "a;" gives "a" and an empty field, and
    // an empty line gives one empty field.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ';') {
            fields.append(line.sliced(start, i - start));
            start = i + 1;
        }
    }
    if (fields.size() != kFieldCount) {
        *problem =
            QStringLiteral("the line has %1 fields separated by \";\", not %2").arg(fields.size()).arg(kFieldCount);
        return std::nullopt;
    }
    MmsiLedgerEvent event;
    event.time = QDateTime::fromString(QString::fromLatin1(fields[0]), Qt::ISODateWithMs);
    // A time with an offset such as "+01:00" parses but is refused: only the "Z" form counts as
    // UTC.
    if (!event.time.isValid() || !fields[0].endsWith('Z')) {
        *problem = QStringLiteral("the time is not a UTC time such as 2026-12-14T10:15:02.123Z");
        return std::nullopt;
    }
    event.time = event.time.toUTC();
    const std::optional<MmsiState> state = stateOf(QString::fromLatin1(fields[1]));
    if (!state) {
        *problem = QStringLiteral("the state is none of \"sent\", \"assigned\", \"not confirmed\", \"released\"");
        return std::nullopt;
    }
    event.state = *state;
    // Fields 2 to 6 are the escaped texts; the message counts fields from 1, so texts[0], the
    // MMSI, is reported as field 3.
    std::array<std::optional<QString>, 5> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = unescaped(fields[qsizetype(i) + 2]);
        if (!texts[i]) {
            *problem =
                QStringLiteral("field %1 holds a \"%\" that is not followed by two hexadecimal digits").arg(i + 3);
            return std::nullopt;
        }
    }
    event.mmsi = *texts[0];
    if (!mmsilist::isMmsi(event.mmsi)) {
        *problem = QStringLiteral("the MMSI is not nine digits");
        return std::nullopt;
    }
    event.port = *texts[1];
    event.unitId = *texts[2];
    event.serial = *texts[3];
    event.note = *texts[4];
    return event;
}

std::optional<MmsiState> stateOf(QStringView text)
{
    for (const StateName &n : kStateNames)
        if (text == QLatin1String(n.text))
            return n.state;
    return std::nullopt;
}

} // namespace

QByteArray headerLine()
{
    // Begins with "#", so parse() skips it as a note.
    return "# Korvex MMSI ledger, one line per event: time;state;MMSI;port;unit ID;serial number;note\r\n";
}

QString stateText(MmsiState state)
{
    for (const StateName &n : kStateNames)
        if (n.state == state)
            return QLatin1String(n.text);
    return {};
}

std::optional<MmsiState> stateFromText(QStringView text)
{
    return stateOf(text);
}

QByteArray lineOf(const MmsiLedgerEvent &e)
{
    // Time and state are not escaped: neither can hold ";" or "%".
    const QByteArrayList fields{timeText(e.time).toLatin1(),
                                stateText(e.state).toLatin1(),
                                escaped(e.mmsi),
                                escaped(e.port),
                                escaped(e.unitId),
                                escaped(e.serial),
                                escaped(e.note)};
    return fields.join(';') + "\r\n";
}

TLedgerRead parse(QByteArrayView bytes, const QString &fileName)
{
    TLedgerRead read;
    qsizetype pos = 0;
    // Counts notes and blank lines too, so a reported line number matches the line in a text
    // editor.
    int lineNumber = 0;
    while (pos < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', pos);
        const bool whole = lf >= 0;
        ++lineNumber;
        QByteArrayView line = bytes.sliced(pos, (whole ? lf : bytes.size()) - pos);
        // Drops the CR of CR LF; a bare LF line end is read as well.
        if (line.endsWith('\r'))
            line.chop(1);
        pos = whole ? lf + 1 : bytes.size();
        if (line.isEmpty() || line.startsWith('#')) {
            // Notes and blank lines move wholeBytes too; a note at the very end without its line
            // end counts as whole and sets needsLineEnd.
            read.wholeBytes = pos;
            read.needsLineEnd = !whole;
            continue;
        }
        QString problem;
        const std::optional<MmsiLedgerEvent> event = eventOf(line, &problem);
        if (!event) {
            if (!whole)
                break; // a write cut off in its middle: no event, cut away by the next append
            read.problem = FileProblem{fileName, lineNumber,
                                       problem
                                           + QStringLiteral(". The ledger records which MMSI went to which device: "
                                                            "have it checked and corrected before MMSIs are handed "
                                                            "out from this list again.")};
            // Stops at the first bad whole line; the events before it stay in read.events
            // alongside the problem.
            return read;
        }
        read.events.append(*event);
        read.lines.append(lineNumber);
        // After a last event without its line end, wholeBytes is the whole size and needsLineEnd
        // is true; had that line failed to parse, the break above would have left both at the end
        // of the line before.
        read.wholeBytes = pos;
        read.needsLineEnd = !whole;
    }
    return read;
}

} // namespace mmsiledgerfile
