#pragma once

#include <cstddef>
#include <cstdint>

// What the line files' part of the fuzzer read from its input (fuzz_line_files.cpp).
struct LineFilesRead
{
    int profileValues = 0; // keys the profile gives
    int mmsis = 0;         // MMSIs of the list, -1 when refused
    int events = 0;        // events of the ledger, -1 when refused
};

// The input as a profile, an MMSI list and an MMSI ledger; aborts when a
// reader breaks one of its invariants.
LineFilesRead fuzzLineFiles(const std::uint8_t *data, std::size_t size);
