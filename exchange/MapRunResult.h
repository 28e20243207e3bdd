#pragma once

#include "domain/MapChecksum.h"
#include "domain/MapVerdict.h"
#include "exchange/ExchangeKind.h"
#include "exchange/ExchangeOutcome.h"

#include <QString>

#include <array>
#include <optional>

// What the device should report for a map: its map reference and the low
// 16 bits of its six page checksums.
struct MapExpectation
{
    QString reference;
    std::array<int, WirePageCount> checksums{};

    friend bool operator==(const MapExpectation &, const MapExpectation &) = default;
};

// How "Program Map" (steps 50..55) or a verification of its own (54, 55)
// ended, with the map checksums compared.
//
// Programming: Completed with "Map-Data programming was successful!" when
// the device acknowledged PKVX,VEND,W; Refused with the message that it did
// not confirm storing the map; NoAnswer when a map sentence stayed
// unanswered; Refused before anything was sent for a map that cannot be
// encoded or that the device cannot hold. The verification follows a
// programming run whether confirmed or not.
// Verification: Completed once the device reported its checksums (the
// verdict says whether it holds the map), NoAnswer when it did not report
// them (no verdict, no message).
struct MapRunResult
{
    ExchangeKind kind = ExchangeKind::MapProgramming; // or MapVerification
    ExchangeOutcome outcome;
    // Programming: the device acknowledged PKVX,VEND,W.
    bool storeConfirmed = false;
    // Same or Different; Hidden when no verdict was given.
    MapVerdict verdict = MapVerdict::Hidden;
    // What the run compared: the map's reference and checksums, and what the
    // device reported in this run (nothing where it did not answer).
    MapExpectation expected;
    std::optional<QString> reportedReference;
    std::optional<std::array<int, WirePageCount>> reportedChecksums;
};
