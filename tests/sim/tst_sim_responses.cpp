// Every query answer of the simulated device, checked at the character
// positions the tool's parsers read; every command's acknowledgement; and
// what the device must ignore.

#include "SimTestSupport.h"
#include "support/TestCase.h"

#include <QRandomGenerator>
#include <QTest>

using namespace simtest;

namespace {

// Two eight-word keys that init writes and that answers must return verbatim. Each is 55
// characters, so in TAMPER the key runs from 16 to 70 and the mode letter sits at 72.
const QString kKey1 = QStringLiteral("0x1234,0xABCD,0x0001,0xFFFF,0x5555,0x0A0B,0xC0DE,0x7777");
const QString kKey2 = QStringLiteral("0x1111,0x2222,0x3333,0x4444,0x5555,0x6666,0x7777,0x8888");

// A configuration unlike the defaults, so that every field is seen to move.
const QStringList kWrites = {
    QStringLiteral("AISSD,CALL,SHIPNAME,12,34,5,6,0,AI"),
    QStringLiteral("AIVSD,30,,,DEST,,,,,"),
    QStringLiteral("PKVX,SET,TAMPER,") + kKey1 + QStringLiteral(",A,1"),
    QStringLiteral("PKVX,SET,SECURE,") + kKey2 + QStringLiteral(",1,0"),
    QStringLiteral("PKVX,SET,PROX,0120,0050,0300,1"),
    QStringLiteral("PKVX,SET,GEOF,0600,1"),
    QStringLiteral("PKVX,SET,RR,0025,0060"),
    QStringLiteral("PKVX,SET,GPSTP,1,3"),
    QStringLiteral("PKVX,SET,FREQ,2086,2087,A"),
    QStringLiteral("PKVX,SET,DEVICE,4"),
    QStringLiteral("PKVX,SET,TPG,1,00042"),
    QStringLiteral("PKVX,SET,REF,1680,FA60,1C98,FDE4,1680,FDE4,1C98,FF10,1680,FF10,1C98,04B0"),
    QStringLiteral("PKVX,SET,IMO,000000042,211234567"),
    QStringLiteral("PKVX,SET,ADM,ADMIN7,12.12.2026 10:00:00"),
    QStringLiteral("PKVX,SET,CS,0"),
    QStringLiteral("PKVX,SET,HFPWR,0"),
    QStringLiteral("PKVX,SET,DSC,1"),
    QStringLiteral("PKVX,SET,BTM,1"),
    QStringLiteral("PKVX,SET,SATSETUP,0300,1"),
    QStringLiteral("PKVX,SET,SATNUMBER,00882161234567"),
    QStringLiteral("PKVX,SET,SATEXPAND,12"),
    QStringLiteral("PKVX,SET,MSG27,1"),
    QStringLiteral("PKVX,SET,MARPIN,0,005,030,2010,2011"),
    QStringLiteral("PKVX,SET,MMSI,123456789"),
};

} // namespace

// init replaces m_device before every test function and every data row, so no test sees another's
// changes.
class TestSimResponses : public QObject
{
    Q_OBJECT

private slots:
    // Every write in kWrites must draw exactly one answer. REF draws MAP,ACK; all others draw ACK.
    // A failing write is printed.
    void init()
    {
        m_device = std::make_unique<SimDevice>(quickOptions());
        for (const QString &w : kWrites) {
            const QStringList answer = askBodies(*m_device, w);
            const QString expected = w.startsWith(QLatin1String("PKVX,SET,REF")) ? QStringLiteral("PKVX,RES,MAP,ACK")
                                                                                 : QStringLiteral("PKVX,RES,ACK");
            QVERIFY2(answer == QStringList{expected}, qPrintable(w));
        }
    }

