/*
 * Checks that answers from the device reach the main window: each answer is fed under the response
 * status its parser awaits, and the test then checks the window's controls, the history grid and
 * the session. The fixed read-out table `kReadOut` is fed in order by `feedAll()`, and every
 * answer in it must leave the session at `rs::Answered`. Other cases feed a single answer to cover
 * special paths. These include an unknown channel, a malformed field, an answer that arrives under
 * the wrong status, and the second parser that runs while no read-out is awaited. A fresh
 * `MainWindowFixture` is built before each test function and each data row.
 */
#include "support/SessionProbe.h"
#include "MainWindowFixture.h"
#include "support/TestCase.h"

#include "device/UnitDeviceData.h"
#include "device/ResponseStatus.h"
#include "main/ChangeIndicator.h"
#include "ui/RadioGroup.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// One answer of a full read-out as the device sends it (the captured text:
// after '$', up to and including the CR) and the status it is awaited under.
struct Answer
{
    // The status the sequencer is told to expect before this text is fed, so each answer reaches
    // the parser meant for it.
    quint8 status;
    // The answer starts after the leading '$' and ends with the carriage return, with a fixed
    // `*00` before the CR.
    const char *text;
};

// The answers are fed in array order. The expected captions below come from these field values,
// for example ACCU 870 of 1000 with 368 giving "87%, 3.68V".
const Answer kReadOut[] = {
    {rs::WaitSSD, "AISSD,ABC@@@@,MY BOAT@@@@@@@@@@@@@,012,034,05,06,0,AI*00\r"},
    {rs::WaitVSD, "AIVSD,037,,,ATLANTIC@@@@@@@@@@@@,,,,,*00\r"},
    {rs::WaitTamper, "PKVX,RES,TAMPER,0x1234,0x5678,0x9ABC,0xDEF0,0x1111,0x2222,0x3333,0x4444,M,0*00\r"},
    {rs::WaitAccu, "PKVX,RES,ACCU,0000000870,0000001000,0000000000,0000000000,368*00\r"},
    {rs::WaitSecure, "PKVX,RES,SECURE,0xAAAA,0xBBBB,0xCCCC,0xDDDD,0xEEEE,0xFFFF,0x0001,0x0002,1,0*00\r"},
    {rs::WaitProx, "PKVX,RES,PROX,0250,0025,0060,1*00\r"},
    {rs::WaitGeof, "PKVX,RES,GEOF,0600,1*00\r"},
    {rs::WaitRR, "PKVX,RES,RR,0010,1800*00\r"},
    {rs::WaitGpsTp, "PKVX,RES,GPSTP,1,3*00\r"},
    {rs::WaitFreq, "PKVX,RES,FREQ,2087,2088,A*00\r"},
    {rs::WaitDevice, "PKVX,RES,DEVICE,2*00\r"},
    {rs::WaitMCS, "PKVX,RES,MCS,1A2B,3C4D,5E6F,7081,92A3,B4C5*00\r"},
    {rs::WaitTPG, "PKVX,RES,TPG,0,00012*00\r"},
    {rs::WaitADM, "PKVX,RES,ADM,ADMIN1,01.02.2026 10:11:12*00\r"},
    {rs::WaitCS, "PKVX,RES,CS,0*00\r"},
    {rs::WaitHFPWR, "PKVX,RES,HFPWR,0*00\r"},
    {rs::WaitDSC, "PKVX,RES,DSC,1*00\r"},
    {rs::WaitBTM, "PKVX,RES,BTM,1*00\r"},
    {rs::WaitSatSetup, "PKVX,RES,SATSETUP,0000,1*00\r"},
    {rs::WaitSatExpand, "PKVX,RES,SATEXPAND,12*00\r"},
    {rs::WaitSatNumber, "PKVX,RES,SATNUMBER,49156012345*00\r"},
    {rs::WaitMsg27, "PKVX,RES,MSG27,1*00\r"},
    {rs::WaitMarPin, "PKVX,RES,MARPIN,1,005,030,2027,2028*00\r"},
    {rs::WaitMMSI, "PKVX,RES,MMSI,123456789,987654321,V1.23,211000001*00\r"},
};

} // namespace

