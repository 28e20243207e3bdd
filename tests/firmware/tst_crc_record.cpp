// CRC-32 and the production record built from the configuration grid.

#include "firmware/CRC.h"
#include "firmware/ConfigRecord.h"
#include "support/TestCase.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Bit by bit, without a table: the reference the table must agree with.
quint32 bitwiseCrc32(const QByteArray &bytes)
{
    // The register starts at all ones and the result is inverted at the end. On empty input these
    // two cancel, so crc32 of an empty array must be 0.
    quint32 c = 0xFFFFFFFFu;
    for (char ch : bytes) {
        c ^= static_cast<quint8>(ch);
        // For each of the eight bits, 0u - (c & 1u) is all ones when the low bit is set and zero
        // otherwise. So 0xEDB88320 is XORed in only on a set bit, with no branch, and the right
        // shift takes bits least significant first.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

ConfigRecordInput validInput()
{
    // Each field is valid on its own: revision 12 fits a byte, the serial has 9 characters, the
    // model 4, and 150624 is a real DDMMYY date. The refusal tests change exactly one field, so
    // any error must belong to that row.
    return {QStringLiteral("12"), QStringLiteral("210000123"), QStringLiteral("R210"), QStringLiteral("150624")};
}

} // namespace

class TestCrcRecord : public QObject
{
    Q_OBJECT

private slots:
    void checkValue()
    {
        // "123456789" is the standard CRC-32 check input, and crc32Text prints the value as eight
        // uppercase hex digits.
        QCOMPARE(crc::crc32(QByteArrayLiteral("123456789")), 0xCBF43926u);
        QCOMPARE(crc::crc32Text(0xCBF43926u), QStringLiteral("CBF43926"));
        QCOMPARE(crc::crc32(QByteArray()), 0u);
    }

    void tableAgreesWithTheBitwiseForm()
    {
        const auto &table = crc::crc32Table();
        // The table needs one entry per byte value. Two fixed entries are checked here, and the
        // rest are compared against the bitwise form through whole inputs.
        QCOMPARE(table.size(), std::size_t(256));
        QCOMPARE(table[1], 0x77073096u);
        QCOMPARE(table[255], 0x2D02EF8Du);
        // The fixed seed 42 repeats the same random bytes on every run. Length 1552 matches the
        // data block length seen in the simulated updates.
        QRandomGenerator rng(42);
        for (int len : {1, 7, 24, 255, 1552}) {
            QByteArray bytes(len, '\0');
            for (char &c : bytes)
                c = static_cast<char>(rng.bounded(256));
            QCOMPARE(crc::crc32(bytes), bitwiseCrc32(bytes));
        }
    }

    // The text is zero-padded to eight digits, so 0xABCD becomes "0000ABCD" and not "ABCD".
    void crcTextKeepsLeadingZeros() { QCOMPARE(crc::crc32Text(0x0000ABCDu), QStringLiteral("0000ABCD")); }

    // Hardware revision 12, nine serial characters, four model characters,
    // six date characters: the bytes laid out with their zeros and the CRC of
    // exactly the first 24 bytes, least significant byte first.
    void recordOfTheExample()
    {
        const ConfigRecordResult r = buildConfigRecord(validInput());
        QVERIFY2(r.record, qPrintable(r.error));
        const QByteArray &b = r.record->bytes;
        QCOMPARE(b.size(), 28);
        // The literal is split after "\x0C" so the hex escape stops at one byte and cannot swallow
        // the following '2'. The explicit length 10 is that byte plus the nine serial characters.
        // With the zeros and "R210" and "150624" added, the body comes to 10 + 1 + 4 + 1 + 6 + 2 =
        // 24 bytes.
        const QByteArray body = QByteArray("\x0C"
                                           "210000123",
                                           10)
                              + '\0' + "R210" + '\0' + "150624" + '\0' + '\0';
        QCOMPARE(body.size(), 24);
        QCOMPARE(b.left(24), body);
        const quint32 crc = bitwiseCrc32(body);
        QCOMPARE(r.record->crc, crc);
        QByteArray lsbFirst;
        // Shifts of 0, 8, 16 and 24 write the CRC least significant byte first into bytes 24 to 27
        // of the record.
        for (int i = 0; i < 4; ++i)
            lsbFirst.append(char((crc >> (8 * i)) & 0xFF));
        QCOMPARE(b.mid(24), lsbFirst);
        // A CRC over all 28 bytes differs, which shows the stored value covers only the 24-byte
        // body.
        QVERIFY(crc != bitwiseCrc32(b.left(28)));
        QCOMPARE(r.record->crcText(), QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper());
        const QString line = r.record->logLine();
        // The fixed hex prefix pins the body bytes independently of the helpers used above.
        QVERIFY(line.startsWith(QLatin1String("-> Conf-String = 0C3231303030303132330052323130003135303632340000")));
        QCOMPARE(line, QStringLiteral("-> Conf-String = ") + QString::fromLatin1((body + lsbFirst).toHex().toUpper()));
        // The prefix "-> Conf-String = " is 17 characters, and the 28 record bytes at two hex
        // digits each give 56.
        QCOMPARE(line.size() - 17, 56);
    }

    void hardwareRevisionBounds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("byte");
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("255") << "255" << 255;
        // A leading zero is accepted, as in the "07" read back from the device's greeting.
        QTest::newRow("leading zero from the greeting") << "07" << 7;
        QTest::newRow("blanks around") << " 12 " << 12;
    }

    void hardwareRevisionBounds()
    {
        QFETCH(QString, text);
        QFETCH(int, byte);
        ConfigRecordInput in = validInput();
        in.hardwareRevision = text;
        const ConfigRecordResult r = buildConfigRecord(in);
        QVERIFY2(r.record, qPrintable(r.error));
        // The hardware revision is stored as the record's first byte.
        QCOMPARE(quint8(r.record->bytes.at(0)), quint8(byte));
    }

    void refusedInput_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString hwMsg = QStringLiteral("Hardware-Revision must be a whole number from 0 to 255.");
        // Revision 300 must be refused rather than stored as its low byte, which would be 300 -
        // 256 = 44.
        QTest::newRow("hw 300 (no silent low byte)") << int(configgrid::HardwareRevision) << "300" << hwMsg;
        QTest::newRow("hw 256") << int(configgrid::HardwareRevision) << "256" << hwMsg;
        QTest::newRow("hw negative") << int(configgrid::HardwareRevision) << "-1" << hwMsg;
        QTest::newRow("hw letters") << int(configgrid::HardwareRevision) << "1A" << hwMsg;
        QTest::newRow("hw hex") << int(configgrid::HardwareRevision) << "0x0C" << hwMsg;
        QTest::newRow("hw empty") << int(configgrid::HardwareRevision) << "" << hwMsg;
        QTest::newRow("hw decimal point") << int(configgrid::HardwareRevision) << "1.2" << hwMsg;
        QTest::newRow("serial short") << int(configgrid::SerialNumber) << "21000012"
                                      << "Serial-Number must be exactly 9 characters long.";
        QTest::newRow("serial long") << int(configgrid::SerialNumber) << "2100001234"
                                     << "Serial-Number must be exactly 9 characters long.";
        QTest::newRow("serial outside the code page")
            << int(configgrid::SerialNumber) << QString::fromUtf8("21000012\u0416")
            << "Serial-Number holds a character that cannot be sent to the device.";
        QTest::newRow("model short") << int(configgrid::ModelNumber) << "R21"
                                     << "Model-Number must be exactly 4 characters long.";
        QTest::newRow("model empty") << int(configgrid::ModelNumber) << ""
                                     << "Model-Number must be exactly 4 characters long.";
        const QString dateForm =
            QStringLiteral("Date of production must be a date as DDMMYY (day, month and year, two digits each).");
        QTest::newRow("date short") << int(configgrid::ProductionDate) << "15062"
                                    << "Date of production must be exactly 6 characters long.";
        QTest::newRow("date with dots") << int(configgrid::ProductionDate) << "1.6.24" << dateForm;
        QTest::newRow("date month 13") << int(configgrid::ProductionDate) << "151324" << dateForm;
        QTest::newRow("date day 0") << int(configgrid::ProductionDate) << "000624" << dateForm;
        QTest::newRow("date 31 April") << int(configgrid::ProductionDate) << "310424" << dateForm;
        // 2023 is not a leap year, so 29 February is refused; leapDayIsADate accepts the same day
        // in 2024.
        QTest::newRow("date 29 Feb 2023") << int(configgrid::ProductionDate) << "290223" << dateForm;
        QTest::newRow("date day 32") << int(configgrid::ProductionDate) << "320124" << dateForm;
    }

    void refusedInput()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ConfigRecordInput in = validInput();
        // fields[row] reaches the right member, and errorRow can equal row, only if the four
        // configgrid row values are 0 to 3 in this order.
        QString *fields[] = {&in.hardwareRevision, &in.serialNumber, &in.modelNumber, &in.productionDate};
        *fields[row] = text;
        const ConfigRecordResult r = buildConfigRecord(in);
        QVERIFY(!r.record);
        QCOMPARE(r.errorRow, row);
        QCOMPARE(r.error, message);
    }

    void leapDayIsADate()
    {
        ConfigRecordInput in = validInput();
        in.productionDate = QStringLiteral("290224");
        QVERIFY(buildConfigRecord(in).record);
    }

    void codePageCharactersGoOutAsTheirBytes()
    {
        ConfigRecordInput in = validInput();
        in.modelNumber = QString::fromUtf8("R\u00E9\u20AC1"); // é and € in Windows-1252
        const ConfigRecordResult r = buildConfigRecord(in);
        QVERIFY2(r.record, qPrintable(r.error));
        // The model starts at offset 11: one revision byte, nine serial bytes, then one zero. Each
        // code-page character is sent as a single byte.
        QCOMPARE(r.record->bytes.mid(11, 4), QByteArray("R\xE9\x80"
                                                        "1"));
    }

    void dateForNow_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("leading zeros") << QDate(2026, 3, 4) << "040326";
        QTest::newRow("end of year") << QDate(2024, 12, 31) << "311224";
        // Only the last two digits of the year are kept, so 2100 gives "00".
        QTest::newRow("year 2100") << QDate(2100, 1, 9) << "090100";
    }

    void dateForNow()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(productionDateText(date), text);
    }

    void gridWhenShown()
    {
        const auto values = configgrid::initialValues(QDate(2026, 3, 4));
        // Only index 3, today's date as DDMMYY, and index 4, which starts at "0", are filled; the
        // other rows start empty.
        const std::array<QString, 6> expected = {QString(),           QString(), QString(), QStringLiteral("040326"),
                                                 QStringLiteral("0"), QString()};
        QCOMPARE(values, expected);
        QCOMPARE(QString::fromLatin1(configgrid::kRowNames[configgrid::Crc]), QStringLiteral("CRC-32"));
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_crc_record, TestCrcRecord)
#include "tst_crc_record.moc"
