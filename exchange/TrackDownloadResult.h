#pragma once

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

    Outcome outcome = Outcome::Complete;
    QString mapPath;       // the map file chosen for the download
    QString trackFile;     // the track file beside it
    qsizetype points = 0;  // points written (Damaged: those kept)
    int damagedAnswer = 0; // Damaged: the first damaged answer, from 1

    // "No Data": the device's log gave no point (an empty log or no answer).
    bool noData() const { return (outcome == Outcome::Complete || outcome == Outcome::NoAnswer) && points == 0; }
};
