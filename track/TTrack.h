#pragma once

#include "domain/TKoord.h"

#include <QList>
#include <QString>

// One logged position of the device.
struct TTrackData
{
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0; // always 0 for a downloaded point
    int Map = 0;    // page (0..2) whose corner the position is relative to; 3: no position
    bool Tamper = false;
    TKoord Position;
    // Filled only when the point is read from a track file: the fields
    // exactly as they stand there.
    QString DateTimeStr;
    QString LatStr;
    QString LonStr;

    friend bool operator==(const TTrackData &, const TTrackData &) = default;
};

// A downloaded or loaded track, with the last time word and position word
// received (kept across downloads).
struct TTrack
{
    QList<TTrackData> Path;
    int Word1 = 0;
    int Word2 = 0;

    friend bool operator==(const TTrack &, const TTrack &) = default;
};
