/*
 * Turns an encoded map into the successive sentence bodies of a programming run. start() encodes
 * the map and sets MapStatus to the reference step. Each MakeMapSendStr() call then builds one
 * body from the current list, advances FileCnt, PageNo and MapDataType, and refreshes the per-page
 * progress it returns. The order is the reference, then mark pages 3 to 5, then circles followed
 * by regions for geofence pages 0 to 2. MakeMapSendStr() yields nothing until a start() has
 * succeeded.
 */
#include "domain/MapSentenceBuilder.h"

#include <cmath>

namespace {

// marks[0] is sent as this wire page, so the marks index is the wire page minus 3.
constexpr int kFirstMarkPage = 3;
// After the regions of this page only the closing step is left.
constexpr int kLastGeofencePage = 2;

QString sentencePrefix(int wirePage)
{
    return QStringLiteral("PKVX,SET,MAP,") + QString::number(wirePage);
}

// trunc(sent / length * scale), computed as the progress bars always were.
int share(int sent, int length, int scale)
{
    // The division and truncation are done in doubles: 5 of 12 entries at scale 50 gives
    // trunc(20.83) = 20.
    return int(std::trunc(double(sent) / double(length) * double(scale)));
}

} // namespace

bool MapSentenceBuilder::start(const TMapContent &content, const TMapReference &pages)
{
    std::optional<TMapWords> words = encodeMapWords(content, pages);
    m_started = words.has_value();
    // Progress and status are cleared on every start, so a failed start leaves nothing of an
    // earlier run.
    m_progress.fill(0);
    MapStatus = TMapStatus{};
    if (!m_started) {
        m_words = TMapWords{};
        // A failed start looks finished, with its last page already sent.
        MapStatus.MapDataType = dtFinish;
        MapStatus.LastPageSent = true;
        return false;
    }
    m_words = std::move(*words);
    MapStatus.MapDataType = dtRef;
    MapStatus.PageNo = kFirstMarkPage;
    // FileLen counts entries, and a mark is one word.
    MapStatus.FileLen = listLength(m_words.marks[0], 1);
    MapStatus.FileCnt = 0;
    MapStatus.LastPageSent = false;
    return true;
}

int MapSentenceBuilder::listLength(const QList<quint32> &words, int perEntry) const
{
    // Regions are two words an entry, so 6 region words give a FileLen of 3; an odd word left over
    // is not counted.
    return int(words.size() / perEntry);
}

void MapSentenceBuilder::append(quint32 word)
{
    // Each word is added as a comma and six hex digits after the page prefix.
    MapStatus.SendStr += QLatin1Char(',') + mapword::text(word);
}

void MapSentenceBuilder::goOnWithGeofencePage(int page)
{
    const auto p = static_cast<std::size_t>(page);
    MapStatus.PageNo = page;
    MapStatus.FileCnt = 0;
    // A page without circles goes straight to its regions, starting with an upper-left word.
    if (!m_words.circles[p].isEmpty()) {
        MapStatus.MapDataType = dtGeoF_Cir;
        MapStatus.FileLen = listLength(m_words.circles[p], 1);
    } else {
        MapStatus.MapDataType = dtGeoF_Reg;
        MapStatus.FileLen = listLength(m_words.regions[p], 2);
        MapStatus.IsUL = true;
    }
}

