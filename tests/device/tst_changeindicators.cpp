/*
 * Tests the change indicators, which report a settings field as down when the value shown differs
 * from the value last written to the device. The indicator:: functions each compare one shown
 * value against the TDeviceData built by written(). The indicator table rows compare a
 * DeviceReport against the same record, where the report is built by passing captured response
 * bodies through the recognition table and dispatcher. initTestCase sets a German default locale
 * first, so any comparison that parsed numbers by the default locale would fail the decimal rows.
 */
#include "Captured.h"
#include "support/TestCase.h"

#include "device/ChangeIndicators.h"
#include "device/RecognitionTable.h"
#include "device/ResponseDispatcher.h"
#include "device/FixedLists.h"

#include <QSet>
#include <QLocale>
#include <QTest>

namespace {

// What was written: a typical record.
TDeviceData written()
{
    // Hundredth-scaled fields pair with shown decimal text: Geof_rad 600 matches "6.0" and
    // RepRate_Dist 25 matches "0.25". ShipTyp 30 and channels 2087 and 2088 are the written values
    // the rows below compare against.
    TDeviceData d;
    d.Device = 3;
    d.MMSI = 970210001;
    d.MMSI_SV = 211000000;
    d.IMO = 7;
    d.ShipsName = "SEA DIVER";
    d.Destination = "NORTH SEA";
    d.ShipTyp = 30;
    d.Freq1 = "2087";
    d.Freq2 = "2088";
    d.Prox_Time = 60;
    d.Prox_rad = 300;
    d.Prox_Dist = 100;
    d.RepRate_Dist = 25;
    d.Geof_rad = 600;
    // The two keys differ, so each one serves as the "different" text for the other key's
    // indicator.
    d.Tamper_Key = "0x1234,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0xABCD";
    d.Stanag_Key = "0x0001,0x0002,0x0003,0x0004,0x0005,0x0006,0x0007,0x0008";
    d.BracketTurnOff = true;
    d.GPS_Tamp_en = true;
    d.CS_en = true;
    d.HF_HiPwr = false;
    // 12 is the value that the SATEXPAND,12 answer in tableComparesTheReport reports as equal.
    d.RepRate_SatMutiplier = 12;
    d.MarPin_en = true;
    return d;
}

} // namespace

// The default locale set in initTestCase remains in force for every slot after it.
class TestChangeIndicators : public QObject
{
    Q_OBJECT

private slots:
    // Whatever the system locale says, numbers use ".".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void names()
    {
        // The list has 18 names, and building a set of the same size shows they are all distinct.
        QCOMPARE(indicator::names().size(), 18);
        QCOMPARE(QSet<QString>(indicator::names().begin(), indicator::names().end()).size(), 18);
        for (const QString &n : indicator::names())
            QVERIFY(n.startsWith("SpeedButton_"));
    }

