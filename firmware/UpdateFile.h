#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

// An update file (".kvx") as the tool reads it: a text header that ends at
// the first run of four consecutive line-break bytes (CR or LF; normally
// CR LF CR LF), then the binary part, which is never decrypted or checked:
// 32 bytes of IV and header, then the encrypted image in blocks of 1552
// bytes (97 x 16), the last one possibly shorter.
//
// The header is shown to the user in the Windows-1252 code page, the code
// page of the serial line, so a byte above 127 is the character Windows
// would show for it. Line breaks (CR LF, a lone CR or a lone LF) become "\n"
// and a byte 0 a blank.
//
// A header that does not end within kMaxHeaderSize bytes, or before the end
// of the file, is refused: nothing is read past the end of the file and no
// run starts with such a file.
class UpdateFile
{
public:
    static constexpr int kIvHeaderSize = 32;
    static constexpr int kBlockSize = 1552;
    static constexpr int kHeaderEndRun = 4; // consecutive line-break bytes
    static constexpr qint64 kMaxHeaderSize = 64 * 1024;
    static constexpr int kLineRate = 19200;  // baud, 10 bits per byte
    static constexpr qint64 kEntryMs = 2000; // restart into the bootloader
    static constexpr qint64 kTickMs = 100;   // a run acts on an answer at its next 100 ms tick
    static constexpr int kAnswerBytes = 19;  // "$PKVX,BOO,Next*hh" CR LF
    static constexpr char kDataStart[] = "DataStart";
    static constexpr char kDataNext[] = "DataNext";

    enum class Error {
        None,
        CannotOpen,       // the file cannot be opened for reading
        HeaderWithoutEnd, // the file ends (or the limit is reached) before the end of header
        NoIvAndHeader,    // the binary part is shorter than the 32 bytes of IV and header
    };

    struct Header
    {
        QByteArray bytes; // as read, the closing line breaks included
        QString text;     // for display (Windows-1252, "\n" line breaks)
        QString version;  // rest of the last line that begins with "SWver: "
        bool hasVersion = false;
        bool complete = false; // the end of header was reached
    };

    // Reads a header from the device's current position, one byte at a
    // time, up to and including its fourth consecutive line-break byte; stops
    // at the end of the device or after kMaxHeaderSize bytes.
    static Header readHeader(QIODevice &device);

    // The text the user is shown for an error (empty for None).
    static QString errorMessage(Error error);
    // The same for the last open(): when the file could not be opened it
    // also names the file, the system's reason and what to do.
    QString errorText(Error error) const;

    UpdateFile();
    ~UpdateFile();
    UpdateFile(const UpdateFile &) = delete;
    UpdateFile &operator=(const UpdateFile &) = delete;

    // Opens the file read-only and reads its header; on success the read
    // position lies just after the header. On an error the file is closed
    // again, but header() keeps what was read (for the display).
    Error open(const QString &path);
    // The same over a device that is already open for reading and not
    // sequential; the device is not owned and not closed.
    Error open(QIODevice *device);
    void close();
    bool isOpen() const { return m_device != nullptr; }

    const Header &header() const { return m_header; }

    // Bytes after the header (IV and header plus image).
    qint64 binarySize() const { return m_binarySize; }
    // Image bytes after the IV and header.
    qint64 imageSize() const;
    // "DataNext" frames a run sends: at least one, as an image that ends
    // right after the IV and header is sent as one empty block.
    int blockCount() const;
    // Expected duration of a run at `baud`, 10 bits per byte: the restart
    // into the bootloader, one tick for its greeting, then for every frame
    // the line time of the frame and of the bootloader's answer, rounded up
    // to the run's tick.
    qint64 expectedDurationMs(int baud = kLineRate) const;
    // The same for the blocks from `firstBlock` (counted from 0) to the end.
    qint64 expectedBlocksMs(int firstBlock, int baud = kLineRate) const;
    // One frame of `frameBytes` and its answer, rounded up to the tick.
    static qint64 frameCycleMs(qint64 frameBytes, int baud = kLineRate);
    // Bytes of block `index` (counted from 0); 0 beyond the last.
    qint64 blockSize(int index) const;

    // The 32 bytes of IV and header (fewer only if the file shrank).
    QByteArray readIvAndHeader();
    // The next block: up to 1552 bytes, fewer (or none) at the end.
    QByteArray readBlock();
    // The read position is the end of the file.
    bool atEnd() const;
    // Bytes of the binary part read so far.
    qint64 binaryBytesRead() const;

private:
    Error start();

    std::unique_ptr<QIODevice> m_owned;
    QIODevice *m_device = nullptr;
    QString m_openFailure; // file and reason when the last open() could not open it
    Header m_header;
    qint64 m_binaryStart = 0;
    qint64 m_binarySize = 0;
};
