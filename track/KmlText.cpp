/*
 * Makes outside text fit into KML. Both text forms first drop every character XML forbids, walking
 * the UTF-16 units and joining surrogate pairs into code points. Element text then gets entities
 * for the five markup characters, and CDATA text gets its terminators split. fixed6 formats
 * numbers for coordinates.
 */
#include "track/KmlText.h"

#include <cmath>

namespace kmltext {

namespace {

bool allowed(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Calls `out` with every character XML allows, as code points.
template<typename Out> void forEachAllowed(QStringView text, Out out)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A high surrogate counts only when a low one follows it; a lone surrogate of either kind
        // is dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else if (!c.isSurrogate() && allowed(c.unicode())) {
            out(char32_t(c.unicode()));
        }
    }
}

void appendCodePoint(QString &s, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        s += QChar(QChar::highSurrogate(c));
        s += QChar(QChar::lowSurrogate(c));
    } else {
        s += QChar(char16_t(c));
    }
}

} // namespace

QString escaped(QStringView text)
{
    QString s;
    s.reserve(text.size());
    forEachAllowed(text, [&](char32_t c) {
        switch (c) {
        case U'&':
            s += QLatin1String("&amp;");
            break;
        case U'<':
            s += QLatin1String("&lt;");
            break;
        case U'>':
            s += QLatin1String("&gt;");
            break;
        case U'"':
            s += QLatin1String("&quot;");
            break;
        case U'\'':
            s += QLatin1String("&apos;");
            break;
        default:
            appendCodePoint(s, c);
        }
    });
    return s;
}

QString inCdata(QStringView text)
{
    QString s;
    s.reserve(text.size());
    forEachAllowed(text, [&](char32_t c) { appendCodePoint(s, c); });
    // "a]]>b" becomes "a]]]]><![CDATA[>b": the first section ends after "]]" and a new one opens
    // holding ">".
    s.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    return s;
}

QString fixed6(double value)
{
    QString text = QString::number(value, 'f', 6);
    // A small negative value rounded to zero prints as "-0.000000": nine characters with seven
    // zeros, so size minus two matches and the sign goes. "-0.000001" has only six zeros and keeps
    // its sign.
    if (text.startsWith(u'-') && text.count(u'0') == text.size() - 2)
        text.remove(0, 1);
    return text;
}

} // namespace kmltext
