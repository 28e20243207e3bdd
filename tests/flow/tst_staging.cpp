/*
 * Checks that staging the window's values into a device record checks, normalises or refuses them,
 * and that the write commands built from the staged record have the expected bodies. Most tests
 * start from defaultsShown(), change one or a few TFormValues fields, and stage them through
 * stage(), which uses a fixed admin id and date. They then inspect the StageResult: its ok flag,
 * its error text, the record, and the shown values written back to the window. Other tests call
 * the writecmd helpers, WriteSequence::commandFor, zonewidth, programmingDateText or displayRecord
 * directly. Each X_data slot fills QTest rows that slot X then fetches, and X runs once per row.
 */
#include "exchange/WriteCommands.h"
#include "exchange/WriteSequence.h"
#include "config/StagedRecord.h"
#include "config/ZoneWidth.h"
#include "support/TestCase.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Key refusal messages end with this rule sentence after the specific fault, so the expected
// errors below are built by appending advice to it.
const QString kKeyRule = QStringLiteral("A key is eight groups of 0x and four hex digits, separated by commas.");
// Map reference refusals end with this rule sentence in the same way.
const QString kReferenceRule =
    QStringLiteral("A map reference is twelve words of four hex digits, separated by commas.");
// Well-formed key that the key rows change one group at a time, so each row's expected error names
// the changed group's position. For example, replacing 0x2D4B, the third group, gives "group 3".
const QString kStagedKey = QStringLiteral("0x5A3D,0x91E7,0x2D4B,0xC6B1,0x7F25,0x3E9F,0xA84D,0x6C13");
// Well-formed reference that the field tests place in mapReferenceHdd before changing the field
// under test, so rows about other fields are not refused for the reference.
const QString kReference = QStringLiteral("EF20,0708,F448,0960,EF20,0960,F448,0D98,EF20,0D98,F448,1068");

// The field of the window a row of a table names.
QString &fieldOf(TFormValues &v, const QString &field)
{
    // Returns a reference, so one call lets a row both set the field before staging and read the
    // same field from r.shown afterwards. The row name "mapReference" selects mapReferenceHdd.
    if (field == QLatin1String("tamperKey"))
        return v.tamperKey;
    if (field == QLatin1String("stanagKey"))
        return v.stanagKey;
    if (field == QLatin1String("mapReference"))
        return v.mapReferenceHdd;
    if (field == QLatin1String("satNumber"))
        return v.satNumber;
    if (field == QLatin1String("shipsName"))
        return v.shipsName;
    // An unknown name ends the whole run through qFatal instead of returning, so a row naming a
    // new field needs a branch here first.
    qFatal("no field %s", qPrintable(field));
}

// The window as the first showing leaves it: the defaults displayed.
TFormValues defaultsShown()
{
    // Fills an empty window from defaultRecord(), as the first showing does.
    TFormValues v = displayRecord(defaultRecord(), TFormValues{});
    // Row 126 of the defaults table expects this unitId value in the MMSI body, and row 115
    // expects the mmsi value after the zeros of the IMO body.
    v.unitId = QStringLiteral("970210001");
    v.mmsi = QStringLiteral("887210001");
    return v;
}

// The fixed date text and the default admin "ADM1" make the ADM body predictable (row 116). An
// empty TDeviceData stands for a device that reported nothing.
StageResult stage(const TFormValues &v, const QString &admin = QStringLiteral("ADM1"))
{
    return stageRecord(v, TDeviceData{}, admin, QStringLiteral("12.12.26 10:00:00"));
}

} // namespace

// Each slot pair named X_data and X is data-driven: QTest calls X once for every row X_data adds,
// and QFETCH reads that row's columns.
class TestStaging : public QObject
{
    Q_OBJECT

private slots:
    void defaultsStageToTheDefaultBodies_data();
    void defaultsStageToTheDefaultBodies();
    void zoneWidths_data();
    void zoneWidths();
    void widthsTheMapRadiusTakes_data();
    void widthsTheMapRadiusTakes();
    void msg27ForcesTwentyMiles_data();
    void msg27ForcesTwentyMiles();
    void tamperModes_data();
    void tamperModes();
    void idChecks_data();
    void idChecks();
    void failureKeepsWhatWasStagedBefore();
    void emptyListsAreRefusedByName_data();
    void emptyListsAreRefusedByName();
    void textsUpperCasedWithBlanksKept();
    void adminIdDefaultsToUser();
    void programmingDateIsLocaleFree_data();
    void programmingDateIsLocaleFree();
    void referenceToWrite_data();
    void referenceToWrite();
    void reservedCharactersAreRefused_data();
    void reservedCharactersAreRefused();
    void sentenceTextsInTheirForm_data();
    void sentenceTextsInTheirForm();
    void refusedFileValueNamesTheFile_data();
    void refusedFileValueNamesTheFile();
    void supplyCodes_data();
    void supplyCodes();
    void displayDefaults();
};