// The answers of a read-out, routed as the serial line delivers them, fill
// the controls and the history column of the entry being read.
class TestMainWindowReadOut : public QObject
{
    Q_OBJECT

private slots:
    // Each test function and each data row starts with a newly built window, so state from one
    // case never carries into the next.
    void init() { f = std::make_unique<MainWindowFixture>(); }
    // Destroys the fixture before the next `init()`, so two windows never share the same working
    // state.
    void cleanup() { f.reset(); }

    // Feeds the whole read-out table, then compares each control, tick, visibility and session
    // field against the values encoded in `kReadOut`.
    void fullReadOutFillsControls()
    {
        // If any answer is not accepted, the loop in `feedAll` records the failure with that
        // answer's text.
        feedAll();
        // No message box may appear during a correct read-out. Any message that does appear is
        // joined with '|' into the failure text.
        QVERIFY2(f->messages.isEmpty(), qPrintable(f->messages.join(QLatin1Char('|'))));

        // The expected captions follow from the answer fields. Distances are read as hundredths,
        // so PROX 0250 becomes "2.5" and GEOF 0600 becomes "6.0". Each id field appears both on
        // the admin page and on the statics page.
        const QList<std::pair<const char *, const char *>> texts = {
            {"Edit_CallSign", "ABC"},
            {"Edit_ShipsName", "MY BOAT"},
            {"Edit_A", "012"},
            {"Edit_B", "034"},
            {"Edit_C", "05"},
            {"Edit_D", "06"},
            {"Edit_Destination", "ATLANTIC"},
            {"Edit_TamperKey", "0x1234,0x5678,0x9ABC,0xDEF0,0x1111,0x2222,0x3333,0x4444"},
            {"Label_AkkuCap", "87%, 3.68V"},
            {"Edit_StanagKey", "0xAAAA,0xBBBB,0xCCCC,0xDDDD,0xEEEE,0xFFFF,0x0001,0x0002"},
            {"Edit_ProxRadius", "2.5"},
            {"Edit_GeoRadius", "6.0"},
            {"Label_Freq1", "161.975 MHz"},
            {"Label_Freq2", "162.025 MHz"},
            {"Edit_MapVer_KRV", "1A2B,3C4D,5E6F,7081,92A3,B4C5"},
            {"Edit_TrackPage", "0,00012"},
            {"Edit_Thuraya_Number", "49156012345"},
            {"Label_ASM1", "161.950 MHz"},
            {"Label_ASM2", "162.000 MHz"},
            {"Edit_Serial1", "123456789"},
            {"Edit_ID_Unit", "123456789"},
            {"Label_MMSI", "OK"},
            {"Edit_IMO", "987654321"},
            {"Edit_ID_Group", "987654321"},
            {"Edit_Serial2", "211000001"},
            {"Edit_ID_MMSI", "211000001"},
            {"CheckBox_SupplyTamper", "Lo-Bat. Msg."},
        };
        // `captionOf` reads whatever text the widget type shows. A mismatch reports the name and
        // the text actually shown.
        for (const auto &[name, text] : texts)
            QVERIFY2(captionOf(f->w(name)) == QString::fromLatin1(text),
                     qPrintable(QStringLiteral("%1: %2").arg(name, captionOf(f->w(name)))));

        // Combo boxes are checked by their visible text. RR 1800 (seconds) appears as "30 min" and
        // PROX 0060 appears as "60 sec".
        const QList<std::pair<const char *, const char *>> choices = {
            {"ComboBox_Type", "037 = Vessel - Pleasure craft"},
            {"ComboBox_ProxDist", "0.25"},
            {"ComboBox_ProxTime", "60 sec"},
            {"ComboBox_RepRate_D", "0.1"},
            {"ComboBox_RepR_T", "30 min"},
            {"ComboBox_RR_PA", "30 min"},
            {"ComboBox_Freq1", "2087"},
            {"ComboBox_Freq2", "2088"},
            {"ComboBox_RepSat_T", "60 min"},
            {"ComboBox_RepT_MarPin_MO", "5 min"},
            {"ComboBox_RepT_MarPin_NM", "30 min"},
            {"ComboBox_ASM1", "2027"},
            {"ComboBox_ASM2", "2028"},
        };
        // The name alone is used as the failure text, because `currentText` may be empty on a
        // mismatch.
        for (const auto &[name, text] : choices)
            QVERIFY2(f->w<QComboBox>(name)->currentText() == QString::fromLatin1(text), name);

        // Check boxes and radio buttons after the read-out. The CS and HFPWR answers carry 0, so
        // their boxes must end up unticked.
        const QList<std::pair<const char *, bool>> ticks = {
            {"CheckBox_Bracket_Tamper", true},
            {"RadioButton_TamperManReset", true},
            {"RadioButton_BracketUsage1", true},
            {"CheckBox_Security_en", true},
            {"RadioButton_KVX", true},
            {"CheckBox_ProxEnable", true},
            {"CheckBox_FenceEnable", true},
            {"CheckBox_GPS_Tamp_en", true},
            {"RadioButton_Supply0", true},
            {"CheckBox_AIS_ALT", true},
            {"RadioButton_DT2", true},
            {"CheckBox_CS_en", false},
            {"CheckBox_HF_HiPwr", false},
            {"CheckBox_DSC_Alert", true},
            {"CheckBox_BTM_en", true},
            {"CheckBox_Sat_Enable", true},
            {"CheckBox_Msg27", true},
            {"CheckBox_MarPin", true},
        };
        // `QAbstractButton` covers both check boxes and radio buttons, so one loop handles both.
        for (const auto &[name, on] : ticks)
            QVERIFY2(f->w<QAbstractButton>(name)->isChecked() == on, name);

        // Visibility after the read-out. With ACCU at 87%, only the 100 picture is shown, and
        // `Label70` stays hidden for tamper mode M.
        const QList<std::pair<const char *, bool>> shown = {
            {"GroupBox_Bracket", true},   {"Button_TeachIn", true},   {"Label70", false},
            {"Image_Accu_100", true},     {"Image_Accu_075", false},  {"Image_Accu_0", false},
            {"CheckBox_DSC_Alert", true}, {"Edit_Serial1", true},     {"GroupBox_MarPin", true},
            {"GroupBox_Sat_Hali", true},  {"GroupBox_Thuraya", true}, {"Memo4", true},
        };
        // `isHidden` reflects the widget's own flag, so the check works even though the window
        // itself is never shown.
        for (const auto &[name, visible] : shown)
            QVERIFY2(f->w(name)->isHidden() == !visible, name);

        // The third MMSI field is kept in the device record rather than in any control.
        QCOMPARE(f->session->deviceRecord().SWver, QStringLiteral("V1.23"));
        // The ADM answer fills an optional admin part of the report. It must be present before its
        // fields are read.
        QVERIFY(f->session->report().admin);
        QCOMPARE(f->session->report().admin->adminId, QStringLiteral("ADMIN1"));
        QCOMPARE(f->session->report().admin->progDate, QStringLiteral("01.02.2026 10:11:12"));
    }

