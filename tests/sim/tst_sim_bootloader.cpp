// Restart, identity greeting and the bootloader: firmware blocks with next,
// repeat, error and restarting notices, and the production record.

#include "SimTestSupport.h"
#include "support/TestCase.h"

#include <QTest>

using namespace simtest;

namespace {

// CRC-32 (reflected 04C11DB7), written out for the test.
quint32 crc32(const QByteArray &bytes)
{
    // Bitwise reflected CRC-32 starting from all ones. For each bit, 0u - (crc & 1u) is all ones
    // when the low bit is 1 and zero otherwise, so the polynomial is XORed in only then. The final
    // inversion gives the standard check value tested in crcOfTheTestItself.
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray productionRecord(quint8 hw, const QByteArray &serial, const QByteArray &model, const QByteArray &date)
{
    QByteArray r;
    // Layout: a hardware byte, the serial and a NUL, the model and a NUL, the date and two NULs.
    // With the test values that is 1+9+1+4+1+6+2 = 24 bytes.
    r.append(static_cast<char>(hw)).append(serial).append('\0').append(model).append('\0').append(date).append(2, '\0');
    const quint32 crc = crc32(r);
    // The CRC goes after the data with its lowest byte first, at offsets 24 to 27 for the test
    // values.
    for (int i = 0; i < 4; ++i)
        r.append(static_cast<char>((crc >> (8 * i)) & 0xFF));
    return r;
}

// Block bytes that contain '$', CR and LF, which must not be taken for sentences.
QByteArray block(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>((i * 31 + seed * 7) & 0xFF);
    // Only blocks longer than 40 bytes get the sentence text, so the 32-byte DataStart block never
    // carries it. Twenty bytes are replaced by twenty, at offsets 10 to 29, so the block keeps its
    // size.
    if (size > 40)
        b.replace(10, 20, "$PKVX,SET,RESET*55\r\n");
    return b;
}

struct Greeting
{
    QString partNo, hwRev, blVer, swVer, datum, snr;
};

// The greeting's fields as the tool reads them: from position 16, each up
// to the next comma, the last up to '*'.
std::optional<Greeting> parseGreeting(const QString &text)
{
    // Characters 5 to 11 must read "BOO,DEV" after the "PKVX," prefix, and the checksum must hold.
    // The text must therefore still end in "*hh" and CR as captured leaves it.
    if (text.mid(5, 7) != QLatin1String("BOO,DEV") || !checksumOk(text))
        return std::nullopt;
    const QString tail = text.mid(16, text.indexOf(QLatin1Char('*')) - 16);
    const QStringList f = tail.split(QLatin1Char(','));
    // Exactly six parts are needed, so a comma inside any field makes the parse fail.
    if (f.size() != 6)
        return std::nullopt;
    return Greeting{f[0], f[1], f[2], f[3], f[4], f[5]};
}

class Loader
{
public:
    explicit Loader(SimOptions o = quickOptions()) : device(o) {}

    // SET,RESET, the greeting, then KVbootload a second later as the update
    // window sends it.
    QStringList enter()
    {
        // One second after the reset, the greeting is in. KVbootload then arrives inside the boot
        // window, and the answer is expected to be "Initialized".
        QStringList seen = askBodies(device, QStringLiteral("PKVX,SET,RESET"), 1000);
        seen += askBodies(device, QStringLiteral("PKVX,BOO,KVbootload"), 10);
        return seen;
    }

    // Bytes go in without "$" framing or a checksum, as bootloader data does. An empty array only
    // lets time pass and collects what comes.
    QStringList raw(const QByteArray &bytes, int ms = 100)
    {
        device.receive(bytes);
        device.advance(ms);
        QStringList out;
        for (const QString &t : captured(device.takeOutput()))
            out.append(bodyOf(t));
        return out;
    }

    SimDevice device;
};

const QString kBooNext = QStringLiteral("PKVX,BOO,Next");
const QString kBooRepeat = QStringLiteral("PKVX,BOO,Repeat");
const QString kBooError = QStringLiteral("PKVX,BOO,Error");
const QString kBooRestarting = QStringLiteral("PKVX,BOO,Restarting");

} // namespace

class TestSimBootloader : public QObject
{
    Q_OBJECT

private slots:
    void crcOfTheTestItself() { QCOMPARE(crc32("123456789"), 0xCBF43926u); }