void TestStaging::defaultsStageToTheDefaultBodies_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("body");
    // Rows are keyed by the step number that WriteSequence::commandFor takes. Row 105 expects the
    // same eight groups as kStagedKey, so the defaults hold that encryption key.
    QTest::newRow("101") << 101 << "PKVX,VEND,X";
    QTest::newRow("102 SSD") << 102 << "AISSD,,,0,0,0,0,0,AI";
    QTest::newRow("103 VSD") << 103 << "AIVSD,90,,,,,,,,";
    QTest::newRow("104 tamper learns") << 104
                                       << "PKVX,SET,TAMPER,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,L,0";
    QTest::newRow("105 secure") << 105 << "PKVX,SET,SECURE,0x5A3D,0x91E7,0x2D4B,0xC6B1,0x7F25,0x3E9F,0xA84D,0x6C13,0,1";
    QTest::newRow("106 prox") << 106 << "PKVX,SET,PROX,0300,0100,0060,1";
    QTest::newRow("107 geof") << 107 << "PKVX,SET,GEOF,0200,1";
    QTest::newRow("108 rr") << 108 << "PKVX,SET,RR,0100,0060";
    QTest::newRow("109 gpstp") << 109 << "PKVX,SET,GPSTP,0,2";
    QTest::newRow("110 freq") << 110 << "PKVX,SET,FREQ,2087,2088,P";
    QTest::newRow("111 device") << 111 << "PKVX,SET,DEVICE,0";
    QTest::newRow("115 imo") << 115 << "PKVX,SET,IMO,000000000,887210001";
    QTest::newRow("116 adm") << 116 << "PKVX,SET,ADM,ADM1,12.12.26 10:00:00";
    QTest::newRow("117 cs") << 117 << "PKVX,SET,CS,1";
    QTest::newRow("118 hfpwr") << 118 << "PKVX,SET,HFPWR,1";
    QTest::newRow("119 dsc") << 119 << "PKVX,SET,DSC,0";
    QTest::newRow("120 btm") << 120 << "PKVX,SET,BTM,0";
    QTest::newRow("121 satsetup") << 121 << "PKVX,SET,SATSETUP,0300,0";
    QTest::newRow("122 satnumber") << 122 << "PKVX,SET,SATNUMBER,";
    QTest::newRow("123 satexpand") << 123 << "PKVX,SET,SATEXPAND,01";
    QTest::newRow("124 msg27") << 124 << "PKVX,SET,MSG27,0";
    QTest::newRow("125 marpin") << 125 << "PKVX,SET,MARPIN,1,002,002,2021,2021";
    QTest::newRow("126 mmsi") << 126 << "PKVX,SET,MMSI,970210001";
    QTest::newRow("127") << 127 << "PKVX,VEND,W";
}

void TestStaging::defaultsStageToTheDefaultBodies()
{
    // The row's step number and the body that step must produce from the staged defaults.
    QFETCH(int, step);
    QFETCH(QString, body);
    const StageResult staged = stage(defaultsShown());
    // If the defaults are refused, every row fails with the staging error printed rather than a
    // bare false.
    QVERIFY2(staged.ok, qPrintable(staged.error));
    WriteInputs in;
    // The admin id and date come from the staged result, so row 116 carries "ADM1" and the date
    // text that stage() passed in.
    in.adminMode = true;
    in.adminId = staged.adminId;
    in.progDate = staged.progDate;
    // The GPSTP body of row 109 depends on this choice; supplyCodes covers the other combinations.
    in.solarPanelChosen = true;
    QCOMPARE(WriteSequence::commandFor(step, staged.record, in), body);
}

void TestStaging::zoneWidths_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("staged");
    QTest::addColumn<QString>("error");
    // Typed miles are truncated to tenths and staged in hundredths. For example, 2.57 becomes 2.5
    // and then 250, 2.39 gives 230, 1.25 gives 120 (the row name gives its written form as 0120),
    // and 99.99 gives 9990. The value 100 fails the upper limit, "2,5" and the empty text are not
    // numbers because a decimal comma is not parsed, and -1 has its own negative message.
    QTest::newRow("2.57 truncated to tenths") << "2.57" << true << 250 << QString();
    QTest::newRow("2.345") << "2.345" << true << 230 << QString();
    QTest::newRow("2.39") << "2.39" << true << 230 << QString();
    QTest::newRow("1.25 written 0120") << "1.25" << true << 120 << QString();
    QTest::newRow("99.99 accepted") << "99.99" << true << 9990 << QString();
    QTest::newRow("100 refused") << "100" << false << 0 << "Coast-Zone must be < 100 nm!";
    QTest::newRow("decimal comma is no number") << "2,5" << false << 0 << "Coast-Zone is not a number !";
    QTest::newRow("empty") << "" << false << 0 << "Coast-Zone is not a number !";
    QTest::newRow("negative refused") << "-1" << false << 0 << "Coast-Zone must not be negative!";
}

void TestStaging::zoneWidths()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(int, staged);
    QFETCH(QString, error);
    TFormValues v = defaultsShown();
    // Only the coast-zone width changes, so every expected error names Coast-Zone.
    v.proxRadius = typed;
    const StageResult r = stage(v);
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.error, error);
    // The staged width is compared only on acceptance; nothing here fixes the record's contents
    // after a refusal.
    if (ok)
        QCOMPARE(r.record.Prox_rad, staged);
}

