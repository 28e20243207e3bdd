/*
 * Unit tests for the serial link layer. They cover NMEA framing and checksums over CP1252 wire
 * bytes, and the framer that turns received byte chunks into sentence texts. They also cover
 * routing captured text by bootloader flag and exchange status, and the traffic log's masking,
 * file naming and appending. The last test publishes and lists virtual ports as symbolic links to
 * pseudo-terminals. Each test builds its own objects, so no state passes between tests; the
 * virtual-port test opens a real pseudo-terminal pair and closes both ends when it finishes.
 */
#include "link/CaptureFramer.h"
#include "link/CaptureRouting.h"
#include "link/Cp1252.h"
#include "link/NmeaCodec.h"
#include "link/TrafficLog.h"
#include "link/VirtualPorts.h"
#include "support/TestCase.h"

#include <QTemporaryDir>
#include <QTest>

#include <pty.h>
#include <unistd.h>

class TestLink : public QObject
{
    Q_OBJECT

private slots:
    void framing_data();
    void framing();
    void checksumCoversWireBytes();
    void capture_data();
    void capture();
    void captureAcrossChunks();
    void routing_data();
    void routing();
    void logMasksKeys_data();
    void logMasksKeys();
    void logFileNameIsFileSafe();
    void logAppendsAndFlushes();
    void virtualPortsListOnlyTerminalLinks();
};

void TestLink::framing_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("line");
    // The checksum is two uppercase hex digits of the XOR of the bytes between '$' and '*'; with
    // no bytes it stays 0 and prints as "00".
    QTest::newRow("empty body") << QString() << QByteArray("$*00\r\n");
    QTest::newRow("MMSI query") << QStringLiteral("PKVX,GET,MMSI") << QByteArray("$PKVX,GET,MMSI*59\r\n");
    // 'A' 0x41 XOR 'B' 0x42 is 0x03, which must print as "03", not "3".
    QTest::newRow("checksum below 0x10 keeps its zero") << QStringLiteral("AB") << QByteArray("$AB*03\r\n");
    QTest::newRow("standard query") << QStringLiteral("AIAIQ,SSD") << QByteArray("$AIAIQ,SSD*39\r\n");
}

void TestLink::framing()
{
    QFETCH(QString, body);
    QFETCH(QByteArray, line);
    QCOMPARE(nmea::frame(body), line);
    // framedText is the same line as text, without its trailing CR LF.
    QCOMPARE(nmea::framedText(body), QString::fromLatin1(line.chopped(2)));
}

// User texts may hold characters the wire's code page has in other places
// than Unicode, or not at all: the checksum must match the bytes sent.
void TestLink::checksumCoversWireBytes()
{
    // The checksum is taken after encoding: C 0x43 ^ a 0x61 ^ f 0x66 ^ é 0xE9 gives 0xAD, and the
    // euro sign goes out as byte 0x80, so 0x80 ^ '1' 0x31 gives 0xB1.
    QCOMPARE(nmea::frame(QStringLiteral("Caf\u00e9")), QByteArray("$Caf\xe9*AD\r\n"));
    // The literal is split so that the hex escape \x80 does not swallow the following '1'.
    QCOMPARE(nmea::frame(QStringLiteral("\u20ac1")), QByteArray("$\x80"
                                                                "1*B1\r\n"));
    // A character the code page lacks is sent as '?': 0x41 ^ 0x3F ^ 0x42 gives 0x3C.
    QCOMPARE(nmea::frame(QStringLiteral("A\u03a9B")), QByteArray("$A?B*3C\r\n"));
    // A character outside the BMP, two UTF-16 units, still becomes a single '?', so the line and
    // its checksum equal the previous row's.
    QCOMPARE(nmea::frame(QStringLiteral("A\U0001F600B")), QByteArray("$A?B*3C\r\n"));
    // Encoding then decoding keeps the characters the code page does hold, including those it
    // places away from their Unicode values.
    QCOMPARE(cp1252::decode(cp1252::encode(QStringLiteral("\u20ac\u2019\u00ff"))),
             QStringLiteral("\u20ac\u2019\u00ff"));
}

