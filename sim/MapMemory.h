#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

#include <array>

// The device's map memory: six wire pages of 24-bit map words (pages 0..2
// geofences, 3..5 coast-line marks), end markers stored like any word.
class MapMemory
{
public:
    static constexpr int kPages = 6;
    // What the device holds a page: 512 map words, the end marker included.
    // A sentence that would go beyond is not stored and not answered.
    static constexpr qsizetype kMaxWordsPerPage = 512;
    static constexpr quint32 kEndMarker = 0xFFFFFF;

    MapMemory();

    // A new programming run (PKVX,VEND,X): the next words for each page
    // replace that page's content instead of extending it.
    void beginRun();

    // Appends the words of one SET,MAP sentence. False (nothing stored)
    // for a page outside 0..5 or when the page would overflow.
    bool append(int page, const QList<quint32> &words);

    const QList<quint32> &page(int page) const { return m_pages.at(static_cast<size_t>(page)); }

    // Low 16 bits of the 32-bit wrapping sum of every stored word.
    quint16 pageSum(int page) const;
    std::array<quint16, kPages> sums() const;

    // The six sums as the MCS answer carries them: "FFFF,0257,...".
    static QString sumsText(const std::array<quint16, kPages> &sums);

    // A fresh device: every page holds its end marker only.
    void reset();

    QJsonArray toJson() const;
    bool fromJson(const QJsonArray &pages);

private:
    std::array<QList<quint32>, kPages> m_pages;
    std::array<bool, kPages> m_replaceOnNextWrite{};
};