std::optional<TMapSentence> MapSentenceBuilder::MakeMapSendStr()
{
    if (!m_started)
        return std::nullopt;
    TMapStatus &s = MapStatus;
    // room counts the word slots still free in this body; the end marker is added only if a slot
    // is left.
    int room = kWordsPerSentence;

    switch (s.MapDataType) {
    case dtRef:
        s.SendStr = QStringLiteral("PKVX,SET,REF,") + m_words.reference;
        // The reference body carries no page. The next call starts page 3's marks with the FileLen
        // that start() set.
        s.MapDataType = dtMap;
        break;

    case dtMap: {
        const int page = s.PageNo;
        const QList<quint32> &marks = m_words.marks[static_cast<std::size_t>(page - kFirstMarkPage)];
        s.SendStr = sentencePrefix(page);
        int i = s.FileCnt;
        while (room > 0 && i < s.FileLen) {
            append(marks[i]);
            ++i;
            --room;
        }
        // Marks fill a page's whole bar. An empty list shows 100 at once and sends a body holding
        // only the end marker.
        m_progress[static_cast<std::size_t>(page)] = s.FileLen == 0 ? 100 : share(i, s.FileLen, 100);
        if (i == s.FileLen) {
            // A body filled by exactly eight words gets no end marker; for example, a page of 8
            // marks sends one full body and the next page starts.
            if (room > 0)
                append(mapword::EndMarker);
            s.PageNo = page + 1;
            if (s.PageNo < WirePageCount) {
                s.FileLen = listLength(m_words.marks[static_cast<std::size_t>(s.PageNo - kFirstMarkPage)], 1);
                s.FileCnt = 0;
            } else {
                // After wire page 5 the geofences begin at wire page 0.
                goOnWithGeofencePage(0);
            }
        } else {
            s.FileCnt = i;
        }
        break;
    }

    case dtGeoF_Cir: {
        const int page = s.PageNo;
        const QList<quint32> &circles = m_words.circles[static_cast<std::size_t>(page)];
        s.SendStr = sentencePrefix(page);
        int i = s.FileCnt;
        while (room > 0 && i < s.FileLen) {
            append(circles[i]);
            ++i;
            --room;
        }
        // Circles fill the first half of a geofence bar and regions fill the second half.
        m_progress[static_cast<std::size_t>(page)] = s.FileLen == 0 ? 50 : share(i, s.FileLen, 50);
        if (i == s.FileLen) {
            // The regions follow in sentences of their own; no end marker yet.
            s.MapDataType = dtGeoF_Reg;
            s.FileLen = listLength(m_words.regions[static_cast<std::size_t>(page)], 2);
            s.FileCnt = 0;
            s.IsUL = true;
        } else {
            s.FileCnt = i;
        }
        break;
    }

    case dtGeoF_Reg: {
        const int page = s.PageNo;
        const QList<quint32> &regions = m_words.regions[static_cast<std::size_t>(page)];
        s.SendStr = sentencePrefix(page);
        int i = s.FileCnt;
        while (room > 0 && i < s.FileLen) {
            // i counts only finished regions. A region can be split across two bodies: IsUL and
            // FileCnt then resume with its lower-right word.
            if (s.IsUL) {
                append(regions[2 * i]);
                s.IsUL = false;
            } else {
                append(regions[2 * i + 1]);
                s.IsUL = true;
                ++i;
            }
            --room;
        }
        // For example, 2 of 4 regions done gives 50 + 25 = 75.
        m_progress[static_cast<std::size_t>(page)] = s.FileLen == 0 ? 100 : 50 + share(i, s.FileLen, 50);
        if (i == s.FileLen) {
            const int next = page + 1;
            if (room > 0)
                append(mapword::EndMarker);
            // After page 2's regions the run ends. If the marker fit in this body, LastPageSent is
            // set and PageNo stays at 2; if not, the dtFinish step sends the marker on its own.
            if (next > kLastGeofencePage) {
                s.MapDataType = dtFinish;
                s.PageNo = next;
                if (room > 0) {
                    s.LastPageSent = true;
                    s.PageNo = kLastGeofencePage;
                }
            } else {
                goOnWithGeofencePage(next);
            }
        } else {
            s.FileCnt = i;
        }
        break;
    }

    case dtFinish:
        // Once the last end marker has gone out, every further call returns nothing.
        if (s.LastPageSent)
            return std::nullopt;
        // Page 2 ended with a full sentence: its end marker comes alone.
        s.SendStr = sentencePrefix(kLastGeofencePage) + QLatin1Char(',') + mapword::text(mapword::EndMarker);
        m_progress.fill(100);
        s.LastPageSent = true;
        break;
    }
    // The progress array goes out with the body, so callers see the bars as they stand after this
    // body.
    return TMapSentence{s.SendStr, m_progress};
}
