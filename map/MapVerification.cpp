#include "map/MapVerification.h"

#include "map/RegionCatalogue.h"

namespace mapverify {

namespace {
constexpr qsizetype kReferenceStart = 13; // after "PKVX,RES,REF,"
}

QString deviceReference(QStringView captured)
{
    if (captured.size() <= kReferenceStart)
        return {};
    QStringView reference = captured.mid(kReferenceStart, ReferenceTextLength);
    for (const QChar stop : {QLatin1Char('*'), QLatin1Char('\r')}) {
        const qsizetype end = reference.indexOf(stop);
        if (end >= 0)
            reference.truncate(end);
    }
    return reference.toString();
}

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

std::optional<bool> afterReferenceAnswer(QStringView captured, QStringView expected, bool mapVerifyActive)
{
    if (!mapVerifyActive)
        return std::nullopt;
    return referenceMatches(deviceReference(captured), expected);
}

std::optional<bool> afterChecksumAnswer(const std::array<int, WirePageCount> &device,
                                        const std::array<int, WirePageCount> &expected, bool mapVerifyActive)
{
    if (!mapVerifyActive)
        return std::nullopt;
    return checksumsMatch(device, expected);
}

} // namespace mapverify
