/*
 * Formats parsed shoreline polylines as coast-line file text, turning each fixed-point grid value
 * into a number with four decimals.
 */
#include "data/CoastLineFile.h"

#include <cstdlib>

QByteArray coastNumber(qint32 value)
{
    // Widening to 64 bits before llabs keeps the most negative qint32 from overflowing. 123456
    // splits into 12 and 3456, giving "12.3456".
    const qint64 magnitude = std::llabs(static_cast<qint64>(value));
    QByteArray text;
    if (value < 0)
        text += '-';
    text += QByteArray::number(magnitude / 10000);
    text += '.';
    text += QByteArray::number(magnitude % 10000).rightJustified(4, '0');
    return text;
}

QByteArray coastLineFile(const std::vector<CoastPolyline> &polylines)
{
    QByteArray out;
    if (polylines.empty())
        return QByteArrayLiteral(">\r\n");
    for (const CoastPolyline &line : polylines) {
        out += ">\r\n";
        for (const CoastPoint &p : line) {
            out += coastNumber(p.Lon);
            out += '\t';
            out += coastNumber(p.Lat);
            out += "\r\n";
        }
    }
    return out;
}
