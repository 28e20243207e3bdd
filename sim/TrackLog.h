#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QStringList>

// The device's GPS log: a sequence of 24-bit words. A time word (bit 23
// clear) carries page, tamper mark, month, day, hour and minute; each
// position word after it (bit 23 set) an offset from that page's south-west
// corner in 1/120 degree.
class TrackLog
{
public:
    static constexpr qsizetype kMaxWords = 200000;
    static constexpr int kWordsPerSentence = 6;

    struct Corner
    {
        double south = 0;
        double west = 0;
    };

    static quint32 timeWord(int page, bool tamper, int month, int day, int hour, int minute);
    // Offsets are rounded to 1/120 degree and cut to their field widths.
    static quint32 positionWord(double lat, double lon, const Corner &corner);

    void clear() { m_words.clear(); }
    // False when the log is full.
    bool appendPair(quint32 first, quint32 second);
    const QList<quint32> &words() const { return m_words; }

    // The bodies of the answer to GET,TRACK: a few words each, flag "1"
    // while more follow and "0" on the last; an empty log gives one body
    // without words.
    QStringList responseBodies() const;

    // A boat trip along the South African coast from Cape Town to Mossel
    // Bay, one point every half hour, on the pages of the given corners.
    static TrackLog demo(const QList<Corner> &pageCorners, const QDateTime &start);

    QJsonArray toJson() const;
    bool fromJson(const QJsonArray &words);

private:
    QList<quint32> m_words;
};