// The map window's radius boxes take a width when staging keeps it as it
// is meant: within the limits, and not a width above 0 that the truncation
// to tenths makes 0.
void TestStaging::widthsTheMapRadiusTakes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("takes");
    // A width of 0.09 truncates to 0.0 and is staged as 0 although it was typed above 0, so the
    // map window must not take it. A width of 0.1 stays 0.1 and is taken.
    QTest::newRow("0") << "0" << true;
    QTest::newRow("0.00001: staged as 0") << "0.00001" << false;
    QTest::newRow("0.09: staged as 0") << "0.09" << false;
    QTest::newRow("0.1") << "0.1" << true;
    QTest::newRow("2.57") << "2.57" << true;
    QTest::newRow("99.99") << "99.99" << true;
    QTest::newRow("100") << "100" << false;
    QTest::newRow("negative") << "-1" << false;
}

void TestStaging::widthsTheMapRadiusTakes()
{
    QFETCH(QString, typed);
    QFETCH(bool, takes);
    // The map window's check is compared against the same table as staging, and its range text is
    // fixed.
    QCOMPARE(zonewidth::takes(typed.toDouble()), takes);
    QCOMPARE(zonewidth::rangeText(), QStringLiteral("0, or 0.1 to 99.9 nm"));
    TFormValues v = defaultsShown();
    v.proxRadius = typed;
    // Both radii get the same text so that the two conversions can be compared below.
    v.geoRadius = typed;
    const StageResult r = stage(v);
    // True only when staging succeeds and a typed zero is staged as zero and nothing else is. For
    // "0.09" staging succeeds but gives 0 from a non-zero text, so the result is false. For "100"
    // staging fails, so the result is false.
    const bool keptAsMeant = r.ok && (typed.toDouble() == 0.0) == (r.record.Prox_rad == 0);
    QCOMPARE(keptAsMeant, takes);
    if (r.ok)
        QCOMPARE(r.record.Geof_rad, r.record.Prox_rad);
}

void TestStaging::msg27ForcesTwentyMiles_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("staged");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("note");
    // With Msg.27 ticked, a coast-zone width below 20 nm is staged as 2000 and shown as "20", and
    // the result carries a note. A width of 25 stays 2500 with no note.
    QTest::newRow("5 nm forced") << "5" << 2000 << "20" << true;
    QTest::newRow("19.99 forced") << "19.99" << 2000 << "20" << true;
    QTest::newRow("25 nm kept") << "25" << 2500 << "25" << false;
}

void TestStaging::msg27ForcesTwentyMiles()
{
    QFETCH(QString, typed);
    QFETCH(int, staged);
    QFETCH(QString, shown);
    QFETCH(bool, note);
    TFormValues v = defaultsShown();
    // Msg.27 is ticked in every row; only the typed width varies.
    v.msg27 = true;
    v.proxRadius = typed;
    const StageResult r = stage(v);
    QVERIFY(r.ok);
    QCOMPARE(r.record.Prox_rad, staged);
    QCOMPARE(r.shown.proxRadius, shown);
    // The note is empty exactly in the rows that expect none.
    QCOMPARE(r.msg27Note.isEmpty(), !note);
    if (note)
        QCOMPARE(r.msg27Note, QStringLiteral("Coast-Zone is set to 20 nm, because of Msg.27!"));
}

void TestStaging::tamperModes_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("prohibited");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("command");
    const QString zero = allZeroKey();
    const QString key = QStringLiteral("0x1234,0x5678,0x9ABC,0xDEF0,0x1111,0x2222,0x3333,0x4444");
    // In these rows, modes 3, 1 and 0 appear as L, A and 0 in the body's letter field. A
    // prohibited turn-off alone gives mode 1 as if the bracket were ticked, and its final field is
    // 0 instead of 1. The first row's key is whatever allZeroKey() returns.
    QTest::newRow("ticked, zero key: learn") << true << false << zero << 3 << "PKVX,SET,TAMPER," + zero + ",L,1";
    QTest::newRow("ticked, paired key") << true << false << key << 1 << "PKVX,SET,TAMPER," + key + ",A,1";
    QTest::newRow("unticked, any key") << false << false << key << 0 << "PKVX,SET,TAMPER," + key + ",0,1";
    QTest::newRow("prohibited ticks bracket tamper") << false << true << key << 1 << "PKVX,SET,TAMPER," + key + ",A,0";
}

void TestStaging::tamperModes()
{
    QFETCH(bool, ticked);
    QFETCH(bool, prohibited);
    QFETCH(QString, key);
    QFETCH(int, mode);
    QFETCH(QString, command);
    TFormValues v = defaultsShown();
    // The three inputs that decide the tamper mode; the key is written into the body unchanged in
    // every row.
    v.bracketTamper = ticked;
    v.turnOffProhibited = prohibited;
    v.tamperKey = key;
    const StageResult r = stage(v);
    QVERIFY(r.ok);
    QCOMPARE(r.record.Tamper_mode, mode);
    // Every row expects administration enabled, whatever the tamper choice.
    QVERIFY(r.record.AdminEnabled);
    // The window shows the bracket ticked when it was ticked or when turn-off is prohibited.
    QCOMPARE(r.shown.bracketTamper, ticked || prohibited);
    QCOMPARE(writecmd::tamper(r.record), command);
}

