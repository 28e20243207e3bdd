/*
 * Table-driven Qt tests for the device answer parsers. Each parse function takes one text line and
 * returns an optional value struct holding the parsed fields, the display texts and history cells
 * keyed by hist row ids. parseResponse dispatches by ResponseKind to the same parsers and wraps
 * their results in a variant. It fills a ParseFailure when a text is too short or a numeric field
 * does not convert. Most data rows pass their text through captured() before parsing, and the
 * bare-length cases show that this adds characters the parsers count on.
 */
#include "Captured.h"
#include "support/TestCase.h"

#include "device/FieldParsers.h"
#include "device/FixedLists.h"
#include "device/UnsolicitedAnswer.h"

#include <QLocale>
#include <QTest>

// QTest::addColumn needs its column types known to the Qt meta-type system, so the enum types used
// as columns are declared here.
Q_DECLARE_METATYPE(ResponseKind)
Q_DECLARE_METATYPE(ParseFailure::Reason)

namespace {

// Fixed key text spliced into the TAMPER and SECURE answers. The tests expect it back unchanged in
// the parsed key and, for every tamper mode but Off and PairNew, in the TamperKey history cell.
const QString kKey = QStringLiteral("0x1234,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0xABCD");

// Returns the text of the first history cell whose row matches, searching the cells in order.
QString cellText(const HistoryCells &cells, int row)
{
    for (const HistoryCell &c : cells)
        if (c.row == row)
            return c.text;
    // Sentinel for an absent row, so a data row can expect "<no row>" to assert that a parser
    // wrote no cell for that row, as the tamper "off" case does.
    return QStringLiteral("<no row>");
}

} // namespace

// Each slot with a _data twin runs once per newRow, and QFETCH pulls that row's columns by name.
class TestFieldParsers : public QObject
{
    Q_OBJECT

private slots:
    // Whatever the system locale says, numbers use ".".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // Each parser accepts a text exactly as long as the last position it
    // reads, and refuses one character less, quietly.
    void lengthBoundary_data()
    {
        // Each row is the shortest accepted text for its kind and is passed to the parser as is,
        // without captured(), so its last character is the last one the parser needs.
        QTest::addColumn<ResponseKind>("kind");
        QTest::addColumn<QString>("text");
        using K = ResponseKind;
        QTest::newRow("MMSI") << K::Identity << "PKVX,RES,MMSI,970210001,000000001";
        QTest::newRow("SSD") << K::StaticData << "AISSD,ABC@@@@,NAME@@@@@@@@@@@@@@@@,010,020,05,06";
        QTest::newRow("VSD") << K::VoyageData << "AIVSD,030,,,HOME@@@@@@@@@@@@@@@@";
        // The three-digit VSD row cut by one is exactly as long as this row and is refused, while
        // this row is accepted. The length check therefore depends on the text itself and not on
        // one fixed count per kind.
        QTest::newRow("VSD two digits") << K::VoyageData << "AIVSD,30,,,HOME@@@@@@@@@@@@@@@@";
        QTest::newRow("DEVICE") << K::DeviceType << "PKVX,RES,DEVICE,1";
        QTest::newRow("ADM") << K::Admin << "PKVX,RES,ADM,A";
        // TAMPER and SECURE texts are built around kKey, so their minimum lengths move with its
        // length.
        QTest::newRow("TAMPER") << K::Tamper << "PKVX,RES,TAMPER," + kKey + ",A,1";
        QTest::newRow("SECURE") << K::Secure << "PKVX,RES,SECURE," + kKey + ",1,1";
        QTest::newRow("GPSTP") << K::GpsTamper << "PKVX,RES,GPSTP,1,3";
        QTest::newRow("PROX") << K::Prox << "PKVX,RES,PROX,0300";
        QTest::newRow("GEOF") << K::Geofence << "PKVX,RES,GEOF,0600,1";
        QTest::newRow("RR") << K::RepRate << "PKVX,RES,RR,0025,0060";
        QTest::newRow("FREQ") << K::Frequency << "PKVX,RES,FREQ,2087,2088";
        QTest::newRow("CS") << K::CarrierSense << "PKVX,RES,CS,1";
        QTest::newRow("HFPWR") << K::TxPower << "PKVX,RES,HFPWR,1";
        QTest::newRow("DSC") << K::Dsc << "PKVX,RES,DSC,1";
        QTest::newRow("BTM") << K::Bluetooth << "PKVX,RES,BTM,1";
        QTest::newRow("MSG27") << K::Msg27 << "PKVX,RES,MSG27,1";
        QTest::newRow("SATSETUP") << K::SatSetup << "PKVX,RES,SATSETUP,0000,1";
        QTest::newRow("MARPIN") << K::MarPin << "PKVX,RES,MARPIN,1,005,030,2087,2088";
        QTest::newRow("SATEXPAND") << K::SatExpand << "PKVX,RES,SATEXPAND,12*hh";
        QTest::newRow("SATNUMBER") << K::SatNumber << "PKVX,RES,SATNUMBER,4";
        // Both ACCU forms are accepted. Cutting the voltage row to "36" is refused as too short,
        // even though that text is longer than the accepted row without voltage, so once a voltage
        // field starts it needs all three digits.
        QTest::newRow("ACCU without voltage")
            << K::Battery << "PKVX,RES,ACCU,0000000870,0000001000,0000000000,0000000000";
        QTest::newRow("ACCU with voltage")
            << K::Battery << "PKVX,RES,ACCU,0000000870,0000001000,0000000000,0000000000,368";
        QTest::newRow("MCS") << K::MapChecksums << "PKVX,RES,MCS,1A2B,0000,FFFF,0001,0002,0003";
        QTest::newRow("TPG") << K::TrackPage << "PKVX,RES,TPG,0000012";
        QTest::newRow("BOO,DEV") << K::DeviceIdentity << "PKVX,BOO,DEV,01,R";
    }

