#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// NMEA 0183 framing: $ + body + * + two upper-case hex digits + CR LF.
// The checksum is the XOR of the body's wire bytes, so it always matches
// what goes on the line, even for user texts outside the code page.
namespace nmea {

quint8 checksum(const QByteArray &wireBody);

// Two upper-case hex digits with a leading zero: 0x0E gives "0E".
QString checksumText(quint8 sum);

// "$" + body + "*" + hh, without the line end, in wire bytes.
QByteArray frameWithoutLineEnd(const QString &body);

// The whole line as written to the port: "$" + body + "*" + hh + CR LF.
QByteArray frame(const QString &body);

// The framed sentence as text (for the terminal echo), without CR LF.
QString framedText(const QString &body);

// Body + "*" + hh: a reply as the capture delivers it, less the trailing CR.
// Used where replies are recognised together with their own checksum.
QString withChecksum(const QString &body);

// Whether a captured text (body, "*", two hex digits, then at most the CR)
// carries the checksum of its body. A text without a checksum, with
// anything else after it, or with a checksum that does not match fails.
bool checksumMatches(QStringView captured);

} // namespace nmea
