#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// One answer to PKVX,GET,TRACK as the capture delivers it (everything after
// "$" up to the LF, "*", checksum and CR included):
//
//   PKVX,RES,TRACK,<flag>,<word>,<word>,...*hh<CR>
//   0              15    17
//
// Character 15 is the continuation flag ("0" on the last sentence), 16 is
// "," when words follow and "*" when there are none; from 17 come words of
// six hex digits, each followed by "," or "*".
struct TrackResponse
{
    static constexpr qsizetype kFlagPos = 15;
    static constexpr qsizetype kMarkPos = 16;
    static constexpr qsizetype kFirstWordPos = 17;
    static constexpr qsizetype kWordLength = 6;
    static constexpr quint32 kEmptyWord = 0xFFFFFF; // erased log memory

    // The sentence's checksum matches its body. An answer that fails it was
    // damaged on the way: none of its words can be trusted.
    bool checksumOk = false;
    bool last = false;     // flag "0": no further sentence follows
    bool hasWords = false; // character 16 is not "*"
    QList<quint32> words;  // in order, FFFFFF included
    // Set when a word was not hexadecimal: the error box text. Reading
    // stopped there; the words before it are kept.
    std::optional<QString> conversionError;

    // The download ends with this sentence.
    bool endsDownload() const { return last || !hasWords; }
};

// Reads the words of one track answer and checks its checksum; the words
// are read whatever the checksum says. Never reads outside the text.
TrackResponse readTrackResponse(QStringView captured);
