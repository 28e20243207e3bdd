// Whether an update file's version is newer than the device's, over the
// forms the device and the update files give versions in; what cannot be
// told is said, never guessed.

#include "support/TestCase.h"

#include "firmware/FirmwareVersion.h"

#include <QTest>

// Each *_data slot fills a table whose rows QTest runs, one by one, through the slot of the same
// name without the suffix, fetching the columns by name and type.
class TestFirmwareVersion : public QObject
{
    Q_OBJECT

private slots:
    void compare_data();
    void compare();
    void forms_data();
    void forms();
};

void TestFirmwareVersion::compare_data()
{
    using firmwareversion::Order;
    QTest::addColumn<QString>("update"); // firmware/UpdateFile's version ("SWver: " line)
    QTest::addColumn<QString>("device"); // as the device reports it
    // The expected Order is kept as an int, and compare() casts c.order to int, so the two sides
    // compare as plain integers.
    QTest::addColumn<int>("order");
    // Only a part is checked: the row passes when the reason contains this text, so the rows fix
    // the key words or the quoted version without fixing the whole sentence.
    QTest::addColumn<QString>("says"); // a part of the reason

    QTest::newRow("the next version") << "4.08"
                                      << "4.07" << int(Order::Newer) << "newer than the device's software 4.07";
    QTest::newRow("the same") << "4.08"
                              << "4.08" << int(Order::Same) << "already";
    QTest::newRow("an older update") << "4.07"
                                     << "4.08" << int(Order::Older) << "newer than the update 4.07";
    // The device's prefixes V, SW: and SW are taken off before comparing: V3.72 reads as 3.72,
    // below 4.08, and SW4.09 as 4.09, above it.
    QTest::newRow("the identity answer's V") << "4.08"
                                             << "V3.72" << int(Order::Newer) << "V3.72";
    QTest::newRow("the greeting's SW:") << "4.08"
                                        << "SW:4.08" << int(Order::Same) << "4.08";
    QTest::newRow("SW without colon") << "4.08"
                                      << "SW4.09" << int(Order::Older) << "SW4.09";
    QTest::newRow("blanks around the header's version") << " 4.08 "
                                                        << "4.07" << int(Order::Newer) << "4.08";
    QTest::newRow("minor numbers as numbers") << "4.10"
                                              << "4.09" << int(Order::Newer) << "4.10";
    // Parts compare as integers: 10 beats 9 here, where text order would put "9.99" after "10.00".
    QTest::newRow("major numbers as numbers, not text") << "10.00"
                                                        << "9.99" << int(Order::Newer) << "10.00";
    // Different major numbers settle the order at once, so the one-digit 1 against the two-digit
    // 07 does not make this row Unknown as it does in the rows below.
    QTest::newRow("the major number decides before digit counts") << "5.1"
                                                                  << "4.07" << int(Order::Newer) << "5.1";
    // A missing third number counts as 0: 4.08.1 is above 4.08, and 4.08 equals 4.08.0.
    QTest::newRow("a third number") << "4.08.1"
                                    << "4.08" << int(Order::Newer) << "4.08.1";
    QTest::newRow("a third number of 0") << "4.08"
                                         << "4.08.0" << int(Order::Same) << "4.08.0";
    // Equal majors with minor parts of different digit counts give Unknown: as integers 4.7 and
    // 4.07 would tie at 7, and 4.10 against 4.1 would be 10 against 1.
    QTest::newRow("4.7 or 4.07: not told") << "4.7"
                                           << "4.07" << int(Order::Unknown) << "different numbers of digits";
    QTest::newRow("4.1 or 4.10: not told") << "4.10"
                                           << "4.1" << int(Order::Unknown) << "different numbers of digits";
    // An empty version on either side gives Unknown, and the reason names which side had none.
    QTest::newRow("the device reported none") << "4.08"
                                              << "" << int(Order::Unknown) << "reported no software version";
    QTest::newRow("the update names none") << ""
                                           << "4.07" << int(Order::Unknown) << "names no software version";
    // Text that does not parse is quoted in the reason exactly as given.
    QTest::newRow("a device version with letters") << "4.08"
                                                   << "4.07b" << int(Order::Unknown) << "\"4.07b\"";
    QTest::newRow("an update version with a word") << "4.08 beta"
                                                   << "4.07" << int(Order::Unknown) << "\"4.08 beta\"";
    QTest::newRow("one number only") << "4"
                                     << "4.07" << int(Order::Unknown) << "\"4\"";
    QTest::newRow("a date, not a version") << "2024-06-15"
                                           << "4.07" << int(Order::Unknown) << "2024-06-15";
}

void TestFirmwareVersion::compare()
{
    QFETCH(QString, update);
    QFETCH(QString, device);
    QFETCH(int, order);
    QFETCH(QString, says);
    const firmwareversion::Comparison c = firmwareversion::compare(update, device);
    QCOMPARE(int(c.order), order);
    // QVERIFY2 prints the whole reason when the expected part is not in it.
    QVERIFY2(c.reason.contains(says), qPrintable(c.reason));
}

void TestFirmwareVersion::forms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("numbers"); // empty: not a version
    // parse keeps the numbers, not their digits: "4.07" gives 4 and 7, so a leading zero leaves no
    // trace in the list.
    QTest::newRow("MMSI answer") << "4.07" << QList<int>{4, 7};
    QTest::newRow("with V") << "V3.72" << QList<int>{3, 72};
    QTest::newRow("greeting") << "SW:4.07" << QList<int>{4, 7};
    QTest::newRow("three numbers") << "4.08.12" << QList<int>{4, 8, 12};
    // Two or three parts are accepted; a fourth part, an empty part, a trailing dot or a sign
    // rejects the whole text.
    QTest::newRow("four numbers") << "4.08.1.2" << QList<int>{};
    QTest::newRow("empty part") << "4..07" << QList<int>{};
    QTest::newRow("trailing dot") << "4.07." << QList<int>{};
    QTest::newRow("sign") << "-4.07" << QList<int>{};
    // The prefix is accepted once; written twice, the text is rejected.
    QTest::newRow("SW: twice") << "SW:SW:4.07" << QList<int>{};
    // The second part "0700000" has seven digits, over the six a part may have, so the text is
    // rejected rather than read as 4 and 700000.
    QTest::newRow("digits beyond a number's six") << "4.0700000" << QList<int>{};
    // These are Unicode digits for 4, 0 and 7, but only the ASCII digits 0 to 9 are taken.
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0664.\u0660\u0667") << QList<int>{};
}

void TestFirmwareVersion::forms()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, numbers);
    const std::optional<firmwareversion::TVersion> v = firmwareversion::parse(text);
    // The numbers are compared only when a value came back; dereferencing an empty std::optional
    // is undefined.
    QCOMPARE(v.has_value(), !numbers.isEmpty());
    if (v)
        QCOMPARE(v->numbers, numbers);
}

KORVEX_TEST_APPLESS_MAIN(tst_firmware_version, TestFirmwareVersion)
#include "tst_firmware_version.moc"