    // Runs the history check for the first and for the last history column.
    void fullReadOutFillsHistoryColumn_data()
    {
        QTest::addColumn<int>("histIndex");
        QTest::newRow("actual entry") << 0;
        QTest::newRow("oldest entry") << 2;
    }

    // A read-out aimed at one history entry must fill rows 1 to 33 of exactly that column and
    // leave the other two columns empty.
    void fullReadOutFillsHistoryColumn()
    {
        QFETCH(int, histIndex);
        // Tells the read-out which history entry it fills before any answer is fed. The third
        // argument is passed as false.
        SequencerProbe::placeRead(SessionProbe::readOut(*f->session), histIndex, false);
        // Feeds the same answers as the control test, so the expected rows below come from
        // `kReadOut`.
        feedAll();
        // One entry per grid row, in order: row 1 is the first entry and row 33 is the last.
        // Distances carry their unit here, unlike the edit fields.
        const QStringList expected = {"01.02.2026 10:11:12",
                                      "ADMIN1",
                                      "123456789",
                                      "211000001",
                                      "987654321",
                                      "MY BOAT",
                                      "ABC",
                                      "ATLANTIC",
                                      "037 = Vessel - Pleasure craft",
                                      "2.5 nm",
                                      "6.0 nm",
                                      "0.1 nm",
                                      "30 min",
                                      "0.25 nm",
                                      "60 sec",
                                      "Solar-Panel",
                                      "enabled",
                                      "enabled",
                                      "enabled",
                                      "no",
                                      "0x1234,0x5678,0x9ABC,0xDEF0,0x1111,0x2222,0x3333,0x4444",
                                      "161.975 MHz",
                                      "162.025 MHz",
                                      "yes",
                                      "V1.23",
                                      "1A2B,3C4D,5E6F,7081,92A3,B4C5",
                                      "disabled",
                                      "enabled",
                                      "enabled",
                                      "5 min",
                                      "30 min",
                                      "161.950 MHz",
                                      "162.000 MHz"};
        // Row 0 and column 0 are not checked. Columns 1 to 3 hold the three history entries.
        const auto *grid = f->w<QTableWidget>("StringGrid_History");
        // History index 0 lands in grid column 1 and index 2 lands in column 3.
        const int column = histIndex + 1;
        // Row r is compared with `expected[r-1]`, so the list must hold exactly 33 items.
        for (int row = 1; row <= 33; ++row) {
            // On failure, the row number and the text actually found are reported.
            QVERIFY2(grid->item(row, column)->text() == expected.at(row - 1),
                     qPrintable(QStringLiteral("row %1: %2").arg(row).arg(grid->item(row, column)->text())));
            // The other history columns must stay empty, which shows the read-out writes to
            // exactly one column.
            for (int other = 1; other <= 3; ++other)
                if (other != column)
                    QVERIFY(grid->item(row, other)->text().isEmpty());
        }
    }

