/*
 * Compares the device's map reference and page checksums with the expected ones. The two answer
 * functions wrap these comparisons and yield nothing while no verification is active, so the
 * caller keeps its previous result.
 */
#include "map/MapVerification.h"

namespace mapverify {

bool referenceMatches(QStringView device, QStringView expected)
{
    return device.compare(expected, Qt::CaseSensitive) == 0;
}

bool checksumsMatch(const std::array<int, WirePageCount> &device, const std::array<int, WirePageCount> &expected)
{
    for (std::size_t i = 0; i < device.size(); ++i)
        if ((quint32(device[i]) & 0xFFFFu) != (quint32(expected[i]) & 0xFFFFu))
            return false;
    return true;
}

std::optional<bool> afterReferenceAnswer(QStringView deviceReference, QStringView expected, bool mapVerifyActive)
{
    if (!mapVerifyActive)
        return std::nullopt;
    return referenceMatches(deviceReference, expected);
}

std::optional<bool> afterChecksumAnswer(const std::array<int, WirePageCount> &device,
                                        const std::array<int, WirePageCount> &expected, bool mapVerifyActive)
{
    if (!mapVerifyActive)
        return std::nullopt;
    return checksumsMatch(device, expected);
}

} // namespace mapverify