void TestStaging::idChecks_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("mmsi");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("unitShown");
    // An accepted unit id is shown padded to nine digits, for example "12345" as "000012345". The
    // rows check the unit id, the MMSI and the group id in that order and expect only the first
    // failing check's error.
    QTest::newRow("five digits padded") << "12345"
                                        << "1"
                                        << "0" << QString() << "000012345";
    // A refused unit id is shown as it was typed, with no padding.
    QTest::newRow("negative is out of range") << "-5"
                                              << "1"
                                              << "0"
                                              << "Unit-ID is not in range [0..999999999] !"
                                              << "-5";
    QTest::newRow("letters") << "12a"
                             << "1"
                             << "0"
                             << "Unit-ID is not a number !"
                             << "12a";
    QTest::newRow("ten digits") << "1000000000"
                                << "1"
                                << "0"
                                << "Unit-ID is not in range [0..999999999] !"
                                << "1000000000";
    // The unit id "1" is valid and shown as "000000001" while the MMSI check fails, so padding
    // happens before the later check.
    QTest::newRow("MMSI second") << "1"
                                 << "x"
                                 << "0"
                                 << "MMSI is not a number !"
                                 << "000000001";
    // "-1" parses as a number, so the group id fails the range check, not the number check.
    QTest::newRow("group third") << "1"
                                 << "2"
                                 << "-1"
                                 << "GroupID is not in range [0..999999999] !"
                                 << "000000001";
}

void TestStaging::idChecks()
{
    QFETCH(QString, unit);
    QFETCH(QString, mmsi);
    QFETCH(QString, group);
    QFETCH(QString, error);
    QFETCH(QString, unitShown);
    TFormValues v = defaultsShown();
    v.unitId = unit;
    v.mmsi = mmsi;
    v.groupId = group;
    // The result's shown values are compared even when staging fails.
    const StageResult r = stage(v);
    QCOMPARE(r.ok, error.isEmpty());
    QCOMPARE(r.error, error);
    QCOMPARE(r.shown.unitId, unitShown);
}

// Values normalised before the failing check reach the window even though the staging as a whole
// is refused.
void TestStaging::failureKeepsWhatWasStagedBefore()
{
    TFormValues v = defaultsShown();
    v.shipsName = QStringLiteral("sea star");
    v.unitId = QStringLiteral("42");
    v.mmsi = QStringLiteral("211000001");
    // The group id is checked after the name, unit id and MMSI, so those three are already
    // upper-cased and padded when it fails.
    v.groupId = QStringLiteral("group");
    const StageResult r = stage(v);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, QStringLiteral("GroupID is not a number !"));
    QCOMPARE(r.shown.shipsName, QStringLiteral("SEA STAR"));
    QCOMPARE(r.shown.unitId, QStringLiteral("000000042"));
    QCOMPARE(r.shown.mmsi, QStringLiteral("211000001"));
}

void TestStaging::emptyListsAreRefusedByName_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("error");
    // Each row empties one list: text lists by clearing their text, index lists by setting the
    // position to -1, meaning nothing is chosen. The error quotes the list's label in the window.
    QTest::newRow("ship type") << "type"
                               << "Please choose an entry in the list \"Type:\" !";
    QTest::newRow("channel 1") << "freq1"
                               << "Please choose an entry in the list \"Channel 1\" !";
    QTest::newRow("channel 2") << "freq2"
                               << "Please choose an entry in the list \"Channel 2\" !";
    QTest::newRow("coastal interval") << "proxTime"
                                      << "Please choose an entry in the list \"Coast-Zone interval\" !";
    QTest::newRow("high-sea interval") << "repTime"
                                       << "Please choose an entry in the list \"High-Sea interval\" !";
    QTest::newRow("MarPin") << "marpin"
                            << "Please choose an entry in the list \"MarPin interval\" !";
    QTest::newRow("satellite") << "sat"
                               << "Please choose an entry in the list \"Satellite interval\" !";
    QTest::newRow("coastal distance") << "proxDist"
                                      << "Please choose an entry in the list \"Coast-Zone distance\" !";
    QTest::newRow("high-sea distance") << "repDist"
                                       << "Please choose an entry in the list \"High-Sea distance\" !";
}

void TestStaging::emptyListsAreRefusedByName()
{
    QFETCH(QString, which);
    QFETCH(QString, error);
    TFormValues v = defaultsShown();
    // Only the named list is emptied; the other lists keep their defaults, so the expected error
    // can only come from this one.
    if (which == QLatin1String("type"))
        v.shipTypeItem.clear();
    else if (which == QLatin1String("freq1"))
        v.freq1.clear();
    else if (which == QLatin1String("freq2"))
        v.freq2.clear();
    else if (which == QLatin1String("proxTime"))
        v.proxTimePos = -1;
    else if (which == QLatin1String("repTime"))
        v.repRateTimePos = -1;
    else if (which == QLatin1String("marpin"))
        v.marPinNmPos = -1;
    else if (which == QLatin1String("sat"))
        v.satPos = -1;
    else if (which == QLatin1String("proxDist"))
        v.proxDistPos = -1;
    else if (which == QLatin1String("repDist"))
        v.repRateDistPos = -1;
    const StageResult r = stage(v);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, error);
}