    void greetingHasTheFieldsWhereTheToolReadsThem()
    {
        Loader l;
        // Half a second after a reset, exactly one sentence has come, and it is the greeting.
        const QStringList texts = ask(l.device, QStringLiteral("PKVX,SET,RESET"), 500);
        QCOMPARE(texts.size(), 1);
        const auto g = parseGreeting(texts.constFirst());
        QVERIFY2(g, qPrintable(texts.constFirst()));
        QVERIFY(g->partNo.size() <= 20 && g->hwRev.size() <= 7 && g->blVer.size() <= 7 && g->swVer.size() <= 12
                && g->datum.size() <= 15 && g->snr.size() <= 15);
        // What the update window's configuration grid takes (characters from 1).
        QCOMPARE(g->hwRev.mid(3, 2), QStringLiteral("12"));
        QCOMPARE(g->snr.mid(4, 9), QStringLiteral("210000123"));
        QCOMPARE(g->partNo.mid(3, 4), QStringLiteral("R210"));
        QCOMPARE(g->datum.mid(5, 6), QStringLiteral("150624"));
        QVERIFY(g->swVer.contains(QLatin1String("4.07")));
    }

    void restartWithoutKVbootloadResumesNormalWork()
    {
        Loader l;
        // Half a second, plus the 50 ms of the ask, is still inside the boot window, where GET
        // gets no answer. 1600 ms later the device runs normally and ignores KVbootload.
        l.device.receive(line(QStringLiteral("PKVX,SET,RESET")));
        l.device.advance(500);
        l.device.takeOutput();
        QCOMPARE(ask(l.device, QStringLiteral("PKVX,GET,MMSI")), QStringList()); // still in the boot window
        l.device.advance(1600);
        QCOMPARE(l.device.mode(), SimDevice::Mode::Normal);
        QCOMPARE(ask(l.device, QStringLiteral("PKVX,GET,MMSI")).size(), 1);
        QCOMPARE(askBodies(l.device, QStringLiteral("PKVX,BOO,KVbootload")), QStringList()); // too late
    }

    // 32 bytes of IV and header and 3104 bytes of image: two full blocks.
    void updateOfTwoFullBlocks()
    {
        SimOptions o = quickOptions();
        // The known size of 2 × 1552 bytes makes the second full block the last one, so it is
        // answered "Restarting" and not "Next".
        o.imageSize = 3104;
        Loader l(o);
        const QStringList entered = l.enter();
        QCOMPARE(entered.size(), 2);
        QVERIFY(entered.at(0).startsWith(QLatin1String("PKVX,BOO,DEV,")));
        QCOMPARE(entered.at(1), QStringLiteral("PKVX,BOO,Initialized"));
        QCOMPARE(l.device.mode(), SimDevice::Mode::Bootloader);

        QCOMPARE(l.raw("DataStart" + block(32, 1)), QStringList{kBooNext});
        QCOMPARE(l.raw("DataNext" + block(1552, 2)), QStringList{kBooNext});
        QCOMPARE(l.raw("DataNext" + block(1552, 3), 60), QStringList{kBooRestarting});

        // It restarts with the new firmware and greets with its version.
        const QStringList after = l.raw({}, 300);
        QCOMPARE(after.size(), 1);
        QVERIFY2(after.constFirst().contains(QLatin1String("SW:4.08")), qPrintable(after.constFirst()));
        l.device.advance(2000);
        // The sixth comma field of the GET,MMSI answer carries the running firmware version.
        QCOMPARE(askBodies(l.device, QStringLiteral("PKVX,GET,MMSI")).value(0).section(QLatin1Char(','), 5, 5),
                 QStringLiteral("4.08"));
    }

    // A bootloader that fails after the blocks it took: it restarts the old
    // firmware with "Restarting" (a brown-out, a watchdog), or stops
    // answering until its idle time restarts the old firmware.
    void faultAfterTheBlocksTaken_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QStringList>("answer");
        QTest::newRow("restart") << int(SimOptions::BootFault::Restart) << QStringList{kBooRestarting};
        QTest::newRow("silent") << int(SimOptions::BootFault::Silent) << QStringList{};
    }

