#pragma once

#include "domain/MapChecksum.h"
#include "domain/MapWord.h"

#include <QString>

#include <array>
#include <optional>

// What the next map sentence carries.
enum TMapDataType : quint8 {
    dtMap = 0,      // coast-line marks
    dtGeoF_Cir = 1, // geofence circles
    dtGeoF_Reg = 2, // geofence regions
    dtFinish = 3,   // closing
    dtRef = 4,      // map reference
};

// Where a programming run stands in the map (the map window's MapStatus).
struct TMapStatus
{
    TMapDataType MapDataType = dtMap;
    qint32 PageNo = 0;         // wire page of the list being sent
    qint32 FileLen = 0;        // entries of the list being sent
    qint32 FileCnt = 0;        // index of the next entry to send
    bool IsUL = false;         // the next region word is an upper-left corner
    QString SendStr;           // the body built last; a resend sends it unchanged
    bool LastPageSent = false; // page 2's end marker has gone out

    friend bool operator==(const TMapStatus &, const TMapStatus &) = default;
};

// ProgressBar_P0..ProgressBar_P5, indexed by wire page, 0..100.
using TPageProgress = std::array<int, WirePageCount>;

struct TMapSentence
{
    QString body;
    TPageProgress progress{};
};

// Cuts a map into the sentences of a programming run: the reference, the
// coast-line marks of wire pages 3, 4, 5, then the geofence circles and
// regions of wire pages 0, 1, 2, at most 8 words a sentence, each list in
// sentences of its own, each page closed by an end marker where the last
// sentence has room for it, and a closing sentence for page 2 when it has
// not.
class MapSentenceBuilder
{
public:
    static constexpr int kWordsPerSentence = 8;

    // Program map's reset: the run starts with the reference. False, and no
    // sentence to send, when the map cannot be encoded (see encodeMapWords).
    bool start(const TMapContent &content, const TMapReference &pages);

    // MakeMapSendStr: the body of the next sentence with the progress of the
    // six wire pages after it, or nothing when the whole map has been built.
    std::optional<TMapSentence> MakeMapSendStr();

    const TMapStatus &status() const { return MapStatus; }

    // The 59-character reference of the pages (Edit_MapReference_HDD).
    const QString &reference() const { return m_words.reference; }
    const TMapWords &words() const { return m_words; }
    const TPageProgress &progress() const { return m_progress; }

private:
    void goOnWithGeofencePage(int page);
    void append(quint32 word);
    int listLength(const QList<quint32> &words, int perEntry) const;

    TMapStatus MapStatus;
    TMapWords m_words;
    TPageProgress m_progress{};
    bool m_started = false;
};
