/*
 * Opens an update file, reads its text header up to a run of line breaks, then serves the binary
 * part: first the IV and header bytes, then fixed-size blocks. Both open overloads reset state and
 * call start. start reads the header and refuses a header that never ends or a binary part shorter
 * than kIvHeaderSize, closing the device on failure. After a successful open, readIvAndHeader and
 * then readBlock read in order from the device's position. blockCount, blockSize and the duration
 * methods derive the block layout and line time from the binary size.
 */
#include "firmware/UpdateFile.h"

#include "link/Cp1252.h"

#include <QDir>
#include <QFile>

namespace {

constexpr char kVersionTag[] = "SWver: ";

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Header bytes as display text: CR LF, CR and LF each become one "\n".
QString displayText(const QByteArray &bytes)
{
    QByteArray normal;
    normal.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '\r') {
            normal.append('\n');
            // A CR followed by LF counts as one break, so CR LF, lone CR and lone LF each become
            // one newline.
            if (i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
                ++i;
        } else if (c == '\0') {
            normal.append(' ');
        } else {
            normal.append(c);
        }
    }
    return cp1252::decode(normal);
}

} // namespace

UpdateFile::Header UpdateFile::readHeader(QIODevice &device)
{
    Header h;
    QByteArray line;
    int breaks = 0;
    char c = 0;
    // kMaxHeaderSize bounds the scan. A file without a closing run of breaks stops there or at its
    // end with complete still false.
    while (h.bytes.size() < kMaxHeaderSize && device.getChar(&c)) {
        h.bytes.append(c);
        if (!isLineBreak(c)) {
            breaks = 0;
            line.append(c);
            continue;
        }
        // Every CR and every LF ends a line.
        if (line.startsWith(kVersionTag)) {
            // A later "SWver: " line replaces an earlier one.
            h.version = displayText(line.mid(int(sizeof kVersionTag) - 1));
            h.hasVersion = true;
        }
        line.clear();
        // breaks counts consecutive CR and LF bytes, each separately; any other byte resets it.
        // Only an unbroken run of kHeaderEndRun breaks ends the header.
        if (++breaks == kHeaderEndRun) {
            h.complete = true;
            break;
        }
    }
    h.text = displayText(h.bytes);
    return h;
}

QString UpdateFile::errorMessage(Error error)
{
    switch (error) {
    case Error::None:
        return {};
    case Error::CannotOpen:
        return QStringLiteral("Please open update file!");
    case Error::HeaderWithoutEnd:
        return QStringLiteral("This is not an update file: its text header does not end with an empty line.");
    case Error::NoIvAndHeader:
        return QStringLiteral("This is not an update file: it ends before the 32 bytes of IV and header.");
    }
    return {};
}

QString UpdateFile::errorText(Error error) const
{
    // Only a failed open that recorded a reason gets the extra lines; a refused device pointer
    // records none.
    if (error != Error::CannotOpen || m_openFailure.isEmpty())
        return errorMessage(error);
    return errorMessage(error) + QStringLiteral("\r\n") + m_openFailure
         + QStringLiteral("\r\nChoose a readable update file with \"Open update file\" and try again.");
}

UpdateFile::UpdateFile() = default;

UpdateFile::~UpdateFile()
{
    close();
}

UpdateFile::Error UpdateFile::open(const QString &path)
{
    close();
    m_header = {};
    m_openFailure.clear();
    if (path.isEmpty()) {
        m_openFailure = QStringLiteral("No update file is chosen.");
        return Error::CannotOpen;
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        m_openFailure = QStringLiteral("The file %1 cannot be opened: %2.")
                            .arg(QDir::toNativeSeparators(path), file->errorString());
        return Error::CannotOpen;
    }
    m_owned = std::move(file);
    m_device = m_owned.get();
    return start();
}