    // A tamper answer with mode L and all-zero keys, followed by a GPSTP answer, switches the
    // window to pairing with a new bracket on board supply. Mode 0 afterwards turns the bracket
    // off again.
    void pairWithNewBracketAndBoardSupply()
    {
        // All eight keys are zero, the mode letter is L and the last digit is 1.
        feed(rs::WaitTamper, "PKVX,RES,TAMPER,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,L,1*00\r");
        // With these two answers, row 16 reads "Board-Supply" and the supply box changes its
        // caption.
        feed(rs::WaitGpsTp, "PKVX,RES,GPSTP,0,1*00\r");
        // `Label70` is shown only in the pairing case. In the full read-out with mode M it stays
        // hidden.
        QVERIFY(!f->w("Label70")->isHidden());
        QVERIFY(f->w<QRadioButton>("RadioButton_BracketUsage0")->isChecked());
        const auto *grid = f->w<QTableWidget>("StringGrid_History");
        // Row 21 normally holds the key list. In pairing mode it holds this phrase instead.
        QCOMPARE(grid->item(21, 1)->text(), QStringLiteral("pair with new bracket"));
        QCOMPARE(grid->item(20, 1)->text(), QStringLiteral("yes"));
        QCOMPARE(grid->item(16, 1)->text(), QStringLiteral("Board-Supply"));
        QVERIFY(f->w<QCheckBox>("CheckBox_SupplyTamper")->isChecked());
        QCOMPARE(f->w<QCheckBox>("CheckBox_SupplyTamper")->text(), QStringLiteral("Supply Tamp."));

        // Mode 0 with the same keys must undo the bracket settings from the L answer above.
        feed(rs::WaitTamper, "PKVX,RES,TAMPER,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0,1*00\r");
        // The bracket group and `Label70` are hidden again, and history row 17 now says
        // "disabled".
        QVERIFY(!f->w<QCheckBox>("CheckBox_Bracket_Tamper")->isChecked());
        QVERIFY(f->w("GroupBox_Bracket")->isHidden());
        QVERIFY(f->w("Label70")->isHidden());
        QCOMPARE(grid->item(17, 1)->text(), QStringLiteral("disabled"));
    }

    // The user ticks both alert boxes, then a FREQ answer without the trailing A arrives. Both
    // boxes are cleared, the DSC box and `Button1` are hidden, and history row 24 reads "no".
    void frequencyWithoutAisSartHidesAlertControls()
    {
        // `click()` toggles the box, so this relies on the fixture starting with it unticked.
        f->w<QAbstractButton>("CheckBox_AIS_ALT")->click();
        f->w<QAbstractButton>("CheckBox_DSC_Alert")->click();
        // Only two channel fields are sent here. The full read-out sends a third field, A.
        feed(rs::WaitFreq, "PKVX,RES,FREQ,2001,2002*00\r");
        QVERIFY(!f->w<QCheckBox>("CheckBox_AIS_ALT")->isChecked());
        QVERIFY(!f->w<QCheckBox>("CheckBox_DSC_Alert")->isChecked());
        QVERIFY(f->w("CheckBox_DSC_Alert")->isHidden());
        QVERIFY(f->w("Button1")->isHidden());
        // Channel 2001 is expected to show as 160.650 MHz.
        QCOMPARE(f->w<QLabel>("Label_Freq1")->text(), QStringLiteral("160.650 MHz"));
        QCOMPARE(f->w<QTableWidget>("StringGrid_History")->item(24, 1)->text(), QStringLiteral("no"));
    }