void TestLink::capture_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QStringList>("texts");
    // Text after the first '$' up to the LF comes back as is; the CR and any checksum stay in it
    // for later stages.
    QTest::newRow("ack keeps checksum and CR")
        << QByteArray("$PKVX,RES,ACK*18\r\n") << QStringList{QStringLiteral("PKVX,RES,ACK*18\r")};
    // Lines with no '$' before their LF, and any bytes before the '$', are dropped.
    QTest::newRow("garbage before the dollar")
        << QByteArray("xx\r\n#%$GPRMC,1\r\n") << QStringList{QStringLiteral("GPRMC,1\r")};
    QTest::newRow("second dollar is ordinary")
        << QByteArray("$AB$CD*00\r\n") << QStringList{QStringLiteral("AB$CD*00\r")};
    // Only LF ends a sentence, so a lone CR does not split two sentences.
    QTest::newRow("lost LF joins lines") << QByteArray("$AB\r$CD\r\n") << QStringList{QStringLiteral("AB\r$CD\r")};
    QTest::newRow("byte 0 becomes a space") << QByteArray("$A\0B\n", 5) << QStringList{QStringLiteral("A B")};
    QTest::newRow("two sentences in order")
        << QByteArray("$A\n$B\n") << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    // An unfinished sentence is held in the framer until its LF arrives; captureAcrossChunks
    // relies on this.
    QTest::newRow("no LF yet, nothing") << QByteArray("$PKVX,RES") << QStringList{};
    // A '$' followed directly by LF yields one empty text, not nothing.
    QTest::newRow("empty line") << QByteArray("$\n") << QStringList{QString()};
}

void TestLink::capture()
{
    QFETCH(QByteArray, wire);
    QFETCH(QStringList, texts);
    CaptureFramer framer;
    QCOMPARE(framer.feed(wire), texts);
}

void TestLink::captureAcrossChunks()
{
    CaptureFramer framer;
    // A 1200-character line keeps its last 999 characters.
    QByteArray body;
    for (int i = 0; i < 1200; ++i)
        body.append(char('A' + i % 26));
    QStringList got;
    const QByteArray wire = "$" + body + "\n";
    // Feeding 7 bytes at a time splits the line across many calls, so the framer must keep partial
    // lines between feed calls.
    for (qsizetype i = 0; i < wire.size(); i += 7)
        got += framer.feed(wire.mid(i, 7));
    QCOMPARE(got.size(), 1);
    // The 1202 wire bytes yield a single text holding only the last 999 characters of the body;
    // the first 201 are dropped.
    QCOMPARE(got.first().size(), 999);
    QCOMPARE(got.first(), QString::fromLatin1(body.right(999)));
}

void TestLink::routing_data()
{
    QTest::addColumn<bool>("bootloader");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("receiver");
    const int dispatcher = int(CaptureReceiver::Dispatcher);
    const int second = int(CaptureReceiver::SecondParser);
    const int boot = int(CaptureReceiver::Bootloader);
    // The rows pair neighbouring statuses, 4 and 5, then 37 and 38, so moving either bound of the
    // dispatcher's statuses fails a row.
    QTest::newRow("idle before any exchange") << false << 0 << second;
    QTest::newRow("handshake") << false << 1 << dispatcher;
    QTest::newRow("answered") << false << 2 << second;
    QTest::newRow("connection failed") << false << 3 << second;
    QTest::newRow("map editor opening") << false << 4 << second;
    QTest::newRow("SSD") << false << 5 << dispatcher;
    QTest::newRow("frequency") << false << 9 << dispatcher;
    QTest::newRow("satellite number") << false << 37 << dispatcher;
    QTest::newRow("finished") << false << 38 << second;
    QTest::newRow("beyond") << false << 200 << second;
    // Both an idle and a waiting status go to the bootloader, so the flag must be checked before
    // the status.
    QTest::newRow("bootloader takes all, idle") << true << 0 << boot;
    QTest::newRow("bootloader takes all, waiting") << true << 9 << boot;
}

void TestLink::routing()
{
    QFETCH(bool, bootloader);
    QFETCH(int, status);
    QFETCH(int, receiver);
    QCOMPARE(int(routeCapture(bootloader, quint8(status))), receiver);
}