void TestStaging::textsUpperCasedWithBlanksKept()
{
    TFormValues v = defaultsShown();
    // Leading blanks are part of the expected result: texts are upper-cased but not trimmed, in
    // the record, the window and the sentence bodies alike.
    v.shipsName = QStringLiteral("  blue whale");
    v.callSign = QStringLiteral("dk1ab");
    v.destination = QStringLiteral("north sea");
    const StageResult r = stage(v);
    QVERIFY(r.ok);
    QCOMPARE(r.record.ShipsName, QStringLiteral("  BLUE WHALE"));
    QCOMPARE(r.shown.shipsName, QStringLiteral("  BLUE WHALE"));
    // The SSD body carries the call sign before the name, and both are upper-cased.
    QCOMPARE(writecmd::ssd(r.record), QStringLiteral("AISSD,DK1AB,  BLUE WHALE,0,0,0,0,0,AI"));
    // The destination is upper-cased in the VSD body; 90 is the defaults' value from row 103.
    QCOMPARE(writecmd::vsd(r.record), QStringLiteral("AIVSD,90,,,NORTH SEA,,,,,"));
}

void TestStaging::adminIdDefaultsToUser()
{
    // An empty admin id is staged as "USER"; a non-empty one is passed through unchanged.
    QCOMPARE(stage(defaultsShown(), QString()).adminId, QStringLiteral("USER"));
    QCOMPARE(stage(defaultsShown(), QStringLiteral("ANNA")).adminId, QStringLiteral("ANNA"));
}

// The date sent with the administrator entry has one numeric form in every
// locale, so that its read-back matches wherever the tool runs.
void TestStaging::programmingDateIsLocaleFree_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan);
    QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt);
}

void TestStaging::programmingDateIsLocaleFree()
{
    QFETCH(QLocale, locale);
    // Copies the current default locale so that it can be restored after the change.
    const QLocale before;
    QLocale::setDefault(locale);
    const QDateTime when(QDate(2026, 12, 12), QTime(21, 5, 7));
    const QString text = programmingDateText(when);
    // The default is restored before the comparison, because a failing QCOMPARE returns at once
    // and would leave the changed default for later tests.
    QLocale::setDefault(before);
    // The expected form is day.month.four-digit-year with a 24-hour time padded with zeros, such
    // as "21:05:07".
    QCOMPARE(text, QStringLiteral("12.12.2026 21:05:07"));
}

// The configuration write sends the device's own map reference unless it
// reported none that could be one.
void TestStaging::referenceToWrite_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("keepsDevices");
    // Only a reference of twelve upper-case hex words is kept. The rows use an empty text, all
    // zeros, a truncated text, lower case, or an X as the first character, and each falls back.
    // For example, uk.left(30) keeps six words plus a trailing comma.
    const QString uk = QStringLiteral("1680,FA60,1C98,FDE4,1680,FDE4,1C98,FF10,1680,FF10,1C98,04B0");
    QTest::newRow("another region's") << uk << true;
    QTest::newRow("none reported") << QString() << false;
    QTest::newRow("all zeros") << QStringLiteral("0000,0000,0000,0000,0000,0000,0000,0000,0000,0000,0000,0000")
                               << false;
    QTest::newRow("cut short") << uk.left(30) << false;
    QTest::newRow("lower case") << uk.toLower() << false;
    QTest::newRow("not hex") << QString(uk).replace(0, 1, QLatin1Char('X')) << false;
}

void TestStaging::referenceToWrite()
{
    QFETCH(QString, device);
    QFETCH(bool, keepsDevices);
    const QString africa = QStringLiteral("EF20,0708,F448,0960,EF20,0960,F448,0D98,EF20,0D98,F448,1068");
    // The second argument is what is written when the device's reference is not kept.
    QCOMPARE(writecmd::referenceToWrite(device, africa), keepsDevices ? device : africa);
}

// Texts that would break a sentence are refused, naming the field.
void TestStaging::reservedCharactersAreRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    // Every message names the field's window label and the character, then ends with this shared
    // advice.
    const QString tail = QStringLiteral(", which the device cannot take in a text.\r\nRemove it and save again.");
    QTest::newRow("comma in the name") << "name"
                                       << "SEA,DIVER"
                                       << "Vessel's / Divers's / Buoy's Name contains the character ','" + tail;
    QTest::newRow("star in the call sign") << "callSign"
                                           << "DK*1"
                                           << "Call-Sign contains the character '*'" + tail;
    QTest::newRow("dollar in the area") << "destination"
                                        << "A$B"
                                        << "Area of Activity contains the character '$'" + tail;
    QTest::newRow("backslash in the e-mail") << "email"
                                             << "a\\b@c.d"
                                             << "Satellite E-Mail Address contains the character '\\'" + tail;
    QTest::newRow("tilde in the number") << "number"
                                         << "49~1"
                                         << "Thuraya Satellite Number contains the character '~'" + tail;
    QTest::newRow("caret") << "name"
                           << "A^B"
                           << "Vessel's / Divers's / Buoy's Name contains the character '^'" + tail;
    QTest::newRow("exclamation") << "name"
                                 << "HI!"
                                 << "Vessel's / Divers's / Buoy's Name contains the character '!'" + tail;
    // A tab is reported as a control character rather than by the character itself.
    QTest::newRow("control character") << "destination" << QStringLiteral("A\tB")
                                       << "Area of Activity contains a control character" + tail;
}