    // A channel the list does not hold is shown as no choice with an empty
    // label instead of a frequency read from outside the table.
    void unknownChannelShowsNoChoice()
    {
        // The first channel is outside the list and the second is a listed one.
        feed(rs::WaitFreq, "PKVX,RES,FREQ,9999,2088*00\r");
        // Index -1 means the combo has no current choice.
        QCOMPARE(f->w<QComboBox>("ComboBox_Freq1")->currentIndex(), -1);
        QCOMPARE(f->w<QLabel>("Label_Freq1")->text(), QString());
        // The second field is still applied, so an unknown first channel does not stop the rest of
        // the answer.
        QCOMPARE(f->w<QComboBox>("ComboBox_Freq2")->currentText(), QStringLiteral("2088"));
        // The answer is still accepted even though one channel was unknown.
        QCOMPARE(f->session->responseStatus(), quint8(rs::Answered));
    }

    // A PROX answer with only the radius and the enable flag sets the radius and leaves the time
    // choice as it was.
    void shortProxSetsRadiusOnly()
    {
        // Preselects a time so the test can see that the short answer leaves it alone.
        f->w<QComboBox>("ComboBox_ProxTime")->setCurrentIndex(3);
        feed(rs::WaitProx, "PKVX,RES,PROX,0300,1*00\r"); // exactly 24 characters
        // 0300 is read as hundredths and shown as "3.0".
        QCOMPARE(f->w<QLineEdit>("Edit_ProxRadius")->text(), QStringLiteral("3.0"));
        QCOMPARE(f->w<QComboBox>("ComboBox_ProxTime")->currentIndex(), 3);
    }

    // A DEVICE answer carrying digit 9 is accepted but leaves the device-type radio buttons as
    // they were.
    void unknownDeviceTypeDigitChangesNothing()
    {
        // Preselects a type so the test can tell that no button was changed.
        f->w<QRadioButton>("RadioButton_DT4")->setChecked(true);
        feed(rs::WaitDevice, "PKVX,RES,DEVICE,9*00\r");
        QVERIFY(f->w<QRadioButton>("RadioButton_DT4")->isChecked());
        // The answer still counts as answered, so the read-out continues past it.
        QCOMPARE(f->session->responseStatus(), quint8(rs::Answered));
    }

