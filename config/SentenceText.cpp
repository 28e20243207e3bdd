/*
 * Validates and normalises the key and map reference texts, and finds the characters NMEA 0183
 * reserves. key() and mapReference() both split on commas and require an exact count of parts.
 * They check each part with fourHexDigits() and rejoin the upper-cased parts. Each returns a
 * Checked that holds either the text or the problem.
 */
#include "config/SentenceText.h"

#include <QStringList>

namespace sentencetext {

namespace {

constexpr int kKeyGroups = 8;
constexpr int kReferenceWords = 12;

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// Four hex digits, upper case; nothing when `text` is not four hex digits.
std::optional<QString> fourHexDigits(QStringView text)
{
    // The length is checked first, so "0x" alone or five digits fail before the digit loop.
    if (text.size() != 4)
        return std::nullopt;
    for (QChar c : text)
        if (!isHexDigit(c))
            return std::nullopt;
    return text.toString().toUpper();
}

QString countProblem(qsizetype count, int expected, const char *part)
{
    // Example: count 7, expected 8 and part "group" give "it has 7 groups instead of 8". A count
    // of 1 drops the "s".
    return QStringLiteral("it has %1 %2%3 instead of %4")
        .arg(count)
        .arg(QLatin1String(part), count == 1 ? QString() : QStringLiteral("s"))
        .arg(expected);
}

} // namespace

std::optional<QString> reservedCharacter(const QString &text)
{
    for (QChar c : text) {
        // The characters are checked in order, so the first offending one is reported. Anything
        // below 0x20, and DEL, counts as a control character.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("a control character");
        // These include the field separator "," and the checksum marker "*" of a sentence.
        if (QStringView(u",*$!\\^~").contains(c))
            return QStringLiteral("the character '%1'").arg(c);
    }
    return std::nullopt;
}

Checked key(const QString &text)
{
    // An empty text is refused before splitting. Splitting "" gives one empty group, which would
    // be reported as "it has 1 group instead of 8".
    if (text.isEmpty())
        return {std::nullopt, QStringLiteral("it is empty")};
    const QStringList groups = text.split(QLatin1Char(','));
    if (groups.size() != kKeyGroups)
        return {std::nullopt, countProblem(groups.size(), kKeyGroups, "group")};
    QStringList out;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QString &group = groups.at(i);
        // Example: "0xab12" is prefixed, its four digits pass, and the group is written "0xAB12".
        // " 0xab12" fails, because blanks are not trimmed.
        const bool prefixed = group.size() >= 2 && group.at(0) == u'0' && (group.at(1) == u'x' || group.at(1) == u'X');
        const auto digits = prefixed ? fourHexDigits(QStringView(group).mid(2)) : std::nullopt;
        if (!digits)
            return {std::nullopt, QStringLiteral("group %1 is not 0x and four hex digits").arg(i + 1)};
        out.append(QStringLiteral("0x") + *digits);
    }
    return {out.join(QLatin1Char(',')), QString()};
}

Checked mapReference(const QString &text)
{
    if (text.isEmpty())
        return {std::nullopt, QStringLiteral("it is empty")};
    const QStringList words = text.split(QLatin1Char(','));
    if (words.size() != kReferenceWords)
        return {std::nullopt, countProblem(words.size(), kReferenceWords, "word")};
    QStringList out;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // Words carry no prefix and are not trimmed, so a blank beside a comma makes that word
        // fail.
        const auto digits = fourHexDigits(words.at(i));
        if (!digits)
            return {std::nullopt, QStringLiteral("word %1 is not four hex digits").arg(i + 1)};
        out.append(*digits);
    }
    return {out.join(QLatin1Char(',')), QString()};
}

} // namespace sentencetext