void TestStaging::reservedCharactersAreRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    TFormValues v = defaultsShown();
    if (field == QLatin1String("name"))
        v.shipsName = text;
    else if (field == QLatin1String("callSign"))
        v.callSign = text;
    else if (field == QLatin1String("destination"))
        v.destination = text;
    else if (field == QLatin1String("email"))
        v.satEmail = text;
    else
        v.satNumber = text;
    const StageResult r = stage(v);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, error);
    // The same text with the character removed is taken.
    v.shipsName.remove(QRegularExpression(QStringLiteral("[,*$!\\\\^~\\t]")));
    // One pattern covers every character the rows use, including backslash and tab, so cleaning
    // all five fields works whichever field the row set.
    v.callSign.remove(QRegularExpression(QStringLiteral("[,*$!\\\\^~\\t]")));
    v.destination.remove(QRegularExpression(QStringLiteral("[,*$!\\\\^~\\t]")));
    v.satEmail.remove(QRegularExpression(QStringLiteral("[,*$!\\\\^~\\t]")));
    v.satNumber.remove(QRegularExpression(QStringLiteral("[,*$!\\\\^~\\t]")));
    // The second stage() call only builds the failure message, so the error is printed if the
    // cleaned texts are still refused.
    QVERIFY2(stage(v).ok, qPrintable(stage(v).error));
}

// The keys, the map reference and the satellite number reach their
// commands only in the form the device takes; lower-case hex digits are
// written in upper case, in the window too.
void TestStaging::sentenceTextsInTheirForm_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // An empty value marks a row that must be refused.
    QTest::addColumn<QString>("shown"); // empty: refused
    QTest::addColumn<QString>("error");
    // Empty for refused rows and for the map reference row, whose command is not checked.
    QTest::addColumn<QString>("command"); // the command that carries it, when taken
    const QString tamperRefused =
        kKeyRule + QStringLiteral(" Read the device again (\"Read-out Device\"), then save again.");
    const QString secureRefused = kKeyRule + QStringLiteral(" Correct it and save again.");
    const QString refRefused = kReferenceRule + QStringLiteral(" Correct it and save again.");
    // Two groups change case: one to lower-case digits, one to a "0X" prefix with lower-case
    // digits. Both must come back exactly as kStagedKey.
    QString lower = kStagedKey;
    lower.replace(QLatin1String("0x5A3D"), QLatin1String("0x5a3d"))
        .replace(QLatin1String("0xC6B1"), QLatin1String("0Xc6b1"));

    QTest::newRow("bracket key as it should be")
        << "tamperKey" << kStagedKey << kStagedKey << QString() << "PKVX,SET,TAMPER," + kStagedKey + ",A,0";
    QTest::newRow("bracket key in lower case")
        << "tamperKey" << lower << kStagedKey << QString() << "PKVX,SET,TAMPER," + kStagedKey + ",A,0";
    // Normalisation happens before the mode is chosen, so a key that differs from allZeroKey()
    // only in letter case still gives L.
    QTest::newRow("all-zero key in lower case still learns")
        << "tamperKey" << allZeroKey().replace(QLatin1String("0x"), QLatin1String("0X")) << allZeroKey() << QString()
        << "PKVX,SET,TAMPER," + allZeroKey() + ",L,0";
    // A star inside a key group is reported as a malformed group, not as a reserved character. The
    // bracket key advises reading the device again, while the encryption key advises correcting
    // it.
    QTest::newRow("star in the bracket key")
        << "tamperKey" << QString(kStagedKey).replace(QLatin1String("0x5A3D"), QLatin1String("0x5A3D*00")) << QString()
        << "Bracket No.: group 1 is not 0x and four hex digits.\r\n" + tamperRefused << QString();
    QTest::newRow("empty bracket key") << "tamperKey" << QString() << QString()
                                       << "Bracket No.: it is empty.\r\n" + tamperRefused << QString();
    QTest::newRow("encryption key in lower case")
        << "stanagKey" << kStagedKey.toLower() << kStagedKey << QString() << "PKVX,SET,SECURE," + kStagedKey + ",0,1";
    // Taking groups 0 to 6 leaves seven groups. The "one group" row expects the singular word
    // "group".
    QTest::newRow("seven groups") << "stanagKey" << kStagedKey.section(QLatin1Char(','), 0, 6) << QString()
                                  << "AES-128 Key: it has 7 groups instead of 8.\r\n" + secureRefused << QString();
    QTest::newRow("nine groups") << "stanagKey" << kStagedKey + ",0x0001" << QString()
                                 << "AES-128 Key: it has 9 groups instead of 8.\r\n" + secureRefused << QString();
    QTest::newRow("one group") << "stanagKey"
                               << "0x5A3D" << QString()
                               << "AES-128 Key: it has 1 group instead of 8.\r\n" + secureRefused << QString();
    QTest::newRow("five digits") << "stanagKey"
                                 << QString(kStagedKey).replace(QLatin1String("0x2D4B"), QLatin1String("0x2D4B1"))
                                 << QString()
                                 << "AES-128 Key: group 3 is not 0x and four hex digits.\r\n" + secureRefused
                                 << QString();
    QTest::newRow("no 0x") << "stanagKey" << QString(kStagedKey).replace(QLatin1String("0x6C13"), QLatin1String("6C13"))
                           << QString() << "AES-128 Key: group 8 is not 0x and four hex digits.\r\n" + secureRefused
                           << QString();
    // A blank before group 2 is refused, so blanks inside the key are not trimmed.
    QTest::newRow("blank before a group")
        << "stanagKey" << QString(kStagedKey).replace(QLatin1String(",0x91E7"), QLatin1String(", 0x91E7")) << QString()
        << "AES-128 Key: group 2 is not 0x and four hex digits.\r\n" + secureRefused << QString();
    QTest::newRow("no hex digit") << "stanagKey"
                                  << QString(kStagedKey).replace(QLatin1String("0xA84D"), QLatin1String("0xA84G"))
                                  << QString()
                                  << "AES-128 Key: group 7 is not 0x and four hex digits.\r\n" + secureRefused
                                  << QString();
    QTest::newRow("dollar in the key") << "stanagKey"
                                       << QString(kStagedKey).replace(QLatin1String("0x7F25"), QLatin1String("0x7F$5"))
                                       << QString()
                                       << "AES-128 Key: group 5 is not 0x and four hex digits.\r\n" + secureRefused
                                       << QString();
    QTest::newRow("map reference in lower case")
        << "mapReference" << kReference.toLower() << kReference << QString() << QString();
    QTest::newRow("map reference of eleven words")
        << "mapReference" << kReference.section(QLatin1Char(','), 0, 10) << QString()
        << "Map-Reference HDD: it has 11 words instead of 12.\r\n" + refRefused << QString();
    // replace() changes both occurrences of 0960, in words 4 and 6; the error names only word 4,
    // the first bad word.
    QTest::newRow("star in the map reference")
        << "mapReference" << QString(kReference).replace(QLatin1String("0960"), QLatin1String("09*0")) << QString()
        << "Map-Reference HDD: word 4 is not four hex digits.\r\n" + refRefused << QString();
    // Thirty digits are the most a satellite number can take; the next row adds one and is
    // refused.
    QTest::newRow("thirty digits") << "satNumber" << QString(30, QLatin1Char('7')) << QString(30, QLatin1Char('7'))
                                   << QString() << "PKVX,SET,SATNUMBER," + QString(30, QLatin1Char('7'));
    QTest::newRow("thirty-one digits")
        << "satNumber" << QString(31, QLatin1Char('7')) << QString()
        << "Thuraya Satellite Number: it has 31 digits, more than 30.\r\nA satellite number is at most 30 digits. "
           "Correct it and save again."
        << QString();
    QTest::newRow("a letter in the number")
        << "satNumber"
        << "88216A" << QString()
        << "Thuraya Satellite Number: it holds a character that is no digit.\r\nA satellite number is at most 30 "
           "digits. Correct it and save again."
        << QString();
}

