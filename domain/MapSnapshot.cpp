/*
 * Records a map with its pages and reference only when the whole map encodes, taking the reference
 * from the encoded words.
 */
#include "domain/MapSnapshot.h"

#include "domain/MapWord.h"

std::optional<MapSnapshot> takeMapSnapshot(const TMapContent &content, const TMapReference &pages)
{
    const std::optional<TMapWords> words = encodeMapWords(content, pages);
    if (!words)
        return std::nullopt;
    return MapSnapshot{content, pages, words->reference};
}
