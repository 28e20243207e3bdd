/*
 * Builds a demo update file. It starts with a header of CR LF-ended text lines carrying "SWver: "
 * and the version, and a blank line closes the header. Then come kIvHeaderSize plus imageSize
 * xorshift bytes.
 */
#include "firmware/DemoUpdateFile.h"

#include "firmware/UpdateFile.h"

namespace demoupdate {

QByteArray header(const QString &version)
{
    const QByteArray lines[] = {
        "Korvex R210/215 firmware update",
        "SWver: " + version.toLatin1(),
        "DEMO FILE for the simulated device korvex-sim.",
        "Its data is pseudo-random: it holds no firmware and must never be sent to a real device.",
    };
    QByteArray out;
    for (const QByteArray &line : lines)
        out.append(line).append("\r\n");
    return out.append("\r\n");
}

QByteArray build(const QString &version, qint64 imageSize, quint32 seed)
{
    QByteArray out = header(version);
    // A negative imageSize counts as 0, so the binary part always holds at least the IV and header
    // bytes.
    const qint64 binary = UpdateFile::kIvHeaderSize + qMax<qint64>(0, imageSize);
    out.reserve(out.size() + binary);
    // xorshift32: the same seed gives the same bytes everywhere.
    quint32 x = seed ? seed : 1u;
    for (qint64 i = 0; i < binary; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Only the top 8 bits of each state are written, one byte per step.
        out.append(static_cast<char>(x >> 24));
    }
    return out;
}

QString fileName(const QString &version)
{
    return QStringLiteral("Demo_Update_") + version + QStringLiteral(".kvx");
}

} // namespace demoupdate
