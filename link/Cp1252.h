#pragma once

#include <QByteArray>
#include <QString>

// The wire carries single bytes in the Windows-1252 code page. Qt has no
// built-in codec for it without ICU, so the 32 characters that differ from
// Latin-1 are mapped here.
namespace cp1252 {

// Unicode text to wire bytes; a character the code page cannot hold becomes '?'.
QByteArray encode(const QString &text);

// Wire bytes to Unicode text; byte positions and character positions agree.
QString decode(const QByteArray &bytes);

} // namespace cp1252
