/*
 * Maps between Unicode text and single wire bytes with one 32-entry table for the bytes
 * 0x80..0x9F; every other byte stands for the code point of the same number. decode() gives
 * exactly one character per byte, and encode() one byte per character or per surrogate pair.
 */
#include "link/Cp1252.h"

#include <array>

namespace {

// Unicode values of the bytes 0x80..0x9F; 0 marks the five unassigned bytes,
// which decode to themselves.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Tries the direct ranges first, then a reverse search of the table; a code point above 0xFF that
// the table does not hold becomes '?'.
char encodeOne(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c && c != 0)
            return static_cast<char>(0x80 + i);
    // The unassigned bytes travel as themselves.
    if (c >= 0x80 && c <= 0x9F && kHigh[c - 0x80] == 0)
        return static_cast<char>(c);
    return '?';
}

} // namespace

namespace cp1252 {

QByteArray encode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // A surrogate pair counts as one character, so the wire gets one '?' rather than two; a
        // lone surrogate goes through encodeOne and also becomes '?'.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i; // one character outside the code page, one '?'
            out.append('?');
            continue;
        }
        out.append(encodeOne(ch.unicode()));
    }
    return out;
}

QString decode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x80 && u <= 0x9F && kHigh[u - 0x80] != 0)
            out.append(QChar(kHigh[u - 0x80]));
        else
            out.append(QChar(u));
    }
    return out;
}

} // namespace cp1252