    // Three checks per row: the full text parses, the text one character shorter fails with
    // TooShort and an empty message, and an empty string fails when no failure pointer is passed.
    void lengthBoundary()
    {
        QFETCH(ResponseKind, kind);
        QFETCH(QString, text);
        // Preset to another reason and a non-empty message, so the checks below prove the parser
        // overwrote both instead of leaving them as they were.
        ParseFailure failure{ParseFailure::Reason::NotANumber, QStringLiteral("unset")};
        QVERIFY(parseResponse(kind, text, &failure).has_value());
        QVERIFY(!parseResponse(kind, text.chopped(1), &failure).has_value());
        QCOMPARE(failure.reason, ParseFailure::Reason::TooShort);
        // A too-short answer carries no message, unlike the conversion failures below, which bring
        // the error box text.
        QVERIFY(failure.message.isEmpty());
        // Called without the failure argument; this form must also return nothing for empty input.
        QVERIFY(!parseResponse(kind, QString()).has_value());
    }

    // A numeric field that does not convert gives nothing and the error
    // box text.
    void conversionFailure_data()
    {
        // Each text is long enough to pass the length check, so only the one bad numeric field can
        // make it fail.
        QTest::addColumn<ResponseKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<ParseFailure::Reason>("reason");
        QTest::addColumn<QString>("message");
        using K = ResponseKind;
        using R = ParseFailure::Reason;
        QTest::newRow("PROX radius") << K::Prox << captured("PKVX,RES,PROX,03X0,0200,0060,1") << R::NotANumber
                                     << "'03X0' is not a valid integer value";
        // A leading minus sign is refused and not read as a negative radius.
        QTest::newRow("PROX signed") << K::Prox << captured("PKVX,RES,PROX,-300,0200,0060,1") << R::NotANumber
                                     << "'-300' is not a valid integer value";
        // A leading blank is not skipped; the whole four-character field " 600" is refused.
        QTest::newRow("GEOF radius blank") << K::Geofence << captured("PKVX,RES,GEOF, 600,1") << R::NotANumber
                                           << "' 600' is not a valid integer value";
        QTest::newRow("ACCU first") << K::Battery
                                    << captured("PKVX,RES,ACCU,00000008x0,0000001000,0000000000,0000000000,368")
                                    << R::NotANumber << "'00000008x0' is not a valid integer value";
        // A trailing point makes the whole field invalid; conversion does not stop at the first
        // non-digit.
        QTest::newRow("ACCU second") << K::Battery
                                     << captured("PKVX,RES,ACCU,0000000870,000000100.,0000000000,0000000000,368")
                                     << R::NotANumber << "'000000100.' is not a valid integer value";
        QTest::newRow("ACCU voltage") << K::Battery
                                      << captured("PKVX,RES,ACCU,0000000870,0000001000,0000000000,0000000000,3.6")
                                      << R::NotANumber << "'3.6' is not a valid integer value";
        // Charge is divided by capacity, so a zero capacity is reported as its own reason and
        // message instead of a conversion error.
        QTest::newRow("ACCU capacity 0") << K::Battery
                                         << captured("PKVX,RES,ACCU,0000000870,0000000000,0000000000,0000000000,368")
                                         << R::DivisionByZero << "Division by zero";
        // MCS words are read as hexadecimal, so "FFFF" would pass and only the G makes this field
        // fail.
        QTest::newRow("MCS word") << K::MapChecksums << captured("PKVX,RES,MCS,1A2B,0000,FFGF,0001,0002,0003")
                                  << R::NotANumber << "'FFGF' is not a valid integer value";
        QTest::newRow("DEVICE letter") << K::DeviceType << captured("PKVX,RES,DEVICE,X") << R::NotANumber
                                       << "'X' is not a valid integer value";
    }

    // Every row must fail, and the failure must carry exactly the reason and user-facing message
    // given in the row.
    void conversionFailure()
    {
        QFETCH(ResponseKind, kind);
        QFETCH(QString, text);
        QFETCH(ParseFailure::Reason, reason);
        QFETCH(QString, message);
        // Default-constructed, so the parser has to set both members for the comparisons to hold.
        ParseFailure failure;
        QVERIFY(!parseResponse(kind, text, &failure).has_value());
        QCOMPARE(failure.reason, reason);
        QCOMPARE(failure.message, message);
    }

