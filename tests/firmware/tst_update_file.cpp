// The update file: header end, version line, display text, the binary part
// in IV and blocks, and files that are not update files.

#include "firmware/DemoUpdateFile.h"
#include "firmware/UpdateFile.h"
#include "support/TestCase.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fills size bytes with (i * 13 + seed) mod 256, so contents are repeatable and differ by seed:
// seed 1 starts 1, 14, 27.
QByteArray pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>((i * 13 + seed) & 0xFF);
    return b;
}

// Opens `bytes` as an update file from a buffer the fixture keeps.
struct BufferFile
{
    explicit BufferFile(const QByteArray &bytes) : data(bytes)
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
        // The result of open() is kept, so each test can check how the bytes were judged.
        error = file.open(&buffer);
    }
    QByteArray data;
    QBuffer buffer;
    UpdateFile file;
    UpdateFile::Error error = UpdateFile::Error::None;
};

} // namespace

class TestUpdateFile : public QObject
{
    Q_OBJECT

private slots:
    // The header ends at four line-break bytes in a row, CR and LF in any mix: CR LF CR LF, four
    // LF or four CR; a run of three does not end it.
    void headerEnd_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("version");
        QTest::newRow("CR LF") << QByteArray("Korvex update\r\nSWver: 4.07\r\nBuilt 2024\r\n\r\n") << "4.07";
        QTest::newRow("LF only") << QByteArray("Korvex update\nSWver: 4.07\n\n\n\n") << "4.07";
        // The "\n\n\n" after the first line is only three breaks, so the header goes on to the
        // version line.
        QTest::newRow("LF only, two empty lines inside")
            << QByteArray("Korvex update\n\n\nSWver: 4.07\n\n\n\n") << "4.07";
        // The version is the text after "SWver: " to the line end, word and all, here "5.1 beta".
        QTest::newRow("CR only") << QByteArray("SWver: 5.1 beta\r\r\r\r") << "5.1 beta";
        QTest::newRow("version line first") << QByteArray("SWver: 4.07\r\n\r\n") << "4.07";
        // With two version lines the later one wins.
        QTest::newRow("the last version line counts") << QByteArray("SWver: 4.06\r\nSWver: 4.07\r\n\r\n") << "4.07";
    }

    void headerEnd()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, version);
        // 32 bytes of IV and header, then a 100-byte image.
        const QByteArray binary = pattern(32 + 100, 1);
        BufferFile f(header + binary);
        QCOMPARE(f.error, UpdateFile::Error::None);
        QVERIFY(f.file.header().complete);
        // The kept header bytes include the four breaks that end it.
        QCOMPARE(f.file.header().bytes, header);
        QVERIFY(f.file.header().hasVersion);
        QCOMPARE(f.file.header().version, version);
        // binarySize counts all bytes after the header, the 32 of IV and header included.
        QCOMPARE(f.file.binarySize(), qint64(binary.size()));
        // The binary part starts right after the fourth line-break byte.
        QCOMPARE(f.file.readIvAndHeader(), binary.left(32));
    }

    // The line is only recognised as "SWver: " in that case, at a line start and with the blank;
    // otherwise the file still opens, without a version.
    void versionLineNotRecognised_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("no blank after the colon") << QByteArray("SWver:4.07\r\n\r\n");
        QTest::newRow("not at the line start") << QByteArray("Release SWver: 4.07\r\n\r\n");
        QTest::newRow("lower case") << QByteArray("swver: 4.07\r\n\r\n");
        QTest::newRow("no version line") << QByteArray("Korvex update\r\n\r\n");
    }

    void versionLineNotRecognised()
    {
        QFETCH(QByteArray, header);
        BufferFile f(header + pattern(40, 2));
        QCOMPARE(f.error, UpdateFile::Error::None);
        QVERIFY(!f.file.header().hasVersion);
        QCOMPARE(f.file.header().version, QString());
    }

    void displayTextUsesWindows1252()
    {
        // Bytes above 0x7F are read as Windows-1252 (E9 é, 80 €, 93 and 94 curly quotes), NUL
        // becomes a blank, and CR LF, lone LF and lone CR each become one newline.
        static const char raw[] = "Caf\xE9 \x80 \x93ok\x94\r\nSWver: 4.07\r\nNUL\0here\nCR\rend\r\n\r\n";
        // sizeof raw - 1 keeps the embedded NUL and drops only the terminator; the const char *
        // constructor would stop at the NUL.
        const QByteArray header(raw, sizeof raw - 1);
        BufferFile f(header + pattern(32, 3));
        QCOMPARE(f.error, UpdateFile::Error::None);
        QCOMPARE(f.file.header().text,
                 QString::fromUtf8("Caf\u00E9 \u20AC \u201Cok\u201D\nSWver: 4.07\nNUL here\nCR\nend\n\n"));
    }

    void headerThatNeverEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // None of these has four breaks in a row: the interrupted row has runs of three, each
        // split by a letter.
        QTest::newRow("three line breaks at the end") << QByteArray("Korvex\r\nSWver: 4.07\r\n\r");
        QTest::newRow("no line break at all") << QByteArray("Korvex SWver: 4.07");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("runs interrupted") << QByteArray("A\r\n\rB\n\n\nC\r\r\rD");
    }

    void headerThatNeverEnds()
    {
        QFETCH(QByteArray, bytes);
        BufferFile f(bytes);
        QCOMPARE(f.error, UpdateFile::Error::HeaderWithoutEnd);
        QVERIFY(!f.file.isOpen());
        QVERIFY(!f.file.header().complete);
        // What was there is kept for the display, nothing beyond it.
        QCOMPARE(f.file.header().bytes, bytes);
        // The whole input was read in search of the end, so the buffer stands at its end.
        QCOMPARE(f.buffer.pos(), qint64(bytes.size()));
        QVERIFY(!UpdateFile::errorMessage(f.error).isEmpty());
        // Nothing to read from a refused file.
        QCOMPARE(f.file.readBlock(), QByteArray());
        QVERIFY(f.file.atEnd());
    }

    void versionBeforeAMissingEndIsStillShown()
    {
        BufferFile f(QByteArray("Korvex\r\nSWver: 4.07\r\n\r"));
        QCOMPARE(f.error, UpdateFile::Error::HeaderWithoutEnd);
        QCOMPARE(f.file.header().version, QStringLiteral("4.07"));
    }

    // The search for the end stops after kMaxHeaderSize bytes: the break run lies 5000 bytes
    // beyond, so it is never seen, the kept bytes are capped at the limit and nothing past it is
    // read.
    void overlongHeaderIsCutOff()
    {
        const QByteArray bytes(UpdateFile::kMaxHeaderSize + 5000, 'x');
        BufferFile f(bytes + "\r\n\r\n" + pattern(32, 1));
        QCOMPARE(f.error, UpdateFile::Error::HeaderWithoutEnd);
        QCOMPARE(f.file.header().bytes.size(), UpdateFile::kMaxHeaderSize);
        QCOMPARE(f.buffer.pos(), UpdateFile::kMaxHeaderSize);
    }

    // One byte short of the 32 needed after the header gives NoIvAndHeader, yet the version was
    // already read and stays available.
    void binaryPartShorterThanIvAndHeader()
    {
        BufferFile f(QByteArray("SWver: 4.07\r\n\r\n") + pattern(31, 1));
        QCOMPARE(f.error, UpdateFile::Error::NoIvAndHeader);
        QVERIFY(!f.file.isOpen());
        QCOMPARE(f.file.header().version, QStringLiteral("4.07"));
    }

    // The image after the 32 bytes of IV and header goes in blocks of 1552 bytes with a shorter
    // last one, and an empty image still makes one block of 0 bytes; the demo's 204800 bytes are
    // 131 × 1552 + 1488, and its 120900 ms is the 2:01 min the update window shows.
    void blocks_data()
    {
        QTest::addColumn<int>("imageSize");
        QTest::addColumn<QList<int>>("blocks");
        // The times fit 10 bits per byte at 19200 baud: 1579 bytes take 822.4 ms, given as 823,
        // and 60 bytes 31.25 ms, given as 32.
        QTest::addColumn<qint64>("durationMs");
        // 2 s entry, one tick for the greeting, then each frame with its
        // answer ("$PKVX,BOO,Next*hh" CR LF, 19 bytes) rounded up to the 100 ms
        // tick: DataStart+32 (60 bytes, 32 ms) 100 ms, a full block (1579 bytes,
        // 823 ms) 900 ms, a short one 100 ms.
        QTest::newRow("two full blocks") << 3104 << QList<int>{1552, 1552} << qint64(2000 + 100 + 100 + 2 * 900);
        // 3114 = 2 × 1552 + 10, so a third block of 10 bytes adds one more 100 ms tick.
        QTest::newRow("short last block")
            << 3114 << QList<int>{1552, 1552, 10} << qint64(2000 + 100 + 100 + 2 * 900 + 100);
        QTest::newRow("image ends after IV") << 0 << QList<int>{0} << qint64(2000 + 100 + 100 + 100);
        QTest::newRow("one byte") << 1 << QList<int>{1} << qint64(2000 + 100 + 100 + 100);
        // 200 kB: 131 full blocks and one of 1488 bytes (1515 with its answer:
        // 790 ms, so 800 ms).
        QTest::newRow("demo size") << 200 * 1024 << (QList<int>(131, 1552) << 1488)
                                   << qint64(2000 + 100 + 100 + 131 * 900 + 800);
    }

    void blocks()
    {
        QFETCH(int, imageSize);
        QFETCH(QList<int>, blocks);
        QFETCH(qint64, durationMs);
        // IV and image come from different seeds, so a block taken from the wrong place would not
        // match.
        const QByteArray iv = pattern(32, 7);
        const QByteArray image = pattern(imageSize, 9);
        BufferFile f(QByteArray("SWver: 4.07\r\n\r\n") + iv + image);
        QCOMPARE(f.error, UpdateFile::Error::None);
        QCOMPARE(f.file.imageSize(), qint64(imageSize));
        QCOMPARE(f.file.blockCount(), int(blocks.size()));
        QCOMPARE(f.file.expectedDurationMs(), durationMs);

        // readIvAndHeader comes first and moves the count to 32; the blocks follow from there.
        QCOMPARE(f.file.readIvAndHeader(), iv);
        QCOMPARE(f.file.binaryBytesRead(), qint64(32));
        QByteArray all;
        for (int expected : blocks) {
            const QByteArray block = f.file.readBlock();
            QCOMPARE(block.size(), expected);
            all += block;
        }
        // The blocks joined give back the image, and the count then covers all binary bytes.
        QVERIFY(f.file.atEnd());
        QCOMPARE(all, image);
        QCOMPARE(f.file.binaryBytesRead(), qint64(32 + imageSize));
    }

    void fromDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("u.kvx"));
        QVERIFY(writeAll(path, QByteArray("SWver: 4.07\r\n\r\n") + pattern(32 + 1600, 4)));

        // The same reading works on a file opened by path, and close() leaves the object closed
        // for the opens that follow.
        UpdateFile file;
        QCOMPARE(file.open(path), UpdateFile::Error::None);
        QCOMPARE(file.header().version, QStringLiteral("4.07"));
        QCOMPARE(file.readIvAndHeader(), pattern(32 + 1600, 4).left(32));
        file.close();
        QVERIFY(!file.isOpen());

        const QString missing = dir.filePath(QStringLiteral("missing.kvx"));
        // A missing file, a folder and an empty path each give CannotOpen; errorText then adds the
        // path in native separators with the system's reason, and a line on what to do, joined by
        // CR LF.
        QCOMPARE(file.open(missing), UpdateFile::Error::CannotOpen);
        // The system's sentence first, then the file, the reason and what to do.
        QCOMPARE(file.errorText(UpdateFile::Error::CannotOpen),
                 QStringLiteral("Please open update file!\r\nThe file %1 cannot be opened: No such file or directory."
                                "\r\nChoose a readable update file with \"Open update file\" and try again.")
                     .arg(QDir::toNativeSeparators(missing)));
        QCOMPARE(file.open(dir.path()), UpdateFile::Error::CannotOpen); // a folder
        QVERIFY2(file.errorText(UpdateFile::Error::CannotOpen).contains(QDir::toNativeSeparators(dir.path())),
                 qPrintable(file.errorText(UpdateFile::Error::CannotOpen)));
        // With no path, the middle sentence says no file is chosen instead of naming one.
        QCOMPARE(file.open(QString()), UpdateFile::Error::CannotOpen);
        QCOMPARE(file.errorText(UpdateFile::Error::CannotOpen),
                 QStringLiteral("Please open update file!\r\nNo update file is chosen.\r\nChoose a readable update "
                                "file with \"Open update file\" and try again."));
        // errorMessage gives the first line alone; for NoIvAndHeader errorText is that line only.
        QCOMPARE(UpdateFile::errorMessage(UpdateFile::Error::CannotOpen), QStringLiteral("Please open update file!"));
        QCOMPARE(file.errorText(UpdateFile::Error::NoIvAndHeader),
                 UpdateFile::errorMessage(UpdateFile::Error::NoIvAndHeader));
    }

    // The demo file written by korvex-mkupdate, with a small image, byte
    // for byte.
    void demoFileMatchesItsReference()
    {
        // build takes the version and the image size; 64 bytes keeps the reference file small.
        QCOMPARE(demoupdate::build(QStringLiteral("4.08"), 64),
                 readAll(QStringLiteral(KORVEX_TEST_DATA "/firmware/Demo_Update_4.08_small.kvx")));
    }

    void demoFileReadsAsAnUpdate()
    {
        const QByteArray bytes = demoupdate::build();
        QCOMPARE(demoupdate::fileName(), QStringLiteral("Demo_Update_4.08.kvx"));
        BufferFile f(bytes);
        QCOMPARE(f.error, UpdateFile::Error::None);
        QCOMPARE(f.file.header().version, QStringLiteral("4.08"));
        QVERIFY(f.file.header().text.contains(QLatin1String("DEMO FILE")));
        QCOMPARE(f.file.imageSize(), demoupdate::kDefaultImageSize);
        // (size + 1551) / 1552 is the count of 1552-byte blocks rounded up, a partial last block
        // counting as one.
        QCOMPARE(f.file.blockCount(), int((demoupdate::kDefaultImageSize + 1551) / 1552));
        // Same arguments, same bytes; another seed, other bytes.
        QCOMPARE(demoupdate::build(), bytes);
        QVERIFY(demoupdate::build(QStringLiteral("4.08"), demoupdate::kDefaultImageSize, 7) != bytes);
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_update_file, TestUpdateFile)
#include "tst_update_file.moc"