void TestStaging::sentenceTextsInTheirForm()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, error);
    QFETCH(QString, command);
    TFormValues v = defaultsShown();
    v.mapReferenceHdd = kReference;
    // The row's field is set after the map reference, so the map reference rows override
    // kReference.
    fieldOf(v, field) = text;
    StageResult r = stage(v);
    QCOMPARE(r.error, error);
    // Refusal is expected exactly in the rows with an empty shown value.
    QCOMPARE(r.ok, !shown.isEmpty());
    if (!r.ok)
        return;
    // Accepted texts reach the window in their normalised form.
    QCOMPARE(fieldOf(r.shown, field), shown);
    if (field == QLatin1String("tamperKey"))
        QCOMPARE(writecmd::tamper(r.record), command);
    else if (field == QLatin1String("stanagKey"))
        QCOMPARE(writecmd::secure(r.record), command);
    else if (field == QLatin1String("satNumber"))
        QCOMPARE(writecmd::satNumber(r.record), command);
}

// A refused value that a settings file put into the window names the file
// and its key; one typed over since is the window's own.
void TestStaging::refusedFileValueNamesTheFile_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("fromFile");
    QTest::addColumn<QString>("typed"); // empty: the file's value stays
    QTest::addColumn<QString>("error");
    // Must equal origin.path set in the slot, because the expected messages quote it.
    const QString file = QStringLiteral("/work/UserSettings/Fleet A.ini");
    const QString badKey = QString(kStagedKey).replace(QLatin1String("0x5A3D"), QLatin1String("0x5A3D*00"));
    // When the window still holds the file's value, the message names the file's key in
    // parentheses and advises correcting the file. The bracket key advises loading the file again
    // or reading the device again instead.
    QTest::newRow("bracket key from the file")
        << "tamperKey" << badKey << QString()
        << "Bracket No. (Tamper_Key in the settings file \"" + file + "\"): group 1 is not 0x and four hex digits.\r\n"
               + kKeyRule
               + " Correct it in the settings file and load the file again, or read the device again (\"Read-out "
                 "Device\").";
    QTest::newRow("encryption key from the file")
        << "stanagKey" << kStagedKey.section(QLatin1Char(','), 0, 6) << QString()
        << "AES-128 Key (EncryptionKey in the settings file \"" + file + "\"): it has 7 groups instead of 8.\r\n"
               + kKeyRule + " Correct it in the window or in the settings file, then save again.";
    // A value typed over the file's value gets the plain message, without the file's name.
    QTest::newRow("encryption key typed over")
        << "stanagKey" << kStagedKey.section(QLatin1Char(','), 0, 6) << kStagedKey.section(QLatin1Char(','), 0, 5)
        << "AES-128 Key: it has 6 groups instead of 8.\r\n" + kKeyRule + " Correct it and save again.";
    QTest::newRow("map reference from the file")
        << "mapReference" << kReference + ",0000" << QString()
        << "Map-Reference HDD (MapReference in the settings file \"" + file + "\"): it has 13 words instead of 12.\r\n"
               + kReferenceRule + " Correct it in the window or in the settings file, then save again.";
    QTest::newRow("ship name from the file")
        << "shipsName"
        << "SEA*STAR" << QString()
        << "Vessel's / Divers's / Buoy's Name (ShipName in the settings file \"" + file
               + "\") contains the character '*', which the device cannot take in a text.\r\nRemove it in the "
                 "window or in the settings file, then save again.";
    // A reserved character typed over the file's value is also reported as the window's own,
    // naming the new character.
    QTest::newRow("ship name typed over")
        << "shipsName"
        << "SEA*STAR"
        << "SEA!STAR"
        << "Vessel's / Divers's / Buoy's Name contains the character '!', which the device cannot take in a "
           "text.\r\nRemove it and save again.";
    QTest::newRow("satellite number from the file")
        << "satNumber"
        << "0049-171" << QString()
        << "Thuraya Satellite Number (Irid_Thu_Hali in the settings file \"" + file
               + "\"): it holds a character that is no digit.\r\nA satellite number is at most 30 digits. Correct it "
                 "in the window or in the settings file, then save again.";
}