    // Positions counted from 0 after '$', as the tool's parsers count them.
    // Each field is "position:text"; the text must stand there exactly.
    void answersAtFieldPositions_data()
    {
        // minLength is a lower bound on the text length; 0 (MMSI, ADM) sets no bound.
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("minLength");
        QTest::addColumn<QStringList>("fields");

        // f builds "pos:text". The ADM text contains colons, which works because the reader splits
        // at the first colon only.
        const auto f = [](int pos, const QString &text) { return QStringLiteral("%1:%2").arg(pos).arg(text); };
        QTest::newRow("MMSI") << "PKVX,GET,MMSI" << 0
                              << QStringList{f(0, "PKVX,RES,"), f(9, "MMSI,"), f(14, "123456789"), f(24, "000000042"),
                                             f(34, "4.07,211234567*")};
        // The values come from "AISSD,CALL,SHIPNAME,12,34,5,6". The callsign is padded with '@' to
        // 7 characters and the name to 20. Dimensions are zero-padded to 3, 3, 2 and 2 digits: 12
        // becomes 012 and 5 becomes 05.
        QTest::newRow("SSD") << "AIAIQ,SSD" << 48
                             << QStringList{f(0, "AISSD"), f(6, "CALL@@@"), f(14, "SHIPNAME@@@@@@@@@@@@"),
                                            f(35, "012"),  f(39, "034"),    f(43, "05"),
                                            f(46, "06")};
        // 30 is answered as 030, and the destination is padded with '@' to 20 characters.
        QTest::newRow("VSD") << "DUAIQ,VSD" << 32
                             << QStringList{f(0, "AIVSD"), f(6, "030"), f(12, "DEST@@@@@@@@@@@@@@@@")};
        QTest::newRow("TAMPER") << "PKVX,GET,TAMPER" << 75
                                << QStringList{f(9, "TAMPER,"), f(16, kKey1), f(72, "A"), f(74, "1")};
        // No ACCU value is written in kWrites; these are the device's own figures, in 10-digit
        // fields 11 characters apart.
        QTest::newRow("ACCU") << "PKVX,GET,ACCU" << 61
                              << QStringList{f(9, "ACCU,"),       f(14, "0000003480"), f(25, "0000004000"),
                                             f(36, "0000000012"), f(47, "0000000000"), f(57, ","),
                                             f(58, "368")};
        QTest::newRow("SECURE") << "PKVX,GET,SECURE" << 75
                                << QStringList{f(9, "SECURE,"), f(16, kKey2), f(72, "1"), f(74, "0")};
        // "PKVX,RES,PROX," is 14 characters, so the first value sits at 14 and each next 4-digit
        // value 5 further on.
        QTest::newRow("PROX") << "PKVX,GET,PROX" << 30
                              << QStringList{f(9, "PROX,"), f(14, "0120"), f(19, "0050"), f(24, "0300"), f(29, "1")};
        QTest::newRow("GEOF") << "PKVX,GET,GEOF" << 20 << QStringList{f(9, "GEOF,"), f(14, "0600"), f(19, "1")};
        QTest::newRow("RR") << "PKVX,GET,RR" << 21 << QStringList{f(9, "RR,"), f(12, "0025"), f(17, "0060")};
        QTest::newRow("GPSTP") << "PKVX,GET,GPSTP" << 18 << QStringList{f(9, "GPSTP,"), f(15, "1"), f(17, "3")};
        QTest::newRow("FREQ") << "PKVX,GET,FREQ" << 26
                              << QStringList{f(9, "FREQ,"), f(14, "2086"), f(19, "2087"), f(24, "A")};
        QTest::newRow("DEVICE") << "PKVX,GET,DEVICE" << 17 << QStringList{f(9, "DEVICE,"), f(16, "4")};
        // init writes no MAP sentence, so every page sum reads FFFF; the REF write does not change
        // them.
        QTest::newRow("MCS") << "PKVX,GET,MCS" << 42
                             << QStringList{f(9, "MCS,"),  f(13, "FFFF"), f(18, "FFFF"), f(23, "FFFF"),
                                            f(28, "FFFF"), f(33, "FFFF"), f(38, "FFFF*")};
        QTest::newRow("TPG") << "PKVX,GET,TPG" << 20 << QStringList{f(9, "TPG,"), f(13, "1,00042*")};
        QTest::newRow("REF") << "PKVX,GET,REF" << 72
                             << QStringList{f(9, "REF,"),
                                            f(13, "1680,FA60,1C98,FDE4,1680,FDE4,1C98,FF10,1680,FF10,1C98,04B0*")};
        QTest::newRow("ADM") << "PKVX,GET,ADM" << 0 << QStringList{f(9, "ADM,"), f(13, "ADMIN7,12.12.2026 10:00:00*")};
        // Here the check starts at 5, covering "RES," together with the keyword.
        QTest::newRow("CS") << "PKVX,GET,CS" << 13 << QStringList{f(5, "RES,CS"), f(12, "0")};
        QTest::newRow("HFPWR") << "PKVX,GET,HFPWR" << 16 << QStringList{f(5, "RES,HFPWR"), f(15, "0")};
        QTest::newRow("DSC") << "PKVX,GET,DSC" << 14 << QStringList{f(5, "RES,DSC"), f(13, "1")};
        QTest::newRow("BTM") << "PKVX,GET,BTM" << 14 << QStringList{f(5, "RES,BTM"), f(13, "1")};
        QTest::newRow("SATSETUP") << "PKVX,GET,SATSETUP" << 24 << QStringList{f(9, "SATSETUP,"), f(23, "1")};
        QTest::newRow("SATEXPAND") << "PKVX,GET,SATEXPAND," << 24 << QStringList{f(9, "SATEXPAND,"), f(19, "12")};
        QTest::newRow("SATNUMBER") << "PKVX,GET,SATNUMBER," << 20
                                   << QStringList{f(9, "SATNUMBER,"), f(19, "00882161234567*")};
        QTest::newRow("MSG27") << "PKVX,GET,MSG27" << 16 << QStringList{f(5, "RES,MSG27"), f(15, "1")};
        QTest::newRow("MARPIN") << "PKVX,GET,MARPIN" << 35
                                << QStringList{f(5, "RES,MARPIN"), f(16, "0"),    f(18, "005"),
                                               f(22, "030"),       f(26, "2010"), f(31, "2011")};
        // Slot 3 is never written, so it reads nine zeros.
        QTest::newRow("NSHID") << "PKVX,GET,NSHID,3" << 27 << QStringList{f(9, "NSHID,03,"), f(18, "000000000*")};
    }

