/*
 * Reads an MMSI list into its MMSIs and their line numbers, stopping at the first line that is no
 * nine-digit MMSI or that repeats an earlier one. load() guards the file's size and hands the
 * bytes to parse(). Each refusal carries the file name and a line, 0 when the whole file is at
 * fault.
 */
#include "line/MmsiList.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace mmsilist {

bool isMmsi(QStringView text)
{
    // Only ASCII 0..9 pass: the QChar comparisons refuse digits of other scripts.
    if (text.size() != kDigits)
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

namespace {

TMmsiListRead refused(const QString &fileName, int line, const QString &problem)
{
    TMmsiListRead read;
    read.problem = FileProblem{fileName, line, problem};
    return read;
}

// A line as it is shown in a message: at most 40 characters, control
// characters as "?".
QString shownLine(QStringView line)
{
    QString shown;
    // Non-printable characters become "?" so the line shown in a message stays readable.
    for (const QChar c : line.left(40))
        shown += c.isPrint() ? c : QChar(u'?');
    if (line.size() > 40)
        shown += QStringLiteral("...");
    return shown;
}

} // namespace

TMmsiListRead parse(QByteArrayView bytes, const QString &fileName)
{
    TMmsiListRead read;
    // An MMSI is plain ASCII; other bytes are shown as Latin-1 in a message.
    const QString text = QString::fromLatin1(bytes);
    QHash<QString, int> seen;
    qsizetype pos = 0;
    int lineNumber = 0;
    while (pos < text.size()) {
        ++lineNumber;
        qsizetype end = pos;
        // A line ends at CR or LF; below, the LF of a CR LF is skipped so that pair counts as one
        // line end, while "\r\r" leaves an empty line between.
        while (end < text.size() && text.at(end) != u'\n' && text.at(end) != u'\r')
            ++end;
        // Trimmed, so " 123456789 " is taken as 123456789.
        const QStringView line = QStringView(text).mid(pos, end - pos).trimmed();
        if (end + 1 < text.size() && text.at(end) == u'\r' && text.at(end + 1) == u'\n')
            ++end;
        pos = end + 1;

        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (!isMmsi(line))
            return refused(fileName, lineNumber,
                           QStringLiteral("\"%1\" is no MMSI: an MMSI is nine digits. Correct the line and start "
                                          "again.")
                               .arg(shownLine(line)));
        const QString mmsi = line.toString();
        if (const auto earlier = seen.constFind(mmsi); earlier != seen.constEnd())
            return refused(fileName, lineNumber,
                           QStringLiteral("the MMSI %1 stands on line %2 already: each MMSI may be handed out once. "
                                          "Remove one of the two lines and start again.")
                               .arg(mmsi)
                               .arg(*earlier));
        seen.insert(mmsi, lineNumber);
        read.mmsis.append(mmsi);
        read.lines.append(lineNumber);
    }
    if (read.mmsis.isEmpty())
        return refused(fileName, 0, QStringLiteral("the list holds no MMSI. Put one MMSI (nine digits) on each line."));
    return read;
}

TMmsiListRead load(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(shown, 0,
                       QStringLiteral("the MMSI list cannot be read (%1). Check the path in the profile.")
                           .arg(file.errorString()));
    // Checked before reading, so an oversized file is refused without being read.
    if (file.size() > kMaxFileSize)
        return refused(shown, 0,
                       QStringLiteral("the MMSI list is larger than %1 MB: this is no list of MMSIs.")
                           .arg(kMaxFileSize / (1024 * 1024)));
    return parse(file.readAll(), shown);
}

} // namespace mmsilist