void TestStaging::refusedFileValueNamesTheFile()
{
    QFETCH(QString, field);
    QFETCH(QString, fromFile);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    // origin.shown is the window as the file left it. The window under test starts equal to it and
    // differs only when the row types over the field.
    SettingsFileOrigin origin;
    origin.path = QStringLiteral("/work/UserSettings/Fleet A.ini");
    origin.shown = defaultsShown();
    // A valid reference, so rows about other fields are not refused for it.
    origin.shown.mapReferenceHdd = kReference;
    fieldOf(origin.shown, field) = fromFile;
    TFormValues v = origin.shown;
    if (!typed.isEmpty())
        fieldOf(v, field) = typed;
    const StageResult r =
        stageRecord(v, TDeviceData{}, QStringLiteral("ADM1"), QStringLiteral("12.12.26 10:00:00"), &origin);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, error);
}

void TestStaging::supplyCodes_data()
{
    QTest::addColumn<bool>("solar");
    QTest::addColumn<bool>("supplyTicked");
    QTest::addColumn<bool>("gpsTicked");
    QTest::addColumn<QString>("body");
    // The second field is 3, 2, 1 or 0 for solar ticked, solar unticked, charger ticked and
    // charger unticked. The first field is 1 only in the row where the GPS tamper box is ticked.
    QTest::newRow("solar, ticked") << true << true << false << "PKVX,SET,GPSTP,0,3";
    QTest::newRow("solar, unticked") << true << false << true << "PKVX,SET,GPSTP,1,2";
    QTest::newRow("charger, ticked") << false << true << false << "PKVX,SET,GPSTP,0,1";
    QTest::newRow("charger, unticked") << false << false << false << "PKVX,SET,GPSTP,0,0";
}

void TestStaging::supplyCodes()
{
    QFETCH(bool, solar);
    QFETCH(bool, supplyTicked);
    QFETCH(bool, gpsTicked);
    QFETCH(QString, body);
    // Only the three supply inputs are set; the other WriteInputs fields keep their defaults.
    WriteInputs in;
    in.solarPanelChosen = solar;
    in.supplyTamperTicked = supplyTicked;
    in.gpsTamperTicked = gpsTicked;
    QCOMPARE(writecmd::gpsTamper(in), body);
}

void TestStaging::displayDefaults()
{
    // The defaults displayed in an empty window, without the ids that defaultsShown() adds.
    const TFormValues v = displayRecord(defaultRecord(), TFormValues{});
    QCOMPARE(v.shipTypeItem, QStringLiteral("090 = Other type of vessel"));
    QCOMPARE(v.freq1, QStringLiteral("2087"));
    QCOMPARE(v.freq2, QStringLiteral("2088"));
    QCOMPARE(v.asm1, QStringLiteral("2021"));
    // Radii are shown with one decimal even when they are whole miles.
    QCOMPARE(v.proxRadius, QStringLiteral("3.0"));
    QCOMPARE(v.geoRadius, QStringLiteral("2.0"));
    QCOMPARE(v.proxDistPos, 1); // "1" nm
    QCOMPARE(v.proxTimePos, 6); // "60 sec"
    QCOMPARE(v.repRateDistPos, 1);
    QCOMPARE(v.repRateTimePos, 6);
    QCOMPARE(v.satPos, 7);
    // The default record yields a first serial, so the optional value holds it.
    QCOMPARE(v.serial1, std::optional<QString>(QStringLiteral("970210001")));
    // An unknown channel leaves the list as it was.
    TDeviceData odd = defaultRecord();
    odd.Freq1 = QStringLiteral("9999");
    TFormValues before;
    before.freq1 = QStringLiteral("2001");
    // "9999" matches no channel in the list, so the window keeps the "2001" it had before.
    QCOMPARE(displayRecord(odd, before).freq1, QStringLiteral("2001"));
}

// TestStaging is declared in this source file with Q_OBJECT, so the generated meta-object code is
// included below; without it, the slots would not be registered and the program would not link.
KORVEX_TEST_GUILESS_MAIN(tst_staging, TestStaging)
#include "tst_staging.moc"