    void faultAfterTheBlocksTaken()
    {
        QFETCH(int, fault);
        QFETCH(QStringList, answer);
        SimOptions o = quickOptions();
        // Four blocks are announced so the image is still unfinished when the fault comes. Fault
        // after one block means the second DataNext gets the fault's answer.
        o.imageSize = 4 * 1552;
        o.bootFault = SimOptions::BootFault(fault);
        o.bootFaultAfterBlocks = 1;
        o.bootIdleMs = 5000;
        Loader l(o);
        l.enter();
        QCOMPARE(l.raw("DataStart" + block(32, 1)), QStringList{kBooNext});
        QCOMPARE(l.raw("DataNext" + block(1552, 2)), QStringList{kBooNext});
        QCOMPARE(l.raw("DataNext" + block(1552, 3)), answer);
        // Restarted, the old firmware greets; silent, nothing comes at all.
        const QStringList later = l.raw({}, 1000);
        if (answer.isEmpty()) {
            QCOMPARE(later, QStringList{});
        } else {
            QCOMPARE(later.size(), 1);
            QVERIFY2(later[0].startsWith(QLatin1String("PKVX,BOO,DEV,")) && later[0].contains(QLatin1String("SW:4.07")),
                     qPrintable(later[0]));
        }
        // In the silent case, the 5000 ms idle time is what brings the old firmware back.
        l.device.advance(6000);
        QCOMPARE(l.device.mode(), SimDevice::Mode::Normal);
        QCOMPARE(l.device.firmwareVersion(), QStringLiteral("4.07"));
    }

    // Without a known image size, an image that ends on a block boundary is
    // complete when nothing follows its last full block.
    void imageEndingOnABlockBoundary()
    {
        Loader l;
        l.enter();
        l.raw("DataStart" + block(32, 1));
        QCOMPARE(l.raw("DataNext" + block(1552, 2)), QStringList{kBooNext});
        QCOMPARE(l.raw("DataNext" + block(1552, 3)), QStringList{kBooNext});
        // Between 950 and 1050 ms after the last full block arrived, the quiet is taken as the end
        // of the image.
        QCOMPARE(l.raw({}, 850), QStringList());
        QCOMPARE(l.raw({}, 100), QStringList{kBooRestarting});
        l.device.advance(3000);
        QCOMPARE(l.device.mode(), SimDevice::Mode::Normal);
        QCOMPARE(l.device.firmwareVersion(), QStringLiteral("4.08"));
    }

    void lastBlockShorterThanFull_data()
    {
        QTest::addColumn<int>("lastSize");
        QTest::newRow("100 bytes") << 100;
        QTest::newRow("empty block") << 0;
        QTest::newRow("one short of full") << 1551;
    }

    void lastBlockShorterThanFull()
    {
        QFETCH(int, lastSize);
        Loader l;
        l.enter();
        QCOMPARE(l.raw("DataStart" + block(32, 1)), QStringList{kBooNext});
        QCOMPARE(l.raw("DataNext" + block(1552, 2)), QStringList{kBooNext});
        // A block shorter than 1552 bytes, even an empty DataNext, ends the image at once.
        QCOMPARE(l.raw("DataNext" + block(lastSize, 3), 60), QStringList{kBooRestarting});
        l.device.advance(3000);
        QCOMPARE(l.device.mode(), SimDevice::Mode::Normal);
        QCOMPARE(l.device.firmwareVersion(), QStringLiteral("4.08"));
    }

    void blockLongerThanAllowedIsAnError()
    {
        Loader l;
        l.enter();
        l.raw("DataStart" + block(32, 1));
        // 1553 is one byte over a full block, and the device refuses it.
        QCOMPARE(l.raw("DataNext" + block(1553, 2)), QStringList{kBooError});
        l.device.advance(3000);
        QCOMPARE(l.device.mode(), SimDevice::Mode::Normal);
        QCOMPARE(l.device.firmwareVersion(), QStringLiteral("4.07")); // the old firmware runs on
    }

