#pragma once

#include "exchange/ExchangeOutcome.h"
#include "track/TTrack.h"

#include <QString>

// How a track download ended.
struct TrackDownloadResult
{
    enum class Outcome {
        Complete,    // the last answer came; the track file is written
        NoAnswer,    // no answer for 5 s; no file written
        WriteFailed, // the track file could not be written
        Damaged,     // an answer failed its checksum: the points before it are
                     //   written (none: the track file is not touched)
    };

    // How the exchange ended: Completed (Complete), NoAnswer, Refused
    // (WriteFailed and Damaged, the device's data not saved whole), or
    // stopped; with the message the windows show.
    ExchangeOutcome common;
    Outcome outcome = Outcome::Complete;
    QString mapPath;       // the map file chosen for the download
    QString trackFile;     // the track file beside it
    qsizetype points = 0;  // points written (Damaged: those kept)
    int damagedAnswer = 0; // Damaged: the first damaged answer, from 1
    TTrack track;          // the points decoded (Damaged: those kept)

    // "No Data": the device's log gave no point (an empty log or no answer).
    bool noData() const { return (outcome == Outcome::Complete || outcome == Outcome::NoAnswer) && points == 0; }
    // A track with points was written whole: the map editor opens on it.
    bool opensEditor() const { return common.completed() && outcome == Outcome::Complete && points > 0; }
};
