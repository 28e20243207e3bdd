#pragma once

// What the update window would see of a bootloader run, recorded; and
// small helpers written out here rather than taken from the tool.

#include "firmware/BootloaderRun.h"
#include "support/TestFiles.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <vector>

namespace fwtest {

inline QString hexText(quint8 v)
{
    return QString::number(v, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

inline quint8 xorOf(const QString &body)
{
    quint8 x = 0;
    for (char c : body.toLatin1())
        x ^= static_cast<quint8>(c);
    return x;
}

// "$" + body + "*" + hh, without the line end.
inline QString framed(const QString &body)
{
    return QLatin1Char('$') + body + QLatin1Char('*') + hexText(xorOf(body));
}

// A notice as the capture delivers it: body, "*", checksum, CR.
inline QString notice(const QString &body)
{
    return framed(body).mid(1) + QLatin1Char('\r');
}

inline QByteArray pattern(qsizetype size, int seed)
{
    QByteArray b(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        b[i] = static_cast<char>((i * 31 + seed * 7) & 0xFF);
    return b;
}

class RecordingHost : public IBootloaderHost
{
public:
    void logged(const QString &line) override { log.append(line); }
    void noticed(const BootloaderMessage &message) override
    {
        messages.append(message);
        if (onMessage)
            onMessage(message);
    }
    void transferProgressed(const TransferProgress &p) override { progress.push_back(p); }
    void recordCrcMade(const QString &text) override { crcText = text; }
    void runEnded(RunOutcome outcome) override
    {
        ++endedCount;
        ended = outcome;
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const BootloaderMessage &m : messages)
            texts.append(m.text);
        return texts;
    }

    QStringList log;
    QList<BootloaderMessage> messages;
    std::function<void(const BootloaderMessage &)> onMessage;
    std::vector<TransferProgress> progress;
    QString crcText;
    std::optional<RunOutcome> ended;
    int endedCount = 0;
};

// Update files in a temporary folder.
class UpdateFiles
{
public:
    // A header with "SWver: <version>", then `iv` (32 bytes) and `image`.
    QString write(const QString &name, const QByteArray &iv, const QByteArray &image,
                  const QByteArray &header = "Korvex update\r\nSWver: 4.08\r\n\r\n")
    {
        const QString path = dir.filePath(name);
        if (!writeAll(path, header + iv + image)) {
            QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
            return {};
        }
        return path;
    }
    QString path(const QString &name) const { return dir.filePath(name); }

private:
    QTemporaryDir dir;
};

} // namespace fwtest
