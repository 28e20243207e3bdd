/*
 * Computes the six page checksums from the encoded map words and formats their low 16 bits for
 * display. For map page p, the mark words sum into index p + 3. The circle and region words sum
 * into index p. Each sum gains an end marker wherever the sentence layout sends one.
 */
#include "domain/MapChecksum.h"

namespace {

constexpr qsizetype kWordsPerSentence = 8;
constexpr qsizetype kRegionsPerSentence = kWordsPerSentence / 2;

quint32 sumOf(const QList<quint32> &words)
{
    quint32 sum = 0;
    for (quint32 w : words)
        sum += w; // wraps at 32 bits, as on the device
    return sum;
}

// The last sentence of a list had room for the end marker.
bool endsWithMarker(qsizetype entries, qsizetype perSentence)
{
    // Example with 8 words a sentence: 0 or 13 entries add a marker; 8 or 16 entries do not,
    // because their last sentence was full.
    return entries == 0 || entries % perSentence != 0;
}

} // namespace

TMapChecksums CalcMap_CheckSum(const TMapWords &words)
{
    TMapChecksums sums{};
    for (int p = 0; p < MapPageCount; ++p) {
        const auto page = static_cast<std::size_t>(p);
        quint32 &marks = sums[page + MapPageCount];
        marks = sumOf(words.marks[page]);
        if (endsWithMarker(words.marks[page].size(), kWordsPerSentence))
            marks += mapword::EndMarker;

        quint32 &geofences = sums[page];
        geofences = sumOf(words.circles[page]) + sumOf(words.regions[page]);
        // Region words come in pairs, so half the word count is the number of regions, tested
        // against 4 regions a sentence.
        const qsizetype regions = words.regions[page].size() / 2;
        // The last page is closed by the closing sentence when its region
        // list filled its last sentence.
        if (endsWithMarker(regions, kRegionsPerSentence) || p == MapPageCount - 1)
            geofences += mapword::EndMarker;
    }
    return sums;
}

std::optional<TMapChecksums> CalcMap_CheckSum(const TMapContent &content, const TMapReference &pages)
{
    // An encoding failure yields no checksums at all, rather than sums of a partial map.
    const std::optional<TMapWords> words = encodeMapWords(content, pages);
    if (!words)
        return std::nullopt;
    return CalcMap_CheckSum(*words);
}

std::array<int, WirePageCount> lowChecksums(const TMapChecksums &sums)
{
    std::array<int, WirePageCount> low{};
    for (std::size_t i = 0; i < sums.size(); ++i)
        low[i] = int(sums[i] & 0xFFFFu);
    return low;
}

QStringList checksumMemoLines(const std::array<int, WirePageCount> &sums)
{
    QStringList lines;
    for (int s : sums)
        lines << QStringLiteral("%1").arg(quint32(s) & 0xFFFFu, 4, 16, QLatin1Char('0')).toUpper();
    return lines;
}

QString checksumText(const std::array<int, WirePageCount> &sums)
{
    return checksumMemoLines(sums).join(QLatin1Char(','));
}