    void answersAtFieldPositions()
    {
        QFETCH(QString, query);
        QFETCH(int, minLength);
        QFETCH(QStringList, fields);

        // ask returns whole texts, including '*' and the checksum, so fields ending in '*' can be
        // checked at the end.
        const QStringList answers = ask(*m_device, query);
        QCOMPARE(answers.size(), 1);
        const QString text = answers.constFirst();
        QVERIFY2(checksumOk(text), qPrintable(text));
        // The length is checked before positions, so a short answer is reported as short.
        QVERIFY2(text.size() >= minLength, qPrintable(text));
        for (const QString &field : fields) {
            const qsizetype colon = field.indexOf(QLatin1Char(':'));
            const int pos = field.left(colon).toInt();
            const QString expected = field.mid(colon + 1);
            // mid returns less text near the end, so a field beyond the answer fails the
            // comparison.
            QVERIFY2(text.mid(pos, expected.size()) == expected,
                     qPrintable(QStringLiteral("%1 at %2 in %3").arg(expected).arg(pos).arg(text)));
        }
    }

    void acknowledgesEveryCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("ack");
        const QString ack = QStringLiteral("PKVX,RES,ACK");
        const QString mapAck = QStringLiteral("PKVX,RES,MAP,ACK");
        QTest::newRow("VEND,X") << "PKVX,VEND,X" << ack;
        QTest::newRow("VEND,W") << "PKVX,VEND,W" << ack;
        QTest::newRow("HIST,1") << "PKVX,HIST,1" << ack;
        QTest::newRow("SSD defaults") << "AISSD,,,0,0,0,0,0,AI" << ack;
        QTest::newRow("VSD defaults") << "AIVSD,90,,,,,,,," << ack;
        QTest::newRow("TAMPER learn") << "PKVX,SET,TAMPER,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,L,0"
                                      << ack;
        // Writing the page sums back draws the plain ACK, not MAP,ACK.
        QTest::newRow("MCS write-back") << "PKVX,SET,MCS,FFFF,FFFF,FFFF,FFFF,FFFF,FFFF" << ack;
        QTest::newRow("OTMMSI") << "PKVX,SET,OTMMSI,887210001" << ack;
        QTest::newRow("SATNUMBER empty") << "PKVX,SET,SATNUMBER," << ack;
        // Map words and the reference draw MAP,ACK.
        QTest::newRow("MAP words") << "PKVX,SET,MAP,3,0B4186,FFFFFF" << mapAck;
        QTest::newRow("REF") << "PKVX,SET,REF,EF20,0708,F448,0960,EF20,0960,F448,0D98,EF20,0D98,F448,1068" << mapAck;
        QTest::newRow("TRACK delete") << "PKVX,SET,TRACK,0" << ack;
        QTest::newRow("TRACK pair") << "PKVX,SET,TRACK,1,0x0C5240,0x8FB19C" << ack;
    }

    void acknowledgesEveryCommand()
    {
        QFETCH(QString, command);
        QFETCH(QString, ack);
        const QStringList answers = ask(*m_device, command);
        // Exactly one answer per command, with a valid checksum.
        QCOMPARE(answers.size(), 1);
        QVERIFY(checksumOk(answers.constFirst()));
        QCOMPARE(bodyOf(answers.constFirst()), ack);
    }

    // As the device: it carries these out and answers nothing.
    void answersNothingToTheseCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("VEND,L") << "PKVX,VEND,L";
        QTest::newRow("NSHID") << "PKVX,SET,NSHID,2,211000001";
        QTest::newRow("FACTORY") << "PKVX,SET,FACTORY";
    }

    void answersNothingToTheseCommands()
    {
        QFETCH(QString, command);
        // No text at all comes back, not even an acknowledgement.
        QVERIFY(ask(*m_device, command).isEmpty());
    }

    void ignoresWhatItCannotCarryOut_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const auto l = [](const char *body) { return line(QString::fromLatin1(body)); };
        QTest::newRow("garbage") << QByteArray("\x01\xff\r\nxyz$$$\n***\r\n", 16);
        QTest::newRow("wrong checksum") << QByteArray("$PKVX,GET,MMSI*00\r\n");
        QTest::newRow("no checksum") << QByteArray("$PKVX,GET,MMSI\r\n");
        QTest::newRow("unknown keyword") << l("PKVX,GET,WHATEVER");
        QTest::newRow("unknown verb") << l("PKVX,PUT,MMSI");
        // A GET carrying an extra parameter.
        QTest::newRow("query with parameter") << l("PKVX,GET,MMSI,1");
        QTest::newRow("PROX letters") << l("PKVX,SET,PROX,03a0,0100,0060,1");
        QTest::newRow("PROX five digits") << l("PKVX,SET,PROX,10000,0100,0060,1");
        QTest::newRow("FREQ three digits") << l("PKVX,SET,FREQ,208,2088,P");
        QTest::newRow("FREQ bad letter") << l("PKVX,SET,FREQ,2087,2088,X");
        QTest::newRow("TAMPER short key") << l("PKVX,SET,TAMPER,0x0000,0x0000,L,0");
        QTest::newRow("SECURE bad word") << l(
            "PKVX,SET,SECURE,0x5A3D,0x91E7,0x2D4B,0xC6B1,0x7F25,0x3E9F,0xA84D,0x6C1,1,1");
        QTest::newRow("DEVICE 7") << l("PKVX,SET,DEVICE,7");
        QTest::newRow("MMSI ten digits") << l("PKVX,SET,MMSI,1234567890");
        QTest::newRow("HIST 3") << l("PKVX,HIST,3");
        QTest::newRow("VEND unknown") << l("PKVX,VEND,Q");
        QTest::newRow("MAP page 6") << l("PKVX,SET,MAP,6,0B4186");
        QTest::newRow("MAP short word") << l("PKVX,SET,MAP,3,0B418");
        QTest::newRow("MAP no words") << l("PKVX,SET,MAP,3");
        QTest::newRow("REF eleven words") << l("PKVX,SET,REF,EF20,0708,F448,0960,EF20,0960,F448,0D98,EF20,0D98,F448");
        QTest::newRow("TPG wrong width") << l("PKVX,SET,TPG,0,000");
        QTest::newRow("SSD letters in A") << l("AISSD,CALL,NAME,1x,0,0,0,0,AI");
        QTest::newRow("SSD too few fields") << l("AISSD,CALL,NAME,1");
        QTest::newRow("SATNUMBER letters") << l("PKVX,SET,SATNUMBER,0088abc");
        QTest::newRow("NSHID slot 8") << l("PKVX,SET,NSHID,8,211000001");
        QTest::newRow("TRACK bad word") << l("PKVX,SET,TRACK,1,0xZZ,0x1");
        QTest::newRow("KVbootload outside a restart") << l("PKVX,BOO,KVbootload");
        QTest::newRow("empty body") << l("");
        // 1200 characters after '$' with no checksum.
        QTest::newRow("line of 1200 characters") << QByteArray(1200, 'A').prepend('$').append("\r\n");
    }

    void ignoresWhatItCannotCarryOut()
    {
        QFETCH(QByteArray, bytes);
        // A snapshot of the configuration before the bytes, to prove they changed nothing.
        const SimConfig before = m_device->liveConfig();
        m_device->receive(bytes);
        m_device->advance(100);
        QCOMPARE(m_device->takeOutput(), QByteArray());
        QCOMPARE(m_device->liveConfig(), before);
        // Normal mode shows that no input started a restart.
        QCOMPARE(m_device->mode(), SimDevice::Mode::Normal);
        // Still alive and in step with the line.
        QCOMPARE(askBodies(*m_device, QStringLiteral("PKVX,GET,DEVICE")),
                 QStringList{QStringLiteral("PKVX,RES,DEVICE,4")});
    }

    void survivesRandomBytes()
    {
        // The fixed seed makes the 200 rounds identical on every run.
        QRandomGenerator rng(4711);
        for (int round = 0; round < 200; ++round) {
            // Chunk lengths run from 1 to 299 bytes.
            QByteArray chunk(static_cast<qsizetype>(rng.bounded(1, 300)), '\0');
            for (char &c : chunk)
                c = static_cast<char>(rng.bounded(256));
            // Every third round splices "$PKVX,SET," in at a random position, so the parser also
            // meets plausible sentence starts, not only noise.
            if (round % 3 == 0)
                chunk.insert(rng.bounded(static_cast<int>(chunk.size())), "$PKVX,SET,");
            m_device->receive(chunk);
            m_device->advance(5);
        }
        // Ends any partial line the last chunk left open.
        m_device->receive("\r\n");
        m_device->advance(3000); // past any restart a stray RESET may have caused
        // Discards whatever the noise drew out, so only the GEOF answer is counted.
        m_device->takeOutput();
        // One answer shows the device still frames and answers sentences.
        QCOMPARE(askBodies(*m_device, QStringLiteral("PKVX,GET,GEOF")).size(), 1);
    }

    void variantsLackTheirFunctions_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("command");
        QTest::newRow("no satellite: SATSETUP") << "no-satellite"
                                                << "PKVX,GET,SATSETUP";
        QTest::newRow("no satellite: SATEXPAND") << "no-satellite"
                                                 << "PKVX,GET,SATEXPAND,";
        QTest::newRow("no satellite: SATNUMBER") << "no-satellite"
                                                 << "PKVX,GET,SATNUMBER,";
        QTest::newRow("no satellite: set SATEXPAND") << "no-satellite"
                                                     << "PKVX,SET,SATEXPAND,01";
        QTest::newRow("no MarPin") << "no-marpin"
                                   << "PKVX,GET,MARPIN";
        QTest::newRow("no MarPin: set") << "no-marpin"
                                        << "PKVX,SET,MARPIN,1,002,002,2021,2021";
        QTest::newRow("no DEVICE") << "no-device"
                                   << "PKVX,GET,DEVICE";
        QTest::newRow("no MSG27") << "no-msg27"
                                  << "PKVX,GET,MSG27";
        QTest::newRow("locked identity: IMO") << "locked-identity"
                                              << "PKVX,SET,IMO,000000000,887210001";
        QTest::newRow("locked identity: OTMMSI") << "locked-identity"
                                                 << "PKVX,SET,OTMMSI,887210001";
        QTest::newRow("ignores HIST") << "ignore-hist"
                                      << "PKVX,HIST,0";
    }

    void variantsLackTheirFunctions()
    {
        QFETCH(QString, variant);
        QFETCH(QString, command);
        QString error;
        // parseSimOptions yields an empty result and fills error when the arguments are refused.
        const auto options = parseSimOptions(
            {QStringLiteral("--variant"), variant, QStringLiteral("--line-rate"), QStringLiteral("0")}, &error);
        QVERIFY2(options, qPrintable(error));
        SimDevice device(*options);
        // The MMSI is saved so the locked-identity rows can show that IMO and OTMMSI change
        // nothing.
        const int mmsiBefore = device.liveConfig().mmsi;
        QCOMPARE(ask(device, command), QStringList());
        QCOMPARE(device.liveConfig().mmsi, mmsiBefore);
        // The variant still answers ordinary queries, with the default GEOF.
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,GET,GEOF")),
                 QStringList{QStringLiteral("PKVX,RES,GEOF,0200,1")});

        // The full device knows the same command.
        SimDevice full(quickOptions());
        // The same command on the full device draws one answer, so the silence above comes from
        // the variant.
        QCOMPARE(ask(full, command).size(), 1);
    }

private:
    // Replaced in each init; the previous device is destroyed then.
    std::unique_ptr<SimDevice> m_device;
};

KORVEX_TEST_GUILESS_MAIN(tst_sim_responses, TestSimResponses)
#include "tst_sim_responses.moc"
