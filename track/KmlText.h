#pragma once

#include <QString>
#include <QStringView>

// Outside texts (ship name, area, file fields) placed into a KML document so
// that it stays well-formed whatever they hold. Ordinary texts pass
// unchanged.
namespace kmltext {

// For element text: "&", "<", ">", '"' and "'" as entities; characters XML
// does not allow (control characters, unpaired surrogates, U+FFFE, U+FFFF)
// are left out.
QString escaped(QStringView text);

// For the inside of a CDATA section: every "]]>" is split over two sections
// ("]]" ends one, ">" starts the next); characters XML does not allow are
// left out. Nothing else changes.
QString inCdata(QStringView text);

// A number with exactly six decimals and "." whatever the locale; no
// "-0.000000".
QString fixed6(double value);

} // namespace kmltext
