#include "track/TrackResponse.h"

#include "device/FieldParsers.h"
#include "device/NumberText.h"
#include "link/NmeaCodec.h"

TrackResponse readTrackResponse(QStringView captured)
{
    using R = TrackResponse;
    TrackResponse response;
    const qsizetype size = captured.size();
    auto at = [&](qsizetype pos) { return pos < size ? captured[pos] : QChar(); };

    response.checksumOk = nmea::checksumMatches(captured);
    response.last = at(R::kFlagPos) == u'0';
    response.hasWords = at(R::kMarkPos) != u'*';
    if (!response.hasWords)
        return response;

    // A word counts only when its terminator lies before the last character
    // of the text, so the checksum after the final "*" is never taken for
    // a word.
    for (qsizetype i = R::kFirstWordPos; i + R::kWordLength < size - 1; i += R::kWordLength + 1) {
        const QChar terminator = captured[i + R::kWordLength];
        if (terminator != u',' && terminator != u'*')
            break;
        const QStringView digits = captured.mid(i, R::kWordLength);
        const std::optional<qint64> word = numtext::parseHex(digits);
        if (!word) {
            response.conversionError = notAnIntegerMessage(digits);
            break;
        }
        response.words.append(static_cast<quint32>(*word));
    }
    return response;
}