    // Each row gives the first ACCU field, the one battery picture that should be shown and the
    // expected label. The second field stays at 1000 and the last at 368.
    void batteryPictures_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("text");
        // 740 of 1000 gives 74%, shown by the 075 picture. 40 gives 4% with the 0 picture, and 25%
        // falls on the 050 picture.
        QTest::newRow("74 %") << "0000000740"
                              << "Image_Accu_075"
                              << "74%, 3.68V";
        QTest::newRow("4 %") << "0000000040"
                             << "Image_Accu_0"
                             << "4%, 3.68V";
        QTest::newRow("25 %") << "0000000250"
                              << "Image_Accu_050"
                              << "25%, 3.68V";
    }

    // Feeds one ACCU answer per data row and checks the label and the five battery pictures.
    void batteryPictures()
    {
        QFETCH(QString, first);
        QFETCH(QString, picture);
        QFETCH(QString, text);
        // Only the first field changes between rows. The voltage stays at 368, which is why every
        // label ends in "3.68V".
        feed(rs::WaitAccu, QStringLiteral("PKVX,RES,ACCU,%1,0000001000,0000000000,0000000000,368*00\r").arg(first));
        QCOMPARE(f->w<QLabel>("Label_AkkuCap")->text(), text);
        // Exactly one of the five pictures may be visible, and it must be the one named in the
        // data row.
        for (const char *name :
             {"Image_Accu_0", "Image_Accu_025", "Image_Accu_050", "Image_Accu_075", "Image_Accu_100"})
            QCOMPARE(f->w(name)->isHidden(), picture != QLatin1String(name));
    }

    // A field that does not convert shows the conversion message; the answer
    // is not reported and what the controls showed stays.
    void malformedAnswerIsNotReported_data()
    {
        // `status` is the awaited status. `control` is the widget whose caption must not change.
        // `message` tells whether an error message is expected.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("message");
        // An X inside the digit field cannot be converted, so an error message is expected.
        QTest::newRow("letters in the radius") << int(rs::WaitGeof) << "PKVX,RES,GEOF,06X0,1*00\r"
                                               << "Edit_GeoRadius" << true;
        QTest::newRow("letters in the coast radius") << int(rs::WaitProx) << "PKVX,RES,PROX,0a50,0025,0060,1*00\r"
                                                     << "Edit_ProxRadius" << true;
        // A capacity of 0 as the divisor field must be refused with a message rather than
        // producing a percentage.
        QTest::newRow("battery capacity 0")
            << int(rs::WaitAccu) << "PKVX,RES,ACCU,0000000870,0000000000,0000000000,0000000000,368*00\r"
            << "Label_AkkuCap" << true;
        // The text is cut before the fields and the checksum. This answer is dropped without any
        // message.
        QTest::newRow("too short: no message") << int(rs::WaitGeof) << "PKVX,RES,GEOF,06"
                                               << "Edit_GeoRadius" << false;
    }

    // A rejected answer leaves the awaited status in place, shows at most one "Error: " message
    // and keeps the control's caption.
    void malformedAnswerIsNotReported()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(QString, control);
        QFETCH(bool, message);
        // Records the caption before feeding, because the control's default value depends on the
        // fixture.
        const QString before = captionOf(f->form->findChild<QWidget *>(control));
        feed(quint8(status), text);
        // The status is not moved to Answered, so the sequencer still waits for a valid answer.
        QCOMPARE(f->session->responseStatus(), quint8(status));
        // With `message` false, no message at all may appear.
        QCOMPARE(f->messages.size(), message ? 1 : 0);
        if (message)
            QVERIFY(f->messages.first().startsWith(QStringLiteral("Error: ")));
        // The rejected answer must not have changed the control.
        QCOMPARE(captionOf(f->form->findChild<QWidget *>(control)), before);
    }

    // A GEOF answer that arrives while PROX is awaited is neither parsed nor counted as the
    // awaited answer.
    void answerUnderOtherStatusIsIgnored()
    {
        feed(rs::WaitProx, "PKVX,RES,GEOF,0900,1*00\r");
        // The radius keeps the window's starting text "6", not the "9.0" the answer would have
        // given.
        QCOMPARE(f->w<QLineEdit>("Edit_GeoRadius")->text(), QStringLiteral("6"));
        // The status still awaits PROX, so the real answer can still be taken.
        QCOMPARE(f->session->responseStatus(), quint8(rs::WaitProx));
    }

    // The FREQ answer is fed under statuses that await no read-out answer: idle, finished and map
    // editor.
    void secondParserTakesFrequencyReport_data()
    {
        QTest::addColumn<int>("status");
        // Each status is passed as an int and cast back to `quint8` when fed.
        QTest::newRow("idle") << int(rs::Start);
        QTest::newRow("finished") << int(rs::Finished);
        QTest::newRow("map editor") << int(rs::OpenMapEditor);
    }

    // Under these statuses a second parser applies the FREQ channels, re-enables the two change
    // indicators and clears them. It writes no history and ignores the A field.
    void secondParserTakesFrequencyReport()
    {
        QFETCH(int, status);
        // Sets a verdict on one indicator first, so the test can check that the answer clears it.
        f->w<ChangeIndicator>("SpeedButton_Freq1")->showVerdict(true);
        // The answer carries the trailing A, but the second parser does not tick the AIS alert
        // box.
        feed(quint8(status), "PKVX,RES,FREQ,2001,2002,A*00\r");
        QCOMPARE(f->w<QComboBox>("ComboBox_Freq1")->currentText(), QStringLiteral("2001"));
        QCOMPARE(f->w<QComboBox>("ComboBox_Freq2")->currentText(), QStringLiteral("2002"));
        // Channel 2002 is expected to show as 160.700 MHz.
        QCOMPARE(f->w<QLabel>("Label_Freq2")->text(), QStringLiteral("160.700 MHz"));
        // Both indicators must end up enabled and unchecked, whichever one had a verdict before.
        for (const char *name : {"SpeedButton_Freq1", "SpeedButton_Freq2"}) {
            QVERIFY(f->w(name)->isEnabled());
            QVERIFY(!f->w<ChangeIndicator>(name)->isChecked());
        }
        // Without history rows and without the AIS-SART letter.
        QVERIFY(f->w<QTableWidget>("StringGrid_History")->item(22, 1)->text().isEmpty());
        // The full read-out ticks this box for the same A field, which shows that this path is a
        // different parser.
        QVERIFY(!f->w<QCheckBox>("CheckBox_AIS_ALT")->isChecked());
        // The second parser leaves the session status as it was.
        QCOMPARE(f->session->responseStatus(), quint8(status));
    }

    // Under `rs::Finished`, an ACK ends a pending track delete, and an NSHID answer stores a
    // mothership id under its index.
    void secondParserTrackDeleteAndMothership()
    {
        // Sets the session's track-delete flag through the probe, as if a delete had been sent.
        SessionProbe::trackDeleteFlag(*f->session) = true;
        // The ACK clears the flag and shows `Label_TrackData`.
        feed(rs::Finished, "PKVX,RES,ACK*00\r");
        QVERIFY(!SessionProbe::trackDeleteFlag(*f->session));
        QVERIFY(!f->w("Label_TrackData")->isHidden());
        // The field 03 is the slot and the nine digits are the id stored there.
        feed(rs::Finished, "PKVX,RES,NSHID,03,211222333*00\r");
        QCOMPARE(f->session->motherships()[3], QStringLiteral("211222333"));
    }

    // During a map verify, MCS checksums are compared with the stored ones regardless of letter
    // case. The memo shows them in upper case and a 100 ms timer follows.
    void mapChecksumsDuringVerify()
    {
        // The probe turns verify mode on so the MCS answer is compared rather than just shown.
        SessionProbe::mapVerifyActive(*f->session) = true;
        // The stored checksums equal the answer's values. Only the first one is sent in lower
        // case.
        SessionProbe::record(*f->session).Map_CheckSum_HDD = {0x1A2B, 0x3C4D, 0x5E6F, 0x7081, 0x92A3, 0xB4C5};
        // The first checksum, "1a2b", matches the stored 0x1A2B, so the values are compared as
        // numbers.
        feed(rs::WaitMCS, "PKVX,RES,MCS,1a2b,3C4D,5E6F,7081,92A3,B4C5*00\r");
        // The verify result is true because all six checksums match.
        QVERIFY(SessionProbe::mapVerifyResult(*f->session));
        // The memo shows one checksum per line, in upper case.
        QCOMPARE(f->w<QPlainTextEdit>("Memo_ChkSum_KRV")->toPlainText().split(QLatin1Char('\n')),
                 (QStringList{"1A2B", "3C4D", "5E6F", "7081", "92A3", "B4C5"}));
        // The fixture's timer records the last interval the window started.
        QCOMPARE(f->timer->lastInterval, 100);
        QCOMPARE(f->session->responseStatus(), quint8(rs::Answered));
    }

private:
    // Feeds one answer as the serial line would. The expected status must be set first, because
    // parsers act only on the status the sequencer awaits.
    void feed(quint8 status, const QString &text)
    {
        // Sets the response status the next answer is parsed under.
        SessionProbe::sequencer(*f->session).expect(status);
        // The fixture delivers the text through the window's receive path.
        f->feed(text);
    }

    // Feeds every `kReadOut` answer in order, each under its own awaited status.
    void feedAll()
    {
        // Each answer needs its own status because the sequencer expects one at a time.
        for (const Answer &answer : kReadOut) {
            feed(answer.status, QString::fromLatin1(answer.text));
            // The answer text serves as the failure message, so the rejected answer can be
            // identified.
            QVERIFY2(f->session->responseStatus() == rs::Answered, answer.text);
        }
    }

    // Created in `init()` and released in `cleanup()`. It holds the window, the session, the
    // collected messages and the timer.
    std::unique_ptr<MainWindowFixture> f;
};

KORVEX_TEST_MAIN(tst_mainwindow_readout, TestMainWindowReadOut)
#include "tst_mainwindow_readout.moc"
