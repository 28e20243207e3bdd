#pragma once

// The verdict labels of the "Create Map" page.
enum class MapVerdict {
    Hidden,    // both labels hidden
    Same,      // Label_VerifyMap_OK: "Korvex map verify: OK !"
    Different, // Label_VerifyMap_Fail: "Korvex has different map !"
};
