/*
 * Counts the lines of an existing track file and builds the Yes/No question asked before a
 * download or a map save replaces it. heldLines reads the whole file to count its lines.
 * linesReplacedBy calls heldLines, then drops the count when the file already holds exactly the
 * replacement bytes, so nothing would be lost. question turns a count, or -1 for a file that could
 * not be read, into the text for the chosen kind of replacement.
 */
#include "track/TrackOverwrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace trackoverwrite {

namespace {

QString points(qsizetype n)
{
    // Only exactly one takes the singular, so 0 gives "0 points".
    return n == 1 ? QStringLiteral("1 point") : QStringLiteral("%1 points").arg(n);
}

} // namespace

std::optional<qsizetype> heldLines(const QString &trackFile)
{
    const QFileInfo info(trackFile);
    // A missing path, a directory or a file of zero bytes has nothing to lose, so no question is
    // needed.
    if (!info.isFile() || info.size() == 0)
        return std::nullopt;
    QFile file(trackFile);
    if (!file.open(QIODevice::ReadOnly))
        return qsizetype(-1);
    const QByteArray bytes = file.readAll();
    qsizetype lines = bytes.count('\n');
    // A last line without a trailing LF still counts: "a\nb" has one LF and gives 2 lines, and
    // "a\nb\n" also gives 2.
    if (!bytes.endsWith('\n'))
        ++lines;
    return lines;
}

std::optional<qsizetype> linesReplacedBy(const QString &trackFile, const QByteArray &replacement)
{
    const std::optional<qsizetype> held = heldLines(trackFile);
    // Nothing and -1 are passed on unchanged, and an unreadable file is never compared with the
    // replacement.
    if (!held || *held < 0)
        return held;
    QFile file(trackFile);
    // If this second open fails, the count stands, so the user is still asked.
    if (file.open(QIODevice::ReadOnly) && file.readAll() == replacement)
        return std::nullopt;
    return held;
}

QString question(const QString &trackFile, qsizetype held, Replacement replacement, qsizetype shownPoints)
{
    const QString file = QDir::toNativeSeparators(trackFile);
    // For held -1 (unreadable), the text leaves out the size.
    QString text = held < 0 ? QStringLiteral("The track file \"%1\" holds a GPS track.").arg(file)
                            : QStringLiteral("The track file \"%1\" holds a GPS track of %2.").arg(file, points(held));
    text += QStringLiteral("\r\n");
    switch (replacement) {
    case Replacement::Download:
        text += QStringLiteral("The download replaces it with the track of the device.\r\n"
                               "Do you want to replace it? No keeps the file as it is and downloads nothing.");
        break;
    case Replacement::EmptyTrack:
        text += QStringLiteral("Saving the map replaces it with an empty track file.\r\n"
                               "Do you want to replace it? No saves the map and keeps the track file as it is.");
        break;
    case Replacement::ShownTrack:
        text += QStringLiteral("Saving the map replaces it with the track shown in the map window (%1).\r\n"
                               "Do you want to replace it? No saves the map and keeps the track file as it is.")
                    .arg(points(shownPoints));
        break;
    }
    return text;
}

} // namespace trackoverwrite
