/*
 * Parses and writes the INI text of settings files. readLines() does the parsing, tracking the
 * current section and line number as it walks the decoded text, and read() drops the line numbers.
 * unwritable() checks that entries would come back unchanged through write() and read(). write()
 * groups the entries by section for output. Decoding tries strict UTF-8 first and falls back to
 * Windows-1252 for the whole file.
 */
#include "config/IniText.h"

#include "link/Cp1252.h"

#include <QStringDecoder>

namespace ini {

namespace {

QString decodeText(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    // The UTF-8 byte order mark is dropped before decoding so that it does not become part of the
    // first key or header.
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    // Stateless decoding with an error check lets one invalid byte send the whole file to
    // Windows-1252, instead of keeping replacement characters in the text.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    return cp1252::decode(view.toByteArray());
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

TSettingEntries read(const QByteArray &bytes)
{
    TSettingEntries entries;
    for (TLineEntry &e : readLines(bytes))
        entries.append(std::move(e.entry));
    return entries;
}

QList<TLineEntry> readLines(const QByteArray &bytes)
{
    QList<TLineEntry> entries;
    const QString text = decodeText(bytes);
    QString section;
    qsizetype pos = 0;
    int lineNumber = 0;
    while (pos <= text.size()) {
        ++lineNumber;
        qsizetype end = pos;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        const QStringView line = QStringView(text).mid(pos, end - pos).trimmed();
        // CR LF counts as one line end.
        if (end < text.size() && text.at(end) == QLatin1Char('\r') && end + 1 < text.size()
            && text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        pos = end + 1;

        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        // A "[" line without "]" after its first character is not a header and is tried as a key
        // line below. For example, "[a=b" gives the key "[a". "[]" gives close 1 and the section
        // "".
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            if (close > 0) {
                section = line.mid(1, close - 1).trimmed().toString();
                continue;
            }
        }
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without "=" and lines whose first character is "=". For example, " =x" trims
        // to "=x" with eq 0.
        if (eq <= 0)
            continue;
        const QStringView key = line.left(eq).trimmed();
        if (key.isEmpty())
            continue;
        entries.append({{section, key.toString(), line.mid(eq + 1).trimmed().toString()}, lineNumber});
    }
    return entries;
}

QString unwritable(const TSettingEntries &entries)
{
    for (const TSettingEntry &e : entries) {
        const QString where = e.section + QLatin1Char('/') + e.key;
        // A line break or "]" would end the header early when read back. Blanks around the name
        // would be trimmed away. Either way read() would give a different section.
        if (hasLineBreak(e.section) || e.section.contains(QLatin1Char(']')) || e.section != e.section.trimmed())
            return QStringLiteral("The section name \"%1\" cannot be written to a settings file.").arg(e.section);
        // A key starting with "[", ";" or "#" would be read back as a header or a comment. A
        // leading U+FEFF would be taken for a byte order mark at the start of the file.
        if (e.key.isEmpty() || hasLineBreak(e.key) || e.key.contains(QLatin1Char('=')) || e.key != e.key.trimmed()
            || e.key.startsWith(QLatin1Char('[')) || e.key.startsWith(QLatin1Char(';'))
            || e.key.startsWith(QLatin1Char('#')) || e.key.startsWith(QChar(0xFEFF)))
            return QStringLiteral("The key \"%1\" cannot be written to a settings file.").arg(where);
        // Only line breaks matter for a value. Anything after the first "=" belongs to the value,
        // so "=" inside it reads back intact.
        if (hasLineBreak(e.value))
            return QStringLiteral("The value of %1 contains a line break.").arg(where);
    }
    return {};
}

QByteArray write(const TSettingEntries &entries)
{
    QStringList sections;
    for (const TSettingEntry &e : entries)
        if (!sections.contains(e.section))
            sections.append(e.section);

    QString text;
    const QLatin1String crlf("\r\n");
    // Example: sections "" then "A" give "k=v\r\n\r\n[A]\r\n...". With "A" first and "" second,
    // the "" entries get a "[]" header, which readLines() reads back as section "".
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const QString &section = sections.at(i);
        // Keys of the section "" need no header when they come first.
        if (i > 0)
            text += crlf;
        if (i > 0 || !section.isEmpty())
            text += QLatin1Char('[') + section + QLatin1Char(']') + crlf;
        for (const TSettingEntry &e : entries)
            if (e.section == section)
                text += e.key + QLatin1Char('=') + e.value + crlf;
    }
    return text.toUtf8();
}

} // namespace ini