UpdateFile::Error UpdateFile::open(QIODevice *device)
{
    close();
    m_header = {};
    m_openFailure.clear();
    // A sequential device is refused because start locates and sizes the binary part with pos()
    // and size().
    if (!device || !device->isReadable() || device->isSequential())
        return Error::CannotOpen;
    m_device = device;
    return start();
}

UpdateFile::Error UpdateFile::start()
{
    m_header = readHeader(*m_device);
    if (!m_header.complete) {
        close();
        return Error::HeaderWithoutEnd;
    }
    // Reading stopped on the last break of the header, so the binary part begins at the current
    // position.
    m_binaryStart = m_device->pos();
    m_binarySize = qMax<qint64>(0, m_device->size() - m_binaryStart);
    if (m_binarySize < kIvHeaderSize) {
        close();
        return Error::NoIvAndHeader;
    }
    return Error::None;
}

void UpdateFile::close()
{
    if (m_owned)
        m_owned->close();
    m_owned.reset();
    m_device = nullptr;
}

qint64 UpdateFile::imageSize() const
{
    return qMax<qint64>(0, m_binarySize - kIvHeaderSize);
}

int UpdateFile::blockCount() const
{
    const qint64 image = imageSize();
    // Ceiling division: an image of two and a half blocks gives 3. An empty image still counts as
    // one block of size 0.
    return image == 0 ? 1 : int((image + kBlockSize - 1) / kBlockSize);
}

qint64 UpdateFile::blockSize(int index) const
{
    const int count = blockCount();
    if (index < 0 || index >= count)
        return 0;
    if (index < count - 1)
        return kBlockSize;
    // The last block holds the remainder. That is a full block when the image divides evenly, and
    // 0 for an empty image.
    return imageSize() - qint64(count - 1) * kBlockSize;
}

qint64 UpdateFile::frameCycleMs(qint64 frameBytes, int baud)
{
    if (baud <= 0)
        return kTickMs;
    // Ten bit times per byte, in milliseconds, rounded up, with the answer bytes included. For
    // example, 48 bytes at 9600 baud gives 480000 / 9600 = 50 ms.
    const qint64 lineMs = ((frameBytes + kAnswerBytes) * 10 * 1000 + baud - 1) / baud;
    // The cycle is rounded up to whole timer ticks, at least one. Without a valid baud rate it is
    // one tick.
    return qMax<qint64>(1, (lineMs + kTickMs - 1) / kTickMs) * kTickMs;
}

qint64 UpdateFile::expectedBlocksMs(int firstBlock, int baud) const
{
    const int count = blockCount();
    const int first = qMax(0, firstBlock);
    if (first >= count)
        return 0;
    // Every block but the last is full.
    const qint64 nameBytes = qint64(sizeof kDataNext - 1);
    // Each frame carries the kDataNext name before its data. Full blocks share one cycle time, and
    // the last block is timed with its own, possibly shorter, size.
    return qint64(count - 1 - first) * frameCycleMs(nameBytes + kBlockSize, baud)
         + frameCycleMs(nameBytes + blockSize(count - 1), baud);
}

qint64 UpdateFile::expectedDurationMs(int baud) const
{
    // The whole run is bootloader entry, one tick, the kDataStart frame carrying the IV and
    // header, then every block from the first.
    return kEntryMs + kTickMs + frameCycleMs(qint64(sizeof kDataStart - 1) + kIvHeaderSize, baud)
         + expectedBlocksMs(0, baud);
}

QByteArray UpdateFile::readIvAndHeader()
{
    return m_device ? m_device->read(kIvHeaderSize) : QByteArray();
}

QByteArray UpdateFile::readBlock()
{
    return m_device ? m_device->read(kBlockSize) : QByteArray();
}

bool UpdateFile::atEnd() const
{
    return !m_device || m_device->atEnd();
}

qint64 UpdateFile::binaryBytesRead() const
{
    // Counting from the binary start keeps header bytes out of the progress. The result is 0 when
    // no device is open.
    return m_device ? qMax<qint64>(0, m_device->pos() - m_binaryStart) : 0;
}