    void blockArrivingInPiecesIsOneBlock()
    {
        Loader l;
        l.enter();
        l.raw("DataStart" + block(32, 1));
        const QByteArray b = block(1552, 2);
        // The first 700 bytes get no answer, because the device waits for the rest and treats both
        // pieces as one block.
        QCOMPARE(l.raw("DataNext" + b.left(700), 20), QStringList());
        QCOMPARE(l.raw(b.mid(700), 100), QStringList{kBooNext});
    }

    void injectedFaultAsksForTheSameBlockAgain()
    {
        SimOptions o = quickOptions();
        // With a fixed seed, the loop resends the same block until it gets "Next", stopping after
        // 50 tries. sent == repeats + 1 shows every answer before the last was "Repeat".
        o.corruptProbability = 0.5;
        o.seed = 7;
        Loader l(o);
        l.enter();
        l.raw("DataStart" + block(32, 1));
        int repeats = 0;
        int sent = 0;
        QStringList notice;
        do {
            notice = l.raw("DataNext" + block(1552, 2));
            QCOMPARE(notice.size(), 1);
            repeats += notice.constFirst() == kBooRepeat;
            ++sent;
        } while (notice.constFirst() == kBooRepeat && sent < 50);
        QCOMPARE(notice.constFirst(), kBooNext);
        QCOMPARE(sent, repeats + 1);
        // A 10-byte block is short, so it ends the image and gets exactly one notice.
        QCOMPARE(l.raw("DataNext" + block(10, 3)).size(), 1);
    }

    void productionRecordIsStoredAndGreeted()
    {
        Loader l;
        l.enter();
        QCOMPARE(l.raw("ConfigStart" + productionRecord(7, "ABCDEFGHI", "X123", "010203"), 50),
                 QStringList{kBooRestarting});
        const QStringList greeting = l.raw({}, 300);
        QCOMPARE(greeting.size(), 1);
        // raw returns bodies without "*hh" and CR, so both are rebuilt here for parseGreeting's
        // checksum check.
        const auto g =
            parseGreeting(greeting.constFirst() + QStringLiteral("*")
                          + QString::fromLatin1(hex2(xorOf(greeting.constFirst().toLatin1()))) + QLatin1Char('\r'));
        QVERIFY2(g, qPrintable(greeting.constFirst()));
        QCOMPARE(g->hwRev.mid(3, 2), QStringLiteral("07"));
        QCOMPARE(g->snr.mid(4, 9), QStringLiteral("ABCDEFGHI"));
        QCOMPARE(g->partNo.mid(3, 4), QStringLiteral("X123"));
        QCOMPARE(g->datum.mid(5, 6), QStringLiteral("010203"));
    }

    void productionRecordWithWrongCrcIsRefused()
    {
        Loader l;
        l.enter();
        QByteArray record = productionRecord(7, "ABCDEFGHI", "X123", "010203");
        // Offset 26 is the third CRC byte, and flipping one bit there must make the device refuse
        // the record.
        record[26] = static_cast<char>(record.at(26) ^ 0x40);
        QCOMPARE(l.raw("ConfigStart" + record, 50), QStringList{kBooError});
        const QStringList greeting = l.raw({}, 300);
        QCOMPARE(greeting.size(), 1);
        // The refused record leaves the stored serial in the greeting.
        QVERIFY(greeting.constFirst().contains(QLatin1String("SNR:210000123")));
    }

    void abandonedBootloaderRestartsTheOldFirmware()
    {
        SimOptions o = quickOptions();
        o.bootIdleMs = 5000;
        Loader l(o);
        l.enter();
        l.raw("DataStart" + block(32, 1));
        // 5000 ms of idle time after DataStart leave the bootloader restarting, and 2100 ms later
        // the old firmware is running again.
        l.device.advance(5000);
        QCOMPARE(l.device.mode(), SimDevice::Mode::Restarting);
        l.device.advance(2100);
        QCOMPARE(l.device.mode(), SimDevice::Mode::Normal);
        QCOMPARE(l.device.firmwareVersion(), QStringLiteral("4.07"));
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_sim_bootloader, TestSimBootloader)
#include "tst_sim_bootloader.moc"
