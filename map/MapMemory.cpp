/*
 * Counts how much of each device map page a map's content uses. Marks and circles take one word
 * each and regions two, which gives per-page word totals for the window and 0 to 100 gauges. The
 * fit checks compare the words a page already uses with a limit before one more object may be
 * added.
 */
#include "map/MapMemory.h"

namespace {

// The 64-bit product keeps words * 100 from overflowing int. Example: 511 words give 51100 / 512 =
// 99, since 99.8 is cut, and 256 words give 50.
int gauge(int words)
{
    // words / 512 * 100 is exact in binary, so the integer division cuts
    // the same way.
    return static_cast<int>(static_cast<qint64>(words) * 100 / MapPageWords);
}

std::size_t memoryPageIndex(int page)
{
    // The page must lie in 0 to MapPageCount - 1.
    Q_ASSERT(page >= 0 && page < MapPageCount);
    return static_cast<std::size_t>(page);
}

} // namespace

TMapMemory TMapMemory::of(const TMapContent &content)
{
    TMapMemory memory;
    for (std::size_t p = 0; p < MapPageCount; ++p) {
        memory.Map_memory[p] = static_cast<int>(content.marks[p].size());
        memory.GeoF_Cir_Memory[p] = static_cast<int>(content.circles[p].size());
        // Each region counts RegionWords, so this array holds words, not regions.
        memory.GeoF_Reg_memory[p] = RegionWords * static_cast<int>(content.regions[p].size());
    }
    return memory;
}

int TMapMemory::geofenceGauge(int page) const
{
    return gauge(GeoF_Cir_Memory[memoryPageIndex(page)] + GeoF_Reg_memory[memoryPageIndex(page)]);
}

int TMapMemory::markGauge(int page) const
{
    return gauge(Map_memory[memoryPageIndex(page)]);
}

namespace mapmemory {

int geofenceWords(const TMapContent &content, int page)
{
    return static_cast<int>(content.circles[memoryPageIndex(page)].size()
                            + RegionWords * content.regions[memoryPageIndex(page)].size());
}

bool markFits(const TMapContent &content, int page)
{
    // With 510 marks there is still room, and the next one makes 511. With 511 marks there is
    // none.
    return !(content.marks[memoryPageIndex(page)].size() > MarkLimit);
}

bool circleFits(const TMapContent &content, int page)
{
    // Example: 500 circles and 5 regions make 510 words, so one more circle fits. At 511 words
    // none does.
    return !(geofenceWords(content, page) > CircleLimit);
}

bool regionPieceFits(const TMapContent &content, int page)
{
    // A region needs two words, so its limit is two lower. At 508 words a region still fits and
    // brings the page to 510.
    return !(geofenceWords(content, page) > RegionPieceLimit);
}

} // namespace mapmemory