    // Text shown against text written: the name, destination, keys, channels.
    void textIndicators_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("down");
        const TDeviceData w = written();
        // These values index the functions array in textIndicators, so their order must match that
        // array's order.
        enum { Name, Dest, Tamper, Secure, Freq1, Freq2 };
        QTest::newRow("name same") << int(Name) << w.ShipsName << false;
        QTest::newRow("name differs") << int(Name) << "SEA DIVER 2" << true;
        // The comparison is case-sensitive, and an empty destination or an unchosen channel counts
        // as differing from what was written.
        QTest::newRow("name case") << int(Name) << "Sea Diver" << true;
        QTest::newRow("destination same") << int(Dest) << w.Destination << false;
        QTest::newRow("destination empty") << int(Dest) << "" << true;
        QTest::newRow("tamper key same") << int(Tamper) << w.Tamper_Key << false;
        QTest::newRow("tamper key differs") << int(Tamper) << w.Stanag_Key << true;
        QTest::newRow("stanag key same") << int(Secure) << w.Stanag_Key << false;
        QTest::newRow("stanag key differs") << int(Secure) << w.Tamper_Key << true;
        QTest::newRow("freq1 same") << int(Freq1) << "2087" << false;
        QTest::newRow("freq1 differs") << int(Freq1) << "2088" << true;
        QTest::newRow("freq1 none chosen") << int(Freq1) << "" << true;
        QTest::newRow("freq2 same") << int(Freq2) << "2088" << false;
        QTest::newRow("freq2 differs") << int(Freq2) << "2087" << true;
    }

    void textIndicators()
    {
        QFETCH(int, which);
        QFETCH(QString, shown);
        QFETCH(bool, down);
        using F = bool (*)(const QString &, const TDeviceData &);
        // Every text indicator has the signature (shown text, written record) → down.
        const F functions[] = {indicator::shipNameDown, indicator::destinationDown, indicator::tamperDown,
                               indicator::secureDown,   indicator::freq1Down,       indicator::freq2Down};
        QCOMPARE(functions[which](shown, written()), down);
    }

    void flagIndicators()
    {
        const TDeviceData w = written();
        // All three flags are written true, so an unchecked shown state is down. For
        // carrierSenseDown, a true second argument makes the result down whatever the first is.
        QVERIFY(!indicator::bracketTurnOffDown(true, w));
        QVERIFY(indicator::bracketTurnOffDown(false, w));
        QVERIFY(!indicator::gpsTamperDown(true, w));
        QVERIFY(indicator::gpsTamperDown(false, w));
        QVERIFY(!indicator::marPinDown(true, w));
        QVERIFY(indicator::marPinDown(false, w));
        QVERIFY(!indicator::carrierSenseDown(true, false, w));
        QVERIFY(indicator::carrierSenseDown(false, false, w));
        QVERIFY(indicator::carrierSenseDown(true, true, w));
        QVERIFY(indicator::carrierSenseDown(false, true, w));
    }

    void type_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("writtenType");
        QTest::addColumn<bool>("down");
        // item 0 matches type 30 and item 23 matches 200, so list position and type number differ.
        // An empty item is down against type 30 and also against type 0.
        QTest::newRow("same") << shipTypeItems().at(0) << 30 << false;
        QTest::newRow("differs") << shipTypeItems().at(1) << 30 << true;
        QTest::newRow("DGLL") << shipTypeItems().at(23) << 200 << false;
        QTest::newRow("none chosen") << "" << 30 << true;
        QTest::newRow("none chosen, type 0") << "" << 0 << true;
    }

    void type()
    {
        QFETCH(QString, item);
        QFETCH(int, writtenType);
        QFETCH(bool, down);
        TDeviceData w = written();
        w.ShipTyp = writtenType;
        QCOMPARE(indicator::typeDown(item, w), down);
    }

    void listPositions_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("writtenValue");
        QTest::addColumn<bool>("down");
        // position is a list index, with -1 meaning nothing chosen. Prox position 6 matches 60, 0
        // matches 0 and 11 matches 1, while sat position 0 matches 72 and 7 matches 1, so neither
        // list maps position to value linearly. Prox position 12 is down against 0.
        enum { Prox, Sat };
        QTest::newRow("prox 60 sec") << int(Prox) << 6 << 60 << false;
        QTest::newRow("prox f(SOG)") << int(Prox) << 0 << 0 << false;
        QTest::newRow("prox 1 sec") << int(Prox) << 11 << 1 << false;
        QTest::newRow("prox differs") << int(Prox) << 7 << 60 << true;
        QTest::newRow("prox none chosen") << int(Prox) << -1 << 0 << true;
        QTest::newRow("prox outside") << int(Prox) << 12 << 0 << true;
        QTest::newRow("sat 360 min") << int(Sat) << 0 << 72 << false;
        QTest::newRow("sat 5 min") << int(Sat) << 7 << 1 << false;
        QTest::newRow("sat differs") << int(Sat) << 3 << 24 << true;
        QTest::newRow("sat none chosen") << int(Sat) << -1 << 0 << true;
    }

    void listPositions()
    {
        QFETCH(int, which);
        QFETCH(int, position);
        QFETCH(int, writtenValue);
        QFETCH(bool, down);
        TDeviceData w = written();
        // Both fields get the same value so one row can serve either indicator; which selects the
        // function that is checked.
        w.Prox_Time = writtenValue;
        w.RepRate_SatMutiplier = writtenValue;
        QCOMPARE(which == 0 ? indicator::proxDown(position, w) : indicator::satDown(position, w), down);
    }

    // Decimal texts times 100, truncated, exactly (no binary rounding).
    void decimals_data()
    {
        // The shown text is scaled by 100 and truncated as decimal text. "0.29" must give 29,
        // although 0.29 * 100 in double is 28.999999999999996 and would truncate to 28. "6.05"
        // gives 605, which is down against 600.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("writtenValue");
        QTest::addColumn<bool>("down");
        enum { Geof, RR };
        QTest::newRow("geof 6.0") << int(Geof) << "6.0" << 600 << false;
        QTest::newRow("geof 6") << int(Geof) << "6" << 600 << false;
        QTest::newRow("geof 6.05") << int(Geof) << "6.05" << 600 << true;
        QTest::newRow("geof 0.29") << int(Geof) << "0.29" << 29 << false;
        QTest::newRow("geof 0.3 vs 0.29") << int(Geof) << "0.3" << 29 << true;
        QTest::newRow("geof empty") << int(Geof) << "" << 0 << true;
        // The decimal comma is refused even under the German default locale.
        QTest::newRow("geof decimal comma") << int(Geof) << "6,0" << 600 << true;
        QTest::newRow("rr 0.25") << int(RR) << "0.25" << 25 << false;
        QTest::newRow("rr 0.5") << int(RR) << "0.5" << 50 << false;
        QTest::newRow("rr 2") << int(RR) << "2" << 200 << false;
        QTest::newRow("rr differs") << int(RR) << "1" << 200 << true;
        QTest::newRow("rr none chosen") << int(RR) << "" << 200 << true;
    }

    void decimals()
    {
        QFETCH(int, which);
        QFETCH(QString, shown);
        QFETCH(int, writtenValue);
        QFETCH(bool, down);
        TDeviceData w = written();
        w.Geof_rad = writtenValue;
        w.RepRate_Dist = writtenValue;
        QCOMPARE(which == 0 ? indicator::geofDown(shown, w) : indicator::repRateDown(shown, w), down);
    }

    void device_data()
    {
        // checked is the checked device index. With none checked (-1), the result is up against
        // device 3 and down against 0.
        QTest::addColumn<int>("checked");
        QTest::addColumn<int>("writtenDevice");
        QTest::addColumn<bool>("down");
        QTest::newRow("same") << 0 << 0 << false;
        QTest::newRow("Radiocheck") << 5 << 5 << false;
        QTest::newRow("differs") << 1 << 2 << true;
        QTest::newRow("none checked counts as 3") << -1 << 3 << false;
        QTest::newRow("none checked vs 0") << -1 << 0 << true;
    }

    void device()
    {
        QFETCH(int, checked);
        QFETCH(int, writtenDevice);
        QFETCH(bool, down);
        TDeviceData w = written();
        w.Device = writtenDevice;
        QCOMPARE(indicator::deviceDown(checked, w), down);
    }

    void admin()
    {
        // A name or timestamp text that differs by one character, such as one second, marks the
        // row down.
        QVERIFY(!indicator::adminDown("ADMIN01", "12.12.2026 21:00:00", "ADMIN01", "12.12.2026 21:00:00"));
        QVERIFY(indicator::adminDown("ADMIN02", "12.12.2026 21:00:00", "ADMIN01", "12.12.2026 21:00:00"));
        QVERIFY(indicator::adminDown("ADMIN01", "12.12.2026 21:00:01", "ADMIN01", "12.12.2026 21:00:00"));
    }

    void ids_data()
    {
        // The mmsi column is compared with MMSI_SV and the unit column with MMSI. The comparison
        // is numeric, so "7" and "000000007" both equal IMO 7, while a non-digit or empty text is
        // down.
        QTest::addColumn<QString>("mmsi");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("imo");
        QTest::addColumn<bool>("down");
        QTest::newRow("same") << "211000000"
                              << "970210001"
                              << "000000007" << false;
        QTest::newRow("leading zeros") << "211000000"
                                       << "970210001"
                                       << "7" << false;
        QTest::newRow("mmsi differs") << "211000001"
                                      << "970210001"
                                      << "000000007" << true;
        QTest::newRow("unit differs") << "211000000"
                                      << "970210002"
                                      << "000000007" << true;
        QTest::newRow("group differs") << "211000000"
                                       << "970210001"
                                       << "000000008" << true;
        QTest::newRow("not a number") << "21100000A"
                                      << "970210001"
                                      << "000000007" << true;
        QTest::newRow("empty") << "211000000"
                               << ""
                               << "000000007" << true;
    }

    void ids()
    {
        QFETCH(QString, mmsi);
        QFETCH(QString, unit);
        QFETCH(QString, imo);
        QFETCH(bool, down);
        QCOMPARE(indicator::idDown(mmsi, unit, imo, written()), down);
    }

    // The table compares what the device reported with what was written;
    // a group whose answer is missing is neither up nor down.
    void tableComparesTheReport_data()
    {
        // Each row gives an answer that reports the written values and one that changes only the
        // watched field. Rows may share an answer: type reads the same AIVSD body as destination,
        // and turn-off reads the last field of the TAMPER body. "geofence off by 5" shows the
        // match is exact in hundredths.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("equal");     // answers that report the written values
        QTest::addColumn<QString>("different"); // answers that report something else
        const QString key = "0x1234,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0xABCD";
        const QString other = "0x9999,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0xABCD";
        using I = IndicatorId;
        QTest::newRow("ship name") << int(I::ShipName) << "AISSD,@@@@@@@,SEA DIVER@@@@@@@@@@@,000,000,00,00,0,AI"
                                   << "AISSD,@@@@@@@,SEA DIVERS@@@@@@@@@@,000,000,00,00,0,AI";
        QTest::newRow("destination") << int(I::Destination) << "AIVSD,030,,,NORTH SEA@@@@@@@@@@@,,,,,"
                                     << "AIVSD,030,,,SOUTH SEA@@@@@@@@@@@,,,,,";
        QTest::newRow("type") << int(I::Type) << "AIVSD,030,,,NORTH SEA@@@@@@@@@@@,,,,,"
                              << "AIVSD,031,,,NORTH SEA@@@@@@@@@@@,,,,,";
        QTest::newRow("identifiers") << int(I::ID) << "PKVX,RES,MMSI,970210001,000000007,V3.72,211000000"
                                     << "PKVX,RES,MMSI,970210001,000000008,V3.72,211000000";
        QTest::newRow("tamper key") << int(I::Tamper) << "PKVX,RES,TAMPER," + key + ",A,1"
                                    << "PKVX,RES,TAMPER," + other + ",A,1";
        QTest::newRow("turn-off") << int(I::BracketTurnOff) << "PKVX,RES,TAMPER," + key + ",A,1"
                                  << "PKVX,RES,TAMPER," + key + ",A,0";
        QTest::newRow("geofence") << int(I::Geof) << "PKVX,RES,GEOF,0600,1"
                                  << "PKVX,RES,GEOF,0500,1";
        QTest::newRow("geofence off by 5") << int(I::Geof) << "PKVX,RES,GEOF,0600,1"
                                           << "PKVX,RES,GEOF,0605,1";
        QTest::newRow("coastal width") << int(I::Prox) << "PKVX,RES,PROX,0300,0100,0060,1"
                                       << "PKVX,RES,PROX,0250,0100,0060,1";
        QTest::newRow("coastal distance") << int(I::Prox) << "PKVX,RES,PROX,0300,0100,0060,1"
                                          << "PKVX,RES,PROX,0300,0050,0060,1";
        QTest::newRow("coastal time") << int(I::Prox) << "PKVX,RES,PROX,0300,0100,0060,1"
                                      << "PKVX,RES,PROX,0300,0100,0030,1";
        QTest::newRow("channel 2") << int(I::Freq2) << "PKVX,RES,FREQ,2087,2088,P"
                                   << "PKVX,RES,FREQ,2087,2087,P";
        QTest::newRow("device type") << int(I::Dev) << "PKVX,RES,DEVICE,3"
                                     << "PKVX,RES,DEVICE,0";
        QTest::newRow("satellite") << int(I::Sat) << "PKVX,RES,SATEXPAND,12"
                                   << "PKVX,RES,SATEXPAND,24";
    }

    void tableComparesTheReport()
    {
        QFETCH(int, id);
        QFETCH(QString, equal);
        QFETCH(QString, different);
        // The row is looked up by id; tableIsInWindowOrder checks that ids equal table positions.
        const IndicatorRow &row = indicatorRow(IndicatorId(id));
        // Offers the body, with checksum and CR added, to every recognition row under that row's
        // status. Values are kept only when the dispatcher attributes the response to that same
        // row and parsed it, so a body never fills another row's slot.
        const auto reportOf = [](const QString &body) {
            DeviceReport report;
            // Under each row's status, as the session receives it.
            for (const RecognitionRow &r : recognitionTable()) {
                const DispatchResult result = dispatchResponse(r.status, captured(body));
                if (result.row == &r && result.parsed())
                    report.take(r.kind, *result.values);
            }
            return report;
        };
        // An empty report gives no value at all, which is distinct from up (false).
        QCOMPARE(row.down(DeviceReport{}, written(), {}), std::optional<bool>());
        QCOMPARE(row.down(reportOf(equal), written(), {}), std::optional<bool>(false));
        QCOMPARE(row.down(reportOf(different), written(), {}), std::optional<bool>(true));
    }

    void tableIsInWindowOrder()
    {
        // Ids index the table.
        for (int i = 0; i < IndicatorCount; ++i)
            QCOMPARE(int(indicatorTable()[std::size_t(i)].id), i);
        // names() follows the same window order, so the ship-name button comes first.
        QCOMPARE(indicator::names().size(), IndicatorCount);
        QCOMPARE(indicator::names().front(), QStringLiteral("SpeedButton_ShipName"));
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_change_indicators, TestChangeIndicators)
#include "tst_changeindicators.moc"