void TestLink::logMasksKeys_data()
{
    QTest::addColumn<QString>("captured");
    QTest::addColumn<QString>("logged");
    // Each of the eight hex groups keeps its 0x prefix and loses its digits; the rest of the
    // sentence, checksum included, is copied unchanged.
    const QString key = QStringLiteral("0x1A2B,0x3C4D,0x5E6F,0x7081,0x92A3,0xB4C5,0xD6E7,0xF809");
    const QString masked = QStringLiteral("0x****,0x****,0x****,0x****,0x****,0x****,0x****,0x****");
    QTest::newRow("secure") << QStringLiteral("PKVX,RES,SECURE,") + key + QStringLiteral(",1,0*5A\r")
                            << QStringLiteral("PKVX,RES,SECURE,") + masked + QStringLiteral(",1,0*5A\r");
    QTest::newRow("tamper") << QStringLiteral("PKVX,RES,TAMPER,") + key + QStringLiteral(",M,1*00\r")
                            << QStringLiteral("PKVX,RES,TAMPER,") + masked + QStringLiteral(",M,1*00\r");
    // A key cut short masks only the digits that are present and must not read past the end of the
    // text.
    QTest::newRow("truncated secure stays in bounds")
        << QStringLiteral("PKVX,RES,SECURE,0x12") << QStringLiteral("PKVX,RES,SECURE,0x**");
    // Sentences other than SECURE and TAMPER keep their hex values.
    QTest::newRow("other sentences untouched") << QStringLiteral("PKVX,RES,MMSI,123456789,0xABCD*00\r")
                                               << QStringLiteral("PKVX,RES,MMSI,123456789,0xABCD*00\r");
}

void TestLink::logMasksKeys()
{
    QFETCH(QString, captured);
    QFETCH(QString, logged);
    QCOMPARE(TrafficLog::masked(captured), logged);
}

void TestLink::logFileNameIsFileSafe()
{
    // The date is written year-month-day with dashes, so the name holds no slashes or colons.
    QCOMPARE(TrafficLog::fileName(QDate(2026, 12, 2)), QStringLiteral("Log2026-12-02.log"));
}

void TestLink::logAppendsAndFlushes()
{
    QTemporaryDir dir;
    {
        TrafficLog log;
        QVERIFY(log.open(dir.path(), QDate(2026, 1, 5)));
        log.append(QStringLiteral("PKVX,RES,ACK*18\r"));
        // The file is read while the log is still open, which checks that each append is flushed
        // at once; the log adds an LF after the text's own CR.
        QFile file(log.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("PKVX,RES,ACK*18\r\n")); // flushed at once, CR LF
    }
    // Reopening for the same directory and date must append to the existing file rather than
    // replace it.
    TrafficLog again;
    QVERIFY(again.open(dir.path(), QDate(2026, 1, 5)));
    again.append(QStringLiteral("GPRMC\r"));
    again.close();
    QFile file(again.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("PKVX,RES,ACK*18\r\nGPRMC\r\n")); // appended, not replaced
}

void TestLink::virtualPortsListOnlyTerminalLinks()
{
    QTemporaryDir dir;
    int master = -1;
    int slave = -1;
    char name[256] = {};
    QCOMPARE(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    const QString pty = QString::fromLocal8Bit(name);
    // publish returns a non-empty path on success and leaves a symbolic link named for the port in
    // the given directory.
    QVERIFY(!virtualports::publish(QStringLiteral("DEV-A"), pty, dir.path()).isEmpty());
    QFile regular(dir.filePath(QStringLiteral("not-a-link")));
    QVERIFY(regular.open(QIODevice::WriteOnly));
    regular.close();
    // A regular file and a link to it sit beside the port's link, so list must check that a link
    // leads to a terminal.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("not-a-link")), dir.filePath(QStringLiteral("link-to-file"))));
    // A name with a path part is refused with an empty result, so no link is made outside the
    // directory.
    QVERIFY(virtualports::publish(QStringLiteral("../escape"), pty, dir.path()).isEmpty());

    const auto entries = virtualports::list(dir.path());
    QStringList names;
    for (const auto &e : entries)
        names << e.name;
    QVERIFY(names.contains(QStringLiteral("DEV-A")));
    QVERIFY(!names.contains(QStringLiteral("link-to-file")));
    QVERIFY(!names.contains(QStringLiteral("not-a-link")));
    for (const auto &e : entries)
        if (e.name == QLatin1String("DEV-A"))
            QCOMPARE(e.systemLocation, pty);

    // unpublish takes the pty path as well as the name; afterwards no link of that name remains.
    virtualports::unpublish(QStringLiteral("DEV-A"), pty, dir.path());
    QVERIFY(!QFileInfo(dir.filePath(QStringLiteral("DEV-A"))).isSymLink());
    ::close(slave);
    ::close(master);
}

KORVEX_TEST_GUILESS_MAIN(tst_link, TestLink)
#include "tst_link.moc"
