/*
 * Holds six pages of 24-bit words, with one flag per page. After beginRun(), the flag makes the
 * first append to each page replace it instead of extending it. Checksums, their hex text and JSON
 * save and load all read or replace the same pages.
 */
#include "sim/MapMemory.h"

#include <QJsonValue>
#include <QStringList>

MapMemory::MapMemory()
{
    reset();
}

void MapMemory::reset()
{
    // Every page goes back to only the end marker, and the flags are cleared so appends extend.
    for (auto &p : m_pages)
        p = {kEndMarker};
    m_replaceOnNextWrite.fill(false);
}

void MapMemory::beginRun()
{
    m_replaceOnNextWrite.fill(true);
}

bool MapMemory::append(int page, const QList<quint32> &words)
{
    if (page < 0 || page >= kPages)
        return false;
    const auto index = static_cast<size_t>(page);
    QList<quint32> &target = m_pages[index];
    // While a replace is pending, the old content counts as empty, so a full page of 512 words
    // still takes new words after beginRun(). The size check comes before the clear, so a refused
    // sentence leaves the old page and the pending flag as they were.
    const qsizetype kept = m_replaceOnNextWrite[index] ? 0 : target.size();
    if (kept + words.size() > kMaxWordsPerPage)
        return false;
    if (m_replaceOnNextWrite[index]) {
        target.clear();
        m_replaceOnNextWrite[index] = false;
    }
    for (quint32 w : words)
        target.append(w & 0xFFFFFFu);
    return true;
}

quint16 MapMemory::pageSum(int page) const
{
    quint32 sum = 0;
    // std::array::at throws for a page outside 0..5.
    for (quint32 w : m_pages.at(static_cast<size_t>(page)))
        sum += w; // wraps at 32 bits like the device's accumulator
    // For example, 0xFFFFFF + 0x000002 = 0x1000001, which gives 0x0001.
    return static_cast<quint16>(sum & 0xFFFFu);
}

std::array<quint16, MapMemory::kPages> MapMemory::sums() const
{
    std::array<quint16, kPages> out{};
    for (int p = 0; p < kPages; ++p)
        out[static_cast<size_t>(p)] = pageSum(p);
    return out;
}

QString MapMemory::sumsText(const std::array<quint16, kPages> &sums)
{
    QStringList words;
    for (quint16 s : sums)
        words.append(QStringLiteral("%1").arg(s, 4, 16, QLatin1Char('0')).toUpper());
    return words.join(QLatin1Char(','));
}

QJsonArray MapMemory::toJson() const
{
    QJsonArray pages;
    for (const auto &p : m_pages) {
        QJsonArray words;
        for (quint32 w : p)
            words.append(QStringLiteral("%1").arg(w, 6, 16, QLatin1Char('0')).toUpper());
        pages.append(words);
    }
    return pages;
}

bool MapMemory::fromJson(const QJsonArray &pages)
{
    if (pages.size() != kPages)
        return false;
    // Pages are built in a local array and assigned only when all six parse. A non-hex word or one
    // above 0xFFFFFF refuses the whole load and leaves the current pages. An entry that is not an
    // array loads as an empty page.
    std::array<QList<quint32>, kPages> loaded;
    for (int p = 0; p < kPages; ++p) {
        const QJsonArray words = pages.at(p).toArray();
        if (words.size() > kMaxWordsPerPage)
            return false;
        for (const QJsonValue &v : words) {
            bool ok = false;
            const uint w = v.toString().toUInt(&ok, 16);
            if (!ok || w > 0xFFFFFFu)
                return false;
            loaded[static_cast<size_t>(p)].append(w);
        }
    }
    m_pages = loaded;
    m_replaceOnNextWrite.fill(false);
    return true;
}