    void identity_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unitId");
        QTest::addColumn<QString>("groupId");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("mmsi");
        QTest::addColumn<QString>("status");
        QTest::newRow("full") << captured("PKVX,RES,MMSI,970210001,000000007,V3.72,211000000") << "970210001"
                              << "000000007"
                              << "V3.72"
                              << "211000000"
                              << "OK";
        // An all-zero unit ID is still copied through, but the MMSI status becomes "none" instead
        // of "OK".
        QTest::newRow("no unit ID") << captured("PKVX,RES,MMSI,000000000,000000007,V3.72,211000000") << "000000000"
                                    << "000000007"
                                    << "V3.72"
                                    << "211000000"
                                    << "none";
        // Without a seventh field the MMSI stays empty and the status still reads "OK".
        QTest::newRow("no MMSI field") << captured("PKVX,RES,MMSI,970210001,000000007,V3.72") << "970210001"
                                       << "000000007"
                                       << "V3.72"
                                       << ""
                                       << "OK";
        // A short MMSI is kept as sent, not padded or refused.
        QTest::newRow("short MMSI") << captured("PKVX,RES,MMSI,970210001,000000007,V3.72,2110") << "970210001"
                                    << "000000007"
                                    << "V3.72"
                                    << "2110"
                                    << "OK";
        // The ten-character MMSI 2110000001 keeps its first nine characters, 211000000. The
        // two-character version "V3" shows that the version field has no fixed width.
        QTest::newRow("long MMSI cut to 9")
            << captured("PKVX,RES,MMSI,970210001,000000007,V3,2110000001") << "970210001"
            << "000000007"
            << "V3"
            << "211000000"
            << "OK";
    }

    // Checks the struct fields and also that the history cells hold the same texts, so the table
    // rows and the value fields cannot drift apart.
    void identity()
    {
        QFETCH(QString, text);
        QFETCH(QString, unitId);
        QFETCH(QString, groupId);
        QFETCH(QString, version);
        QFETCH(QString, mmsi);
        QFETCH(QString, status);
        const auto v = parseIdentity(text);
        QVERIFY(v);
        QCOMPARE(v->unitId, unitId);
        QCOMPARE(v->groupId, groupId);
        QCOMPARE(v->swVersion, version);
        QCOMPARE(v->mmsi, mmsi);
        QCOMPARE(v->mmsiStatus, status);
        QCOMPARE(cellText(v->history, hist::UnitId), unitId);
        QCOMPARE(cellText(v->history, hist::Mmsi), mmsi);
        QCOMPARE(cellText(v->history, hist::GroupId), groupId);
        QCOMPARE(cellText(v->history, hist::SoftwareVersion), version);
    }

    // The '@' padding is stripped: "ABC@@@@" gives "ABC", and the 20-character "SEA DIVER
    // 1@@@@@@@@@" gives "SEA DIVER 1".
    void staticData()
    {
        const auto v = parseStaticData(captured("AISSD,ABC@@@@,SEA DIVER 1@@@@@@@@@,010,020,05,06,0,AI"));
        QVERIFY(v);
        QCOMPARE(v->callSign, QStringLiteral("ABC"));
        QCOMPARE(v->shipsName, QStringLiteral("SEA DIVER 1"));
        QCOMPARE(v->a, QStringLiteral("010"));
        QCOMPARE(v->b, QStringLiteral("020"));
        QCOMPARE(v->c, QStringLiteral("05"));
        QCOMPARE(v->d, QStringLiteral("06"));
        QCOMPARE(cellText(v->history, hist::CallSign), QStringLiteral("ABC"));
        QCOMPARE(cellText(v->history, hist::Name), QStringLiteral("SEA DIVER 1"));

        // A seven-character call sign and a 20-character name with no padding come back whole, so
        // nothing is trimmed from fields that fill their width.
        const auto full = parseStaticData(captured("AISSD,DABCDEF,TWENTY CHARACTERS 20,123,456,78,90,0,AI"));
        QVERIFY(full);
        QCOMPARE(full->callSign, QStringLiteral("DABCDEF"));
        QCOMPARE(full->shipsName, QStringLiteral("TWENTY CHARACTERS 20"));
    }

    void voyageData_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("destination");
        // The type field is read as a number and mapped to an index in shipTypeItems(): 030 gives
        // 0, 052 gives 13 and 200 gives 23.
        QTest::newRow("fishing") << captured("AIVSD,030,,,HOME PORT@@@@@@@@@@@,,,,,") << 0 << "HOME PORT";
        QTest::newRow("tugs") << captured("AIVSD,052,,,NORTH SEA@@@@@@@@@@@,,,,,") << 13 << "NORTH SEA";
        // An all-'@' destination becomes empty once the padding is stripped.
        QTest::newRow("DGLL") << captured("AIVSD,200,,,@@@@@@@@@@@@@@@@@@@@,,,,,") << 23 << "";
        // The unlisted type 099 falls back to index 0, the same entry that 030 selects.
        QTest::newRow("unknown type") << captured("AIVSD,099,,,AREA 51@@@@@@@@@@@@@,,,,,") << 0 << "AREA 51";
        // The type is a number: two digits name the same entry as three.
        QTest::newRow("two-digit type") << captured("AIVSD,52,,,NORTH SEA@@@@@@@@@@@,,,,,") << 13 << "NORTH SEA";
        // Ninety maps to 22 while 52 maps to 13 and 36 to 6, so the index is a table lookup and
        // not a fixed offset from the type number.
        QTest::newRow("two-digit 90") << captured("AIVSD,90,,,NORTH SEA@@@@@@@@@@@,,,,,") << 22 << "NORTH SEA";
        // A type that does not convert gives index 0 rather than a parse failure.
        QTest::newRow("type no number") << captured("AIVSD,0A2,,,NORTH SEA@@@@@@@@@@@,,,,,") << 0 << "NORTH SEA";
        // A destination filling all 20 characters is kept whole.
        QTest::newRow("full destination")
            << captured("AIVSD,036,,,ABCDEFGHIJKLMNOPQRST,,,,,") << 6 << "ABCDEFGHIJKLMNOPQRST";
    }

    // The VesselType history cell must equal the shipTypeItems() entry at the parsed index, which
    // ties typePosition to that list.
    void voyageData()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, destination);
        const auto v = parseVoyageData(text);
        QVERIFY(v);
        QCOMPARE(v->typePosition, position);
        QCOMPARE(v->destination, destination);
        QCOMPARE(cellText(v->history, hist::VesselType), shipTypeItems().at(position));
        QCOMPARE(cellText(v->history, hist::Destination), destination);
    }

    // Digits 0 to 5 map to the same device number. 6 and 9 still parse but leave device empty,
    // which this column encodes as -1.
    void deviceType_data()
    {
        QTest::addColumn<QString>("digit");
        QTest::addColumn<int>("device"); // -1: nothing changes
        for (int d = 0; d <= 5; ++d)
            QTest::addRow("%d", d) << QString::number(d) << d;
        QTest::newRow("6") << "6" << -1;
        QTest::newRow("9") << "9" << -1;
    }

    void deviceType()
    {
        QFETCH(QString, digit);
        QFETCH(int, device);
        const auto v = parseDeviceType(captured("PKVX,RES,DEVICE," + digit));
        QVERIFY(v);
        QCOMPARE(v->device.value_or(-1), device);
    }

    // The programming date is the text after the comma that follows the admin ID. An empty tail or
    // no comma at all gives an empty date, and parsing still succeeds.
    void admin_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("date");
        QTest::newRow("both") << captured("PKVX,RES,ADM,ADMIN01,12.12.2026 21:00:00") << "ADMIN01"
                              << "12.12.2026 21:00:00";
        QTest::newRow("empty date") << captured("PKVX,RES,ADM,ADMIN01,") << "ADMIN01"
                                    << "";
        QTest::newRow("no comma") << captured("PKVX,RES,ADM,ADMIN01") << "ADMIN01"
                                  << "";
    }

    void admin()
    {
        QFETCH(QString, text);
        QFETCH(QString, id);
        QFETCH(QString, date);
        const auto v = parseAdmin(text);
        QVERIFY(v);
        QCOMPARE(v->adminId, id);
        QCOMPARE(v->progDate, date);
        QCOMPARE(cellText(v->history, hist::AdminId), id);
        QCOMPARE(cellText(v->history, hist::ProgDate), date);
    }

    // Mode mapping: '0' is Off, 'M' ManualReset, 'A' AutoReset, 'L' PairNew and any other
    // character, here '1', is Other. row17, row21 and row20 hold the expected BracketTamper,
    // TamperKey and TurnOffInBracket cells.
    void tamper_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("turnOff");
        QTest::addColumn<int>("expectedMode");
        QTest::addColumn<bool>("label70");
        QTest::addColumn<QString>("row17");
        QTest::addColumn<QString>("row21");
        QTest::addColumn<QString>("row20");
        // Off is the one mode that writes no TamperKey cell, hence "<no row>" from cellText.
        QTest::newRow("off") << "0"
                             << "1" << int(TamperMode::Off) << false << "disabled"
                             << "<no row>"
                             << "yes";
        QTest::newRow("manual") << "M"
                                << "0" << int(TamperMode::ManualReset) << false << "enabled" << kKey << "no";
        QTest::newRow("auto") << "A"
                              << "1" << int(TamperMode::AutoReset) << false << "enabled" << kKey << "yes";
        // Pairing replaces the key cell with a fixed text and is the only mode that sets
        // showLabel70.
        QTest::newRow("pair") << "L"
                              << "1" << int(TamperMode::PairNew) << true << "enabled"
                              << "pair with new bracket"
                              << "yes";
        // The turn-off field counts as allowed for any value but '0', so 'X' reads as "yes".
        QTest::newRow("other") << "1"
                               << "X" << int(TamperMode::Other) << false << "enabled" << kKey << "yes";
    }

    // bracketTamper and turnOffAllowed are checked against the raw field texts: each is expected
    // true for anything other than "0".
    void tamper()
    {
        QFETCH(QString, mode);
        QFETCH(QString, turnOff);
        QFETCH(int, expectedMode);
        QFETCH(bool, label70);
        QFETCH(QString, row17);
        QFETCH(QString, row21);
        QFETCH(QString, row20);
        const auto v = parseTamper(captured("PKVX,RES,TAMPER," + kKey + "," + mode + "," + turnOff));
        QVERIFY(v);
        QCOMPARE(v->key, kKey);
        QCOMPARE(int(v->mode), expectedMode);
        QCOMPARE(v->bracketTamper, mode != "0");
        QCOMPARE(v->showLabel70, label70);
        QCOMPARE(v->turnOffAllowed, turnOff != "0");
        QCOMPARE(cellText(v->history, hist::BracketTamper), row17);
        QCOMPARE(cellText(v->history, hist::TamperKey), row21);
        QCOMPARE(cellText(v->history, hist::TurnOffInBracket), row20);
    }

    void secure_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("stanag");
        // Both flags follow kKey in order: enabled first, then stanag.
        QTest::newRow("on, STANAG") << "1,1" << true << true;
        QTest::newRow("off, M400") << "0,0" << false << false;
        QTest::newRow("other letters are off") << "Y,2" << false << false;
    }

    void secure()
    {
        QFETCH(QString, flags);
        QFETCH(bool, enabled);
        QFETCH(bool, stanag);
        const auto v = parseSecure(captured("PKVX,RES,SECURE," + kKey + "," + flags));
        QVERIFY(v);
        QCOMPARE(v->key, kKey);
        QCOMPARE(v->enabled, enabled);
        QCOMPARE(v->stanag, stanag);
    }

    // The first field alone decides the GPS tamper flag. The second is a supply code: 3 sets
    // supply tamper and solar, 2 solar only, 1 supply tamper only, and both 0 and the unlisted 9
    // set neither.
    void gpsTamper_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<bool>("gps");
        QTest::addColumn<bool>("supply");
        QTest::addColumn<bool>("solar");
        QTest::newRow("3") << "1,3" << true << true << true;
        QTest::newRow("2") << "0,2" << false << false << true;
        QTest::newRow("1") << "1,1" << true << true << false;
        QTest::newRow("0") << "0,0" << false << false << false;
        QTest::newRow("other") << "1,9" << true << false << false;
    }

    void gpsTamper()
    {
        QFETCH(QString, fields);
        QFETCH(bool, gps);
        QFETCH(bool, supply);
        QFETCH(bool, solar);
        const auto v = parseGpsTamper(captured("PKVX,RES,GPSTP," + fields));
        QVERIFY(v);
        QCOMPARE(v->gpsTamper, gps);
        QCOMPARE(v->supplyTamper, supply);
        QCOMPARE(v->solar, solar);
        // The supply type list index is 0 for solar and 1 otherwise, matching the Solar-Panel and
        // Board-Supply cell texts checked below.
        QCOMPARE(v->supplyTypePosition, solar ? 0 : 1);
        QCOMPARE(cellText(v->history, hist::GpsTamper), gps ? "enabled" : "disabled");
        QCOMPARE(cellText(v->history, hist::SupplyTamper), supply ? "enabled" : "disabled");
        QCOMPARE(cellText(v->history, hist::SupplyType), solar ? "Solar-Panel" : "Board-Supply");
    }

    // The radius comes in hundredths of a nautical mile and is shown with one decimal: 0300 gives
    // 300 and "3.0". Distance code 0025 maps to index 3 and interval 0010 to index 8, each with
    // its own unit text in the history.
    void prox()
    {
        const auto v = parseProx(captured("PKVX,RES,PROX,0300,0025,0010,1"));
        QVERIFY(v);
        QCOMPARE(v->radius, 300);
        QCOMPARE(v->radiusText, QStringLiteral("3.0"));
        QVERIFY(v->hasDetails);
        QCOMPARE(v->distancePosition, 3);
        QCOMPARE(v->intervalPosition, 8);
        QVERIFY(v->enabled);
        QCOMPARE(cellText(v->history, hist::ProxRadius), QStringLiteral("3.0 nm"));
        QCOMPARE(cellText(v->history, hist::ProxDistance), QStringLiteral("0.25 nm"));
        QCOMPARE(cellText(v->history, hist::ProxInterval), QStringLiteral("10 sec"));

        // Exactly 24 characters: the radius only.
        const QString radiusOnly = captured("PKVX,RES,PROX,1255,0");
        // captured() returns this 20-character body as 24 characters, the exact length this case
        // is meant to parse.
        QCOMPARE(radiusOnly.size(), 24);
        const auto r = parseProx(radiusOnly);
        QVERIFY(r);
        QCOMPARE(r->radius, 1255);
        // 1255 hundredths is 12.55, which is shown rounded to one decimal as "12.6".
        QCOMPARE(r->radiusText, QStringLiteral("12.6"));
        QVERIFY(!r->hasDetails);
        // Only the radius cell is written when no details follow.
        QCOMPARE(r->history.size(), 1);

        // 25 characters: details read as far as the text goes.
        const QString cut = captured("PKVX,RES,PROX,0300,0010");
        // captured() makes this 23-character body 27 characters long, and left(25) below drops the
        // last two of those.
        QCOMPARE(cut.size(), 27);
        const auto c = parseProx(cut.left(25));
        QVERIFY(c);
        QVERIFY(c->hasDetails);
        // The distance code is still read as index 4, the same index 0010 gets in the RR tests.
        // The cut-off interval and enabled fields fall back to index 0 and false.
        QCOMPARE(c->distancePosition, 4);
        QCOMPARE(c->intervalPosition, 0);
        QVERIFY(!c->enabled);
    }

    // Radius formatting matches PROX: 0025 is 0.25, rounded to "0.3", and 9990 gives "99.9".
    void geofence_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("radiusText");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("0600,1") << captured("PKVX,RES,GEOF,0600,1") << "6.0" << true;
        QTest::newRow("0025,0") << captured("PKVX,RES,GEOF,0025,0") << "0.3" << false;
        QTest::newRow("9990,1") << captured("PKVX,RES,GEOF,9990,1") << "99.9" << true;
    }

    void geofence()
    {
        QFETCH(QString, text);
        QFETCH(QString, radiusText);
        QFETCH(bool, enabled);
        const auto v = parseGeofence(text);
        QVERIFY(v);
        QCOMPARE(v->radiusText, radiusText);
        QCOMPARE(v->enabled, enabled);
        // The history cell adds " nm" to the same radius text.
        QCOMPARE(cellText(v->history, hist::GeofRadius), radiusText + " nm");
    }

    // The first code picks a distance index and the second an interval index, each with a matching
    // cell text. The unknown codes in the last row fall back to index 0, the same index that 0200
    // and 0000 select.
    void repRate_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<int>("distance");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("row12");
        QTest::addColumn<QString>("row13");
        QTest::newRow("0025,0060") << "0025,0060" << 3 << 6 << "0.25 nm"
                                   << "60 sec";
        // Interval code 0000 is shown as "f(SOG)" rather than as a time.
        QTest::newRow("0200,0000") << "0200,0000" << 0 << 0 << "2 nm"
                                   << "f(SOG)";
        QTest::newRow("0010,0001") << "0010,0001" << 4 << 11 << "0.1 nm"
                                   << "1 sec";
        // 1800 seconds is shown as "30 min".
        QTest::newRow("0100,1800") << "0100,1800" << 1 << 1 << "1 nm"
                                   << "30 min";
        QTest::newRow("unknown codes") << "0033,0007" << 0 << 0 << "2 nm"
                                       << "f(SOG)";
    }

    void repRate()
    {
        QFETCH(QString, codes);
        QFETCH(int, distance);
        QFETCH(int, interval);
        QFETCH(QString, row12);
        QFETCH(QString, row13);
        const auto v = parseRepRate(captured("PKVX,RES,RR," + codes));
        QVERIFY(v);
        QCOMPARE(v->distancePosition, distance);
        QCOMPARE(v->intervalPosition, interval);
        QCOMPARE(cellText(v->history, hist::RepRateDistance), row12);
        QCOMPARE(cellText(v->history, hist::RepRateInterval), row13);
    }

    // Channel codes map to list indices: 2087 gives 112, 2088 gives 113, 1001 gives 0 and 3004
    // gives 118, while 9999 has no index.
    void frequency_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position1"); // -1: unknown channel
        QTest::addColumn<int>("position2");
        QTest::addColumn<bool>("aisSart");
        QTest::newRow("with A") << captured("PKVX,RES,FREQ,2087,2088,A") << 112 << 113 << true;
        // 'N' in the letter position gives aisSart false, the same as no letter at all.
        QTest::newRow("with N") << captured("PKVX,RES,FREQ,1001,3004,N") << 0 << 118 << false;
        QTest::newRow("no letter") << captured("PKVX,RES,FREQ,2087,2088") << 112 << 113 << false;
        // Built without captured(), this 25-character text ends in 'A' yet aisSart stays false.
        // The letter is therefore looked for only at a position this bare text does not reach.
        QTest::newRow("letter but 25 characters") << QStringLiteral("PKVX,RES,FREQ,2087,2088,A") << 112 << 113 << false;
        QTest::newRow("unknown channel") << captured("PKVX,RES,FREQ,9999,2088,A") << -1 << 113 << true;
    }

    void frequency()
    {
        QFETCH(QString, text);
        QFETCH(int, position1);
        QFETCH(int, position2);
        QFETCH(bool, aisSart);
        const auto v = parseFrequency(text);
        QVERIFY(v);
        QCOMPARE(v->channel1.position.value_or(-1), position1);
        QCOMPARE(v->channel2.position.value_or(-1), position2);
        // For the unknown channel the test expects the stored label to equal channelLabel(-1).
        QCOMPARE(v->channel1.label, channelLabel(position1));
        QCOMPARE(v->aisSart, aisSart);
        QCOMPARE(cellText(v->history, hist::Channel1), channelLabel(position1));
        QCOMPARE(cellText(v->history, hist::Channel2), channelLabel(position2));
        QCOMPARE(cellText(v->history, hist::AisSart), aisSart ? "yes" : "no");
    }

    // Simple on/off answers share FlagValues. Only CS and MSG27 write a history cell; the rest
    // leave the history empty, which the row column marks with 0.
    void flags_data()
    {
        QTest::addColumn<ResponseKind>("kind");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("row"); // 0: no history row
        using K = ResponseKind;
        QTest::newRow("CS 1") << K::CarrierSense << "PKVX,RES,CS,1" << true << int(hist::CarrierSense);
        QTest::newRow("CS 0") << K::CarrierSense << "PKVX,RES,CS,0" << false << int(hist::CarrierSense);
        QTest::newRow("HFPWR 1") << K::TxPower << "PKVX,RES,HFPWR,1" << true << 0;
        // A value of 2 reads as off here, just as 0 does.
        QTest::newRow("HFPWR 2") << K::TxPower << "PKVX,RES,HFPWR,2" << false << 0;
        QTest::newRow("DSC 1") << K::Dsc << "PKVX,RES,DSC,1" << true << 0;
        QTest::newRow("BTM 0") << K::Bluetooth << "PKVX,RES,BTM,0" << false << 0;
        QTest::newRow("MSG27 1") << K::Msg27 << "PKVX,RES,MSG27,1" << true << int(hist::Msg27);
        // SATSETUP has a four-character field before its flag, and only the flag decides: 0000
        // with 1 is on and 1111 with 0 is off.
        QTest::newRow("SATSETUP 1") << K::SatSetup << "PKVX,RES,SATSETUP,0000,1" << true << 0;
        QTest::newRow("SATSETUP 0") << K::SatSetup << "PKVX,RES,SATSETUP,1111,0" << false << 0;
    }

    void flags()
    {
        QFETCH(ResponseKind, kind);
        QFETCH(QString, body);
        QFETCH(bool, on);
        QFETCH(int, row);
        const auto v = parseResponse(kind, captured(body));
        QVERIFY(v);
        // parseResponse returns a variant. These kinds must hold the FlagValues alternative,
        // otherwise flag is null and the test fails.
        const auto *flag = std::get_if<FlagValues>(&*v);
        QVERIFY(flag);
        QCOMPARE(flag->on, on);
        QCOMPARE(flag->history.size(), row ? 1 : 0);
        if (row)
            QCOMPARE(cellText(flag->history, row), on ? "enabled" : "disabled");
    }

    // Moving codes 005 and 010 give indices 1 and 2, while 002, 020 and 999 all give 0. Non-moving
    // codes 002, 005, 010, 020 and 030 give 0 to 4. Every row uses the same channel codes, 2087
    // and 1001.
    void marPin_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("moving");
        QTest::addColumn<int>("nonMoving");
        QTest::newRow("1,005,030") << "1,005,030,2087,1001" << true << 1 << 4;
        QTest::newRow("0,010,020") << "0,010,020,2087,1001" << false << 2 << 3;
        QTest::newRow("1,002,010") << "1,002,010,2087,1001" << true << 0 << 2;
        QTest::newRow("1,999,005") << "1,999,005,2087,1001" << true << 0 << 1;
        QTest::newRow("1,020,002") << "1,020,002,2087,1001" << true << 0 << 0;
    }

    void marPin()
    {
        QFETCH(QString, fields);
        QFETCH(bool, enabled);
        QFETCH(int, moving);
        QFETCH(int, nonMoving);
        const auto v = parseMarPin(captured("PKVX,RES,MARPIN," + fields));
        QVERIFY(v);
        QCOMPARE(v->enabled, enabled);
        QCOMPARE(v->movingPosition, moving);
        QCOMPARE(v->nonMovingPosition, nonMoving);
        // 2087 and 1001 map to indices 112 and 0, as in the FREQ tests, and their history cells
        // show the frequencies in MHz.
        QCOMPARE(v->channel1.position, std::optional<int>(112));
        QCOMPARE(v->channel2.position, std::optional<int>(0));
        QCOMPARE(cellText(v->history, hist::MarPin), enabled ? "enabled" : "disabled");
        QCOMPARE(cellText(v->history, hist::MarPinMoving), marPinMovingList().items.at(moving));
        QCOMPARE(cellText(v->history, hist::MarPinNonMoving), marPinNonMovingList().items.at(nonMoving));
        QCOMPARE(cellText(v->history, hist::MarPinChannel1), QStringLiteral("161.975 MHz"));
        QCOMPARE(cellText(v->history, hist::MarPinChannel2), QStringLiteral("156.050 MHz"));
    }

    // The eight codes map in list order to indices 0 to 7, from 72 down to 01. An unknown code,
    // and a single digit followed by a comma, both give 0 rather than a failure.
    void satExpand_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("position");
        const char *codes[] = {"72", "48", "24", "12", "06", "03", "02", "01"};
        for (int i = 0; i < 8; ++i)
            QTest::addRow("%s", codes[i]) << QString::fromLatin1(codes[i]) << i;
        QTest::newRow("other") << "99" << 0;
        QTest::newRow("one digit") << "6," << 0;
    }

    void satExpand()
    {
        QFETCH(QString, code);
        QFETCH(int, position);
        const auto v = parseSatExpand(captured("PKVX,RES,SATEXPAND," + code));
        QVERIFY(v);
        QCOMPARE(v->position, position);
    }

    void satNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number");
        // The number is kept as text, with no length limit seen here, and an empty field gives an
        // empty string.
        QTest::newRow("number") << captured("PKVX,RES,SATNUMBER,49156012345") << "49156012345";
        QTest::newRow("empty") << captured("PKVX,RES,SATNUMBER,") << "";
    }

    void satNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, number);
        const auto v = parseSatNumber(text);
        QVERIFY(v);
        QCOMPARE(v->number, number);
    }

    // Percentage is charge times 100 divided by capacity, truncated: 499/1000 gives 49%. Pictures
    // seen here: 870 and 750 give Accu100, 740 Accu75, 499 Accu50, 249 and 50 Accu25, and 49
    // Accu0. Voltage is in hundredths, so "368" reads 3.68V and a missing field reads 0.00V.
    void battery_data()
    {
        QTest::addColumn<QString>("charge");
        QTest::addColumn<QString>("capacity");
        QTest::addColumn<QString>("voltage"); // empty: no voltage field
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("picture");
        using P = BatteryPicture;
        QTest::newRow("870") << "0000000870"
                             << "0000001000"
                             << "368"
                             << "87%, 3.68V" << int(P::Accu100);
        QTest::newRow("740") << "0000000740"
                             << "0000001000"
                             << "368"
                             << "74%, 3.68V" << int(P::Accu75);
        QTest::newRow("750") << "0000000750"
                             << "0000001000"
                             << "371"
                             << "75%, 3.71V" << int(P::Accu100);
        QTest::newRow("499") << "0000000499"
                             << "0000001000"
                             << "350"
                             << "49%, 3.50V" << int(P::Accu50);
        QTest::newRow("249") << "0000000249"
                             << "0000001000"
                             << "340"
                             << "24%, 3.40V" << int(P::Accu25);
        QTest::newRow("50") << "0000000050"
                            << "0000001000"
                            << "305"
                            << "5%, 3.05V" << int(P::Accu25);
        QTest::newRow("49") << "0000000049"
                            << "0000001000"
                            << "300"
                            << "4%, 3.00V" << int(P::Accu0);
        QTest::newRow("no voltage") << "0000000870"
                                    << "0000001000"
                                    << ""
                                    << "87%, 0.00V" << int(P::Accu100);
        // 9999999999 times 100 is beyond 32-bit range. The expected text holds the full product,
        // so the arithmetic must not wrap, and the percentage is not capped at 100.
        QTest::newRow("10 digits") << "9999999999"
                                   << "0000000001"
                                   << "007"
                                   << "999999999900%, 0.07V" << int(P::Accu100);
    }

    void battery()
    {
        QFETCH(QString, charge);
        QFETCH(QString, capacity);
        QFETCH(QString, voltage);
        QFETCH(QString, text);
        QFETCH(int, picture);
        // Builds the ACCU answer with its two fixed zero fields and appends the voltage only when
        // the row has one, so the no-voltage case sends one field fewer.
        QString body = "PKVX,RES,ACCU," + charge + "," + capacity + ",0000000000,0000000000";
        if (!voltage.isEmpty())
            body += "," + voltage;
        const auto v = parseBattery(captured(body));
        QVERIFY(v);
        QCOMPARE(v->text, text);
        QCOMPARE(int(v->picture), picture);
    }

    // Pins the image names the UI loads; only Accu0 lacks the three-digit padding.
    void batteryPictureNames()
    {
        QCOMPARE(batteryPictureName(BatteryPicture::Accu0), QStringLiteral("Image_Accu_0"));
        QCOMPARE(batteryPictureName(BatteryPicture::Accu25), QStringLiteral("Image_Accu_025"));
        QCOMPARE(batteryPictureName(BatteryPicture::Accu50), QStringLiteral("Image_Accu_050"));
        QCOMPARE(batteryPictureName(BatteryPicture::Accu75), QStringLiteral("Image_Accu_075"));
        QCOMPARE(batteryPictureName(BatteryPicture::Accu100), QStringLiteral("Image_Accu_100"));
    }

    // Hex words are accepted in either case. text keeps the answer exactly as sent, words holds
    // the values, and memoLines holds upper-case four-digit forms, so "00f0" becomes 0xF0 and
    // "00F0".
    void mapChecksums()
    {
        const auto v = parseMapChecksums(captured("PKVX,RES,MCS,1a2b,0000,FFFF,0001,00f0,8000"));
        QVERIFY(v);
        QCOMPARE(v->text, QStringLiteral("1a2b,0000,FFFF,0001,00f0,8000"));
        const std::array<int, 6> words{0x1A2B, 0, 0xFFFF, 1, 0xF0, 0x8000};
        QCOMPARE(v->words, words);
        QCOMPARE(v->memoLines, QStringList({"1A2B", "0000", "FFFF", "0001", "00F0", "8000"}));
        QCOMPARE(cellText(v->history, hist::MapChecksums), v->text);
    }

    // The page is kept as the seven-character text, leading zeros included.
    void trackPage()
    {
        const auto v = parseTrackPage(captured("PKVX,RES,TPG,0000123"));
        QVERIFY(v);
        QCOMPARE(v->page, QStringLiteral("0000123"));
    }

    // The six fields after "01" fill TDevice in order, and messageText joins them with CRLF. The
    // derived fields are slices: modelNumber "R210" is four characters from the part number, and
    // serialNumber "3456789" is the last seven of "SN123456789".
    void deviceIdentity()
    {
        const auto v =
            parseDeviceIdentity(captured("PKVX,BOO,DEV,01,KVXR210-0001,HW01.02,BL1.00,SW3.72,2026-12-12,SN123456789"));
        QVERIFY(v);
        const TDevice expected{"KVXR210-0001", "HW01.02", "BL1.00", "SW3.72", "2026-12-12", "SN123456789"};
        QCOMPARE(v->identity, expected);
        QCOMPARE(v->messageText,
                 QStringLiteral("KVXR210-0001\r\nHW01.02\r\nBL1.00\r\nSW3.72\r\n2026-12-12\r\nSN123456789"));
        QCOMPARE(v->hardwareRevision, QStringLiteral("1.")); // characters 4..5 of "HW01.02"
        QCOMPARE(v->serialNumber, QStringLiteral("3456789"));
        QCOMPARE(v->modelNumber, QStringLiteral("R210"));
        QCOMPARE(v->productionDate, QStringLiteral("12-12"));

        // Over-long fields are cut to their length, missing ones stay empty.
        const auto cut = parseDeviceIdentity(captured("PKVX,BOO,DEV,01,ABCDEFGHIJKLMNOPQRSTUVWXYZ,HW01.02.03.04"));
        QVERIFY(cut);
        QCOMPARE(cut->identity.PartNo, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
        QCOMPARE(cut->identity.HWrev, QStringLiteral("HW01.02"));
        QVERIFY(cut->identity.BLver.isEmpty());
        QVERIFY(cut->identity.SNR.isEmpty());
        QVERIFY(cut->serialNumber.isEmpty());
    }

    // These kinds carry no data: even an empty text, which every kind in lengthBoundary refuses,
    // yields a variant holding std::monostate.
    void responseKindsWithoutParser()
    {
        using K = ResponseKind;
        for (K kind : {K::Handshake, K::Ack, K::MapAck, K::Track}) {
            const auto v = parseResponse(kind, QString());
            QVERIFY(v);
            QVERIFY(std::holds_alternative<std::monostate>(*v));
        }
    }

    // The reference is the twelve hex words after "REF," and is matched against known maps by
    // exact text, so the lower-case copy of the UK set is not recognised.
    void mapReference_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("name");
        const QString uk = "1680,FA60,1C98,FDE4,1680,FDE4,1C98,FF10,1680,FF10,1C98,04B0";
        QTest::newRow("UK") << captured("PKVX,RES,REF," + uk) << uk << "UK";
        QTest::newRow("lower case twin") << captured("PKVX,RES,REF," + uk.toLower()) << uk.toLower() << "Unknown Map";
        QTest::newRow("Bahrain") << captured("PKVX,RES,REF,0CE4,1608,0E4C,18D8,0B04,1608,0CE4,18D8,0B04,18D8,0CE4,1B9C")
                                 << "0CE4,1608,0E4C,18D8,0B04,1608,0CE4,18D8,0B04,18D8,0CE4,1B9C"
                                 << "Bahrain";
        // A short answer is cut at its checksum.
        QTest::newRow("short") << captured("PKVX,RES,REF,0000") << "0000"
                               << "Unknown Map";
    }

    void mapReference()
    {
        QFETCH(QString, text);
        QFETCH(QString, reference);
        QFETCH(QString, name);
        // Goes through parseResponse; std::get throws std::bad_variant_access if the variant holds
        // another alternative.
        const auto v = parseResponse(ResponseKind::MapReference, text);
        QVERIFY(v);
        const auto &values = std::get<MapReferenceValues>(*v);
        QCOMPARE(values.reference, reference);
        QCOMPARE(values.identifiedName, name);
    }

    // Each row states which optional parts parseUnsolicited should fill: frequency, trackDeleted
    // or mothership. flag is passed as its second argument.
    void unsolicited_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<int>("freq1"); // -2: no FREQ part, -1: unknown channel
        QTest::addColumn<int>("freq2");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<int>("slot"); // -1: no mothership
        QTest::addColumn<QString>("mmsi");
        QTest::newRow("FREQ") << captured("PKVX,RES,FREQ,2087,2088,A") << false << 112 << 113 << false << -1 << "";
        // An unknown second channel still gives a frequency part, with no index for that channel.
        QTest::newRow("FREQ unknown") << captured("PKVX,RES,FREQ,2087,0000") << true << 112 << -1 << false << -1 << "";
        // Built without captured() and ending after the first channel, this FREQ text produces no
        // frequency part.
        QTest::newRow("FREQ short") << QStringLiteral("PKVX,RES,FREQ,2087") << false << -2 << -2 << false << -1 << "";
        // The same ACK marks the track deleted only when the flag argument is true, as the next
        // row shows.
        QTest::newRow("ACK with flag") << captured("PKVX,RES,ACK") << true << -2 << -2 << true << -1 << "";
        QTest::newRow("ACK without flag") << captured("PKVX,RES,ACK") << false << -2 << -2 << false << -1 << "";
        // NSHID gives a mothership slot from the two-digit field and an MMSI from the nine
        // characters after it.
        QTest::newRow("NSHID 3") << captured("PKVX,RES,NSHID,03,211000000") << true << -2 << -2 << false << 3
                                 << "211000000";
        // Slot 0 and an all-zero MMSI are both kept.
        QTest::newRow("NSHID 0 zeros") << captured("PKVX,RES,NSHID,00,000000000") << false << -2 << -2 << false << 0
                                       << "000000000";
        // A non-numeric MMSI becomes empty, but the slot is still reported.
        QTest::newRow("NSHID 7 not a number")
            << captured("PKVX,RES,NSHID,07,21100A000") << false << -2 << -2 << false << 7 << "";
        // A four-digit MMSI is dropped the same way while slot 5 is kept.
        QTest::newRow("NSHID short MMSI")
            << captured("PKVX,RES,NSHID,05,2110") << false << -2 << -2 << false << 5 << "";
        // Slot 8 gives no mothership at all, while 0, 3, 5 and 7 above do.
        QTest::newRow("NSHID 8 ignored") << captured("PKVX,RES,NSHID,08,211000000") << false << -2 << -2 << false << -1
                                         << "";
        // A semicolon in place of the comma after the slot yields no mothership.
        QTest::newRow("NSHID no comma") << captured("PKVX,RES,NSHID,03;211000000") << false << -2 << -2 << false << -1
                                        << "";
        // An unrelated sentence fills nothing, even with the flag true.
        QTest::newRow("other") << captured("GPRMC,120000.00,A") << true << -2 << -2 << false << -1 << "";
    }

    void unsolicited()
    {
        QFETCH(QString, text);
        QFETCH(bool, flag);
        QFETCH(int, freq1);
        QFETCH(int, freq2);
        QFETCH(bool, deleted);
        QFETCH(int, slot);
        QFETCH(QString, mmsi);
        const UnsolicitedAnswer a = parseUnsolicited(text, flag);
        // Only the -2 marker in freq1 decides whether a frequency part is expected; freq2 is
        // checked only when one is present.
        QCOMPARE(a.frequency.has_value(), freq1 != -2);
        if (a.frequency) {
            QCOMPARE(a.frequency->channel1.position.value_or(-1), freq1);
            QCOMPARE(a.frequency->channel2.position.value_or(-1), freq2);
        }
        QCOMPARE(a.trackDeleted, deleted);
        QCOMPARE(a.mothership.has_value(), slot >= 0);
        if (a.mothership) {
            QCOMPARE(a.mothership->slot, slot);
            QCOMPARE(a.mothership->mmsi, mmsi);
        }
    }
};

// The test class is declared with Q_OBJECT inside this .cpp, so the moc output generated for it is
// included at the end of the file.
KORVEX_TEST_GUILESS_MAIN(tst_field_parsers, TestFieldParsers)
#include "tst_fieldparsers.moc"
