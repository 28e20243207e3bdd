/*
 * Checks the handlers that tie main-window controls to each other. These cover channel labels that
 * follow their lists, notes and groups shown by choices, tick boxes cleared by other choices, and
 * the page buttons with the save question they raise. They also cover the Disconnect reset of the
 * display, the connected state and when the port list is scanned again. init builds a fresh
 * MainWindowFixture before each test and cleanup drops it, so no widget state carries from one
 * test to the next. Controls are reached by object name through f->w, while f->saves, f->questions
 * and f->answer let tests count saves, read the questions asked and preset the answer.
 */
#include "support/SessionProbe.h"
#include "MainWindowFixture.h"
#include "support/TestCase.h"

#include "main/ChangeIndicator.h"
#include "main/ConnectionGroup.h"
#include "main/FormValues.h"
#include "support/MainForms.h"
#include "ui/PortComboBox.h"
#include "ui/RadioGroup.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

// The small handlers that couple controls to each other, the page buttons,
// the change question and the Disconnect reset.
class TestMainWindowCouplings : public QObject
{
    Q_OBJECT

private slots:
    // A fresh fixture per test means controls, counters and recorded questions all start from
    // their defaults.
    void init() { f = std::make_unique<MainWindowFixture>(); }
    void cleanup() { f.reset(); }

    void channelLabelFollowsChoice_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("shown");
        // Each row picks a channel by its text and names the frequency its label must then show;
        // the ASM1 row shows four decimals where the others show three.
        QTest::newRow("Freq1 first") << "ComboBox_Freq1"
                                     << "Label_Freq1"
                                     << "1001"
                                     << "156.050 MHz";
        QTest::newRow("Freq2 last of 10xx") << "ComboBox_Freq2"
                                            << "Label_Freq2"
                                            << "1088"
                                            << "157.425 MHz";
        QTest::newRow("ASM1 four decimals") << "ComboBox_ASM1"
                                            << "Label_ASM1"
                                            << "3004"
                                            << "169.4375 MHz";
        QTest::newRow("ASM2 2006") << "ComboBox_ASM2"
                                   << "Label_ASM2"
                                   << "2006"
                                   << "156.300 MHz";
    }

    void channelLabelFollowsChoice()
    {
        QFETCH(QString, list);
        QFETCH(QString, label);
        QFETCH(QString, channel);
        QFETCH(QString, shown);
        auto *combo = f->form->findChild<QComboBox *>(list);
        // findText gives -1 for a channel that is missing from the list, which would clear the
        // choice rather than pick one.
        combo->setCurrentIndex(combo->findText(channel));
        QCOMPARE(f->form->findChild<QLabel *>(label)->text(), shown);
    }

    void speedDependentNote_data()
    {
        QTest::addColumn<int>("highSea");
        QTest::addColumn<int>("coastal");
        QTest::addColumn<bool>("shown");
        // The note appears when either list is at index 0, the f(SOG) entry in the row names.
        // Fixed choices in both lists, or no choice at all (-1), hide it.
        QTest::newRow("f(SOG) on the high sea") << 0 << 6 << true;
        QTest::newRow("f(SOG) in the coastal zone") << 3 << 0 << true;
        QTest::newRow("both f(SOG)") << 0 << 0 << true;
        QTest::newRow("both fixed") << 1 << 10 << false;
        QTest::newRow("none chosen") << -1 << -1 << false;
    }

    void speedDependentNote()
    {
        QFETCH(int, highSea);
        QFETCH(int, coastal);
        QFETCH(bool, shown);
        f->w<QComboBox>("ComboBox_RepR_T")->setCurrentIndex(0);
        f->w<QComboBox>("ComboBox_RepR_T")->setCurrentIndex(highSea);
        f->w<QComboBox>("ComboBox_ProxTime")->setCurrentIndex(coastal);
        // The checks use !isHidden() rather than isVisible(), because the form itself is not shown
        // in these tests.
        QCOMPARE(!f->w<QWidget>("Memo_F_SOG")->isHidden(), shown);
    }

    void aisSartShowsAlertControls()
    {
        auto *ais = f->w<QCheckBox>("CheckBox_AIS_ALT");
        auto *dsc = f->w<QCheckBox>("CheckBox_DSC_Alert");
        // Ticking AIS-SART shows the unit ID, the first serial and the DSC alert box; Button1
        // stays hidden until DSC is ticked as well.
        ais->click();
        for (const char *name :
             {"Label_ID_Unit", "Label_Serial1", "Edit_Serial1", "Edit_ID_Unit", "CheckBox_DSC_Alert"})
            QVERIFY2(!f->w<QWidget>(name)->isHidden(), name);
        QVERIFY(f->w<QWidget>("Button1")->isHidden());
        dsc->click();
        QVERIFY(dsc->isChecked());
        QVERIFY(!f->w<QWidget>("Button1")->isHidden()); // Korvex with DSC alert: mothership button

        // Unticking AIS-SART unticks DSC and hides the mothership button again.
        ais->click();
        // Unticking AIS-SART must clear DSC too, and not only hide its box.
        QVERIFY(!dsc->isChecked());
        QVERIFY(f->w<QWidget>("Button1")->isHidden());
        for (const char *name :
             {"Label_ID_Unit", "Label_Serial1", "Edit_Serial1", "Edit_ID_Unit", "CheckBox_DSC_Alert"})
            QVERIFY2(f->w<QWidget>(name)->isHidden(), name);
    }

    void mothershipButtonKeptForOtherDeviceTypes()
    {
        // The group is shown first so its radio button can be set. With device type 3 the same two
        // ticks leave Button1 hidden, so the button depends on the device type the fixture starts
        // with.
        f->w<QWidget>("GroupBox_DeviceType")->show();
        f->w<QRadioButton>("RadioButton_DT3")->setChecked(true);
        f->w<QCheckBox>("CheckBox_AIS_ALT")->click();
        f->w<QCheckBox>("CheckBox_DSC_Alert")->click();
        QVERIFY(f->w<QWidget>("Button1")->isHidden());
    }

    void otherDeviceTypeUnticksTamperSources()
    {
        const QList<QCheckBox *> sources = {f->w<QCheckBox>("CheckBox_Bracket_Tamper"),
                                            f->w<QCheckBox>("CheckBox_GPS_Tamp_en"),
                                            f->w<QCheckBox>("CheckBox_SupplyTamper")};
        for (QCheckBox *box : sources)
            box->setChecked(true);
        // Device type 4 unticks all three tamper sources and hides their group and the bracket
        // group.
        f->w<QRadioButton>("RadioButton_DT4")->click();
        for (QCheckBox *box : sources)
            QVERIFY(!box->isChecked());
        QVERIFY(f->w<QWidget>("GroupBox_TamperSources")->isHidden());
        QVERIFY(f->w<QWidget>("GroupBox_Bracket")->isHidden());

        // Going back to device type 0 shows the group again but does not restore the ticks.
        f->w<QRadioButton>("RadioButton_DT0")->click();
        QVERIFY(!f->w<QWidget>("GroupBox_TamperSources")->isHidden());
        for (QCheckBox *box : sources)
            QVERIFY(!box->isChecked());
    }

    void supplyTypeRenamesSupplyTamper()
    {
        auto *group = f->w<RadioGroup>("RadioGroup_SupplyType");
        auto *supply = f->w<QCheckBox>("CheckBox_SupplyTamper");
        // Button 0 labels the supply box as a low-battery message and button 1 as a supply tamper,
        // and itemIndex follows the clicked button.
        group->buttons().at(0)->click();
        QCOMPARE(group->itemIndex(), 0);
        QCOMPARE(supply->text(), QStringLiteral("Lo-Bat. Msg."));
        group->buttons().at(1)->click();
        QCOMPARE(group->itemIndex(), 1);
        QCOMPARE(supply->text(), QStringLiteral("Supply Tamp."));
    }

    void bracketTamperShowsBracketGroup()
    {
        auto *box = f->w<QCheckBox>("CheckBox_Bracket_Tamper");
        // The bracket box alone shows and hides both the bracket group and the teach-in button.
        box->click();
        QVERIFY(!f->w<QWidget>("GroupBox_Bracket")->isHidden());
        QVERIFY(!f->w<QWidget>("Button_TeachIn")->isHidden());
        box->click();
        QVERIFY(f->w<QWidget>("GroupBox_Bracket")->isHidden());
        QVERIFY(f->w<QWidget>("Button_TeachIn")->isHidden());
    }

    void pageButtons()
    {
        auto *pages = f->w<QTabWidget>("PageControl");
        // Map setup and map creation each switch to their own page, and their OK returns to the
        // Admin page without saving.
        f->w<QAbstractButton>("BitBtn_MapSetup")->click();
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheet_SetupMap"));
        f->w<QAbstractButton>("BitBtn_Map_OK")->click();
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheet_Admin"));
        QCOMPARE(f->saves, 0);

        f->w<QAbstractButton>("BitBtn_CreateMap")->click();
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheet_Map"));
        // Opening map creation shows its program and verify buttons.
        QVERIFY(!f->w<QWidget>("BitBtn_ProgMap")->isHidden());
        QVERIFY(!f->w<QWidget>("BitBtn_VerifyMap")->isHidden());
        f->w<QAbstractButton>("BitBtn_Create_OK")->click();
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheet_Admin"));

        // "Save" of the Parameters page returns and runs the Administrator save.
        f->w<QAbstractButton>("BitBtn_MapSetup")->click();
        f->w<QAbstractButton>("BitBtn1")->click();
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheet_Admin"));
        QCOMPARE(f->saves, 1);
        // No question is asked, because nothing marked the radius as changed.
        QVERIFY(f->questions.isEmpty());
    }

    void changedRadiusAskedOnce_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("saves");
        // Only Yes saves; No and Cancel both leave the save count at 0.
        QTest::newRow("No") << int(QMessageBox::No) << 0;
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << 0;
        QTest::newRow("Yes") << int(QMessageBox::Yes) << 1;
    }

    void changedRadiusAskedOnce()
    {
        QFETCH(int, answer);
        QFETCH(int, saves);
        f->answer = QMessageBox::StandardButton(answer);
        f->w<QAbstractButton>("BitBtn_MapSetup")->click();
        f->w<QLineEdit>("Edit_GeoRadius")->setText(QStringLiteral("10"));
        // Marking the radius as changed is what makes leaving map setup ask the question, and it
        // is asked exactly once.
        f->form->setRadiusChangedInMap(true);
        f->w<QAbstractButton>("BitBtn_Map_OK")->click();
        QCOMPARE(f->questions.size(), 1);
        QCOMPARE(f->questions.first().caption, QStringLiteral("Save Settings"));
        QCOMPARE(f->questions.first().text,
                 QStringLiteral("Settings of Geofence or Coastal Zone have changed! Do you want to save them now ?"));
        // The flag is cleared whatever the answer, so leaving again would not ask. The typed
        // radius stays in its field even when nothing is saved.
        QVERIFY(!f->form->radiusChangedInMap());
        QCOMPARE(f->saves, saves);
        QCOMPARE(f->w<QLineEdit>("Edit_GeoRadius")->text(), QStringLiteral("10"));
    }

    // The change question informs and offers Cancel as well; a failure the
    // window reports is an error.
    void promptsAsTheBoxesShowThem()
    {
        f->form->setRadiusChangedInMap(true);
        // Calling TabSheet_AdminShow directly raises the same question as returning to the Admin
        // page.
        f->form->TabSheet_AdminShow();
        QCOMPARE(f->questions.size(), 1);
        QCOMPARE(f->questions[0].icon, Prompts::Icon::Information);
        QCOMPARE(f->questions[0].buttons, Prompts::Yes | Prompts::No | Prompts::Cancel);
        QCOMPARE(f->questions[0].defaultButton, Prompts::NoButton);
        // showError and showInformation go through the same prompts object, whose last recorded
        // call gives their caption and icon.
        f->form->showError(QStringLiteral("Select COM-Port first !"));
        QCOMPARE(f->prompts.calls.last().caption, QStringLiteral("Error"));
        QCOMPARE(f->prompts.calls.last().icon, Prompts::Icon::Critical);
        f->form->showInformation(QStringLiteral("Done."));
        QCOMPARE(f->prompts.calls.last().caption, QStringLiteral("Information"));
        QCOMPARE(f->prompts.calls.last().icon, Prompts::Icon::Information);
    }

    void staticPageAsksToo()
    {
        f->w<QTabWidget>("PageControl")->setCurrentIndex(1);
        f->form->setRadiusChangedInMap(true);
        // Moving from index 1 to the Static page at index 0 with the flag set also asks once and
        // clears the flag.
        f->w<QTabWidget>("PageControl")->setCurrentIndex(0);
        QCOMPARE(f->questions.size(), 1);
        QVERIFY(!f->form->radiusChangedInMap());
    }

    void administratorPageDisablesIndicatorsButMarPin()
    {
        // Every indicator is first set to all-true, so only the page switch can be what disables
        // them.
        for (const IndicatorRow &row : indicatorTable())
            f->session->setIndicator(row.id, IndicatorState{true, true, true});
        f->w<QTabWidget>("PageControl")->setCurrentIndex(1);
        for (ChangeIndicator *indicator : f->form->changeIndicators()) {
            // On the Administrator page only SpeedButton_MarPin stays enabled, and every indicator
            // keeps its checked state.
            QCOMPARE(indicator->isEnabled(), indicator->objectName() == QLatin1String("SpeedButton_MarPin"));
            QVERIFY(indicator->isChecked());
        }
    }

    void disconnectResetsDisplay()
    {
        // Every text field, the ship type, one history cell and several widgets are first filled
        // or shown, so the reset has something to clear.
        for (const char *name :
             {"Edit_ShipsName", "Edit_ID_Unit", "Edit_ID_MMSI", "Edit_ID_Group", "Edit_Serial1", "Edit_Serial2",
              "Edit_IMO", "Edit_A", "Edit_B", "Edit_C", "Edit_D", "Edit_CallSign", "Edit_Destination"})
            f->w<QLineEdit>(name)->setText(QStringLiteral("X"));
        f->w<QComboBox>("ComboBox_Type")->setCurrentIndex(3);
        auto *grid = f->w<QTableWidget>("StringGrid_History");
        grid->item(5, 2)->setText(QStringLiteral("value"));
        for (const char *name :
             {"Image_Accu_050", "Label_TrackData", "Label_VerifyMap_OK", "Label_VerifyMap_Fail", "Edit_A"})
            f->w<QWidget>(name)->show();
        for (const IndicatorRow &row : indicatorTable())
            f->session->setIndicator(row.id, IndicatorState{true, row.id != IndicatorId::Type, true});
        // The read-out is marked as read back, a state Disconnect must clear.
        SequencerProbe::placeRead(SessionProbe::readOut(*f->session), 0, true);
        f->w<QWidget>("BitBtn_Save")->setEnabled(true);

        f->form->connection().BitBtn_DisconnectClick();

        for (const char *name :
             {"Edit_ShipsName", "Edit_ID_Unit", "Edit_ID_MMSI", "Edit_ID_Group", "Edit_Serial1", "Edit_Serial2",
              "Edit_IMO", "Edit_A", "Edit_B", "Edit_C", "Edit_D", "Edit_CallSign", "Edit_Destination"})
            QVERIFY2(f->w<QLineEdit>(name)->text().isEmpty(), name);
        // The type list is cleared to no choice (-1), not to its first item.
        QCOMPARE(f->w<QComboBox>("ComboBox_Type")->currentIndex(), -1);
        // History value cells are emptied, while the headings in column 0 and row 0 remain.
        QCOMPARE(grid->item(5, 2)->text(), QString());
        QCOMPARE(grid->item(5, 0)->text(), QStringLiteral("Group-ID"));
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("Programming #1 (actual)"));
        for (const char *name :
             {"Image_Accu_050", "Label_TrackData", "Label_VerifyMap_OK", "Label_VerifyMap_Fail", "Edit_A"})
            QVERIFY2(f->w<QWidget>(name)->isHidden(), name);
        QVERIFY(!SessionProbe::readOut(*f->session).readBack());
        QVERIFY(!f->w<QWidget>("BitBtn_Save")->isEnabled());
        QVERIFY(f->w<QWidget>("BitBtn_Connect")->isEnabled());
        QCOMPARE(f->w<QLabel>("Panel_Connect")->text(), QStringLiteral("Disconnected"));

        // Only these indicators are disabled by the reset; every other indicator must stay
        // enabled.
        const QStringList reset = {"SpeedButton_ShipName",    "SpeedButton_ID",     "SpeedButton_Type",
                                   "SpeedButton_Destination", "SpeedButton_Freq1",  "SpeedButton_Freq2",
                                   "SpeedButton_Tamper",      "SpeedButton_Secure", "SpeedButton_Prox",
                                   "SpeedButton_Geof",        "SpeedButton_Dev",    "SpeedButton_CS",
                                   "SpeedButton_Sat",         "SpeedButton_MarPin"};
        for (ChangeIndicator *indicator : f->form->changeIndicators()) {
            const QString name = indicator->objectName();
            QCOMPARE(indicator->isEnabled(), !reset.contains(name));
            // The up or down state is kept.
            QCOMPARE(indicator->isChecked(), name != QLatin1String("SpeedButton_Type"));
        }
    }

    void connectedEnablesSaveAndLocksRegion()
    {
        // Connect, and the device answers the handshake.
        QVERIFY(f->session->connectPort(QStringLiteral("KORVEX-SIM"), QStringLiteral("/dev/null")));
        // The timer is fired by hand before and after the ACK answer so the handshake completes
        // without waiting.
        f->timer->fireNow();
        f->feed(QStringLiteral("PKVX,RES,ACK*2D\r"));
        f->timer->fireNow();
        QCOMPARE(f->w<QLabel>("Panel_Connect")->text(), QStringLiteral("Connected"));
        QVERIFY(f->w("BitBtn_Save")->isEnabled());
        QVERIFY(f->w("BitBtn_Disconnect")->isEnabled());
        QVERIFY(!f->w("BitBtn_Connect")->isEnabled());
        // While connected the country area is disabled, so the region cannot change. Disconnect
        // enables it again and disables Save.
        QVERIFY(!f->w("Shape_Country")->isEnabled());
        f->form->connection().BitBtn_DisconnectClick();
        QVERIFY(!f->w("BitBtn_Save")->isEnabled());
        QVERIFY(f->w("Shape_Country")->isEnabled());
    }

    // The port list is scanned when the user enters it, not again when its
    // own popup closes: a second scan would clear the port just chosen.
    void portListScannedOncePerVisit_data()
    {
        QTest::addColumn<Qt::FocusReason>("popupReason");
        // These are two reasons a focus change involving the popup can carry; both must count as
        // the same visit.
        QTest::newRow("popup focus") << Qt::PopupFocusReason;
        QTest::newRow("popup as another window") << Qt::ActiveWindowFocusReason;
    }

    void portListScannedOncePerVisit()
    {
        QFETCH(Qt::FocusReason, popupReason);
        auto *ports = f->form->findChild<PortComboBox *>(QStringLiteral("ComboBox_Port"));
        QVERIFY(ports);
        f->form->show();
        QSignalSpy entered(ports, &PortComboBox::entered);
        // Focus events are sent straight to the combo box, so the test does not depend on the
        // window system granting focus.
        const auto focus = [&](QEvent::Type type, Qt::FocusReason reason) {
            QFocusEvent event(type, reason);
            QCoreApplication::sendEvent(ports, &event);
        };

        focus(QEvent::FocusIn, Qt::MouseFocusReason);
        QCOMPARE(entered.size(), 1);
        ports->showPopup();
        QVERIFY(ports->view()->isVisible());
        // Focus leaving for the popup and coming back from it must not emit entered again.
        focus(QEvent::FocusOut, popupReason);
        ports->hidePopup();
        focus(QEvent::FocusIn, popupReason);
        QCOMPARE(entered.size(), 1);

        // Leaving the list and coming back scans again.
        focus(QEvent::FocusOut, Qt::TabFocusReason);
        focus(QEvent::FocusIn, Qt::TabFocusReason);
        // A tab-key round trip counts as a new visit and emits entered a second time.
        QCOMPARE(entered.size(), 2);
    }

private:
    // Built in init and released in cleanup.
    std::unique_ptr<MainWindowFixture> f;
    // Each page reads and sets its own configuration fields: every value
    // written into the pages comes back unchanged, in both states of each
    // choice, so no page forgets a field or reads another's.
    void formValuesRoundTripThroughThePages_data()
    {
        // Two rows check every boolean both ticked and unticked, and every position at two
        // different values.
        QTest::addColumn<bool>("on");
        QTest::newRow("choices on") << true;
        QTest::newRow("choices off") << false;
    }

    void formValuesRoundTripThroughThePages()
    {
        QFETCH(bool, on);
        const MainPageForms ui = pageForms(*f->form);
        TFormValues v;
        v.shipsName = on ? "NORDKAPP" : "VESTERALEN";
        v.destination = on ? "TROMSO" : "BODO";
        v.callSign = on ? "LAAB" : "LCDE";
        v.a = "12";
        v.b = "34";
        v.c = "5";
        v.d = "6";
        // List entries are taken from the lists themselves, so every written value is one of their
        // items.
        v.shipTypeItem = ui.statics.ComboBox_Type->itemText(on ? 3 : 1);
        v.unitId = on ? "1234" : "42";
        v.mmsi = on ? "257000001" : "257000002";
        v.groupId = on ? "9123456" : "9654321";
        v.serial1 = on ? "000123" : "000321";
        v.serial2 = on ? "257000001" : "257000002";
        v.tamperKey = on ? "0x1234" : "0x4321";
        v.deviceType = on ? 0 : 2;
        // The bracket and the tamper sources exist for device type 0 only.
        v.bracketTamper = on;
        v.turnOffProhibited = on;
        v.securityEnabled = on;
        v.m400 = on;
        v.stanagKey = on ? "0xABCD" : "0xDCBA";
        v.proxRadius = on ? "2.5" : "0.5";
        v.proxDistPos = on ? 1 : 2;
        v.proxTimePos = on ? 2 : 3;
        v.geoRadius = on ? "6" : "12";
        v.repRateDistPos = on ? 3 : 0;
        v.repRateTimePos = on ? 4 : 1;
        v.gpsTamper = on;
        v.supplyTamper = on;
        // The solar panel value is set opposite to the other ticks, so in each row it differs from
        // them.
        v.solarPanel = !on;
        v.freq1 = ui.admin.ComboBox_Freq1->itemText(on ? 2 : 5);
        v.freq2 = ui.admin.ComboBox_Freq2->itemText(on ? 7 : 1);
        // The alert needs AIS-SART.
        v.aisSart = on;
        v.dscAlert = on;
        v.carrierSense = on;
        v.hfHighPower = on;
        v.bluetooth = on;
        v.msg27 = on;
        v.marPin = on;
        v.asm1 = ui.admin.ComboBox_ASM1->itemText(on ? 1 : 2);
        v.asm2 = ui.admin.ComboBox_ASM2->itemText(on ? 3 : 0);
        v.marPinMoPos = on ? 1 : 2;
        v.marPinNmPos = on ? 2 : 0;
        v.satPos = on ? 1 : 0;
        v.satEnabled = on;
        v.satEmail = on ? "ops@example.org" : "fleet@example.org";
        v.satNumber = on ? "88216123456" : "88216654321";
        v.mapReferenceDev = on ? "NORWAY 3" : "NORWAY 4";
        v.mapReferenceHdd = on ? "NORWAY 5" : "NORWAY 6";
        const MainPages pages = f->form->pages();
        // Every field is written through the pages and then read back from the same widgets.
        writeFormValues(pages, v);
        const TFormValues read = readFormValues(pages);
        // Comparing single fields first gives a readable failure before the whole struct is
        // compared with ==.
        QCOMPARE(read.shipTypeItem, v.shipTypeItem);
        QCOMPARE(read.freq1, v.freq1);
        QCOMPARE(read.deviceType, v.deviceType);
        QCOMPARE(read.dscAlert, v.dscAlert);
        QCOMPARE(read.repRateTimePos, v.repRateTimePos);
        QVERIFY(read == v);
        // The Static page mirrors the reporting interval of the Parameters page.
        QCOMPARE(ui.statics.ComboBox_RR_PA->currentIndex(), v.repRateTimePos);
    }
};

KORVEX_TEST_MAIN(tst_mainwindow_couplings, TestMainWindowCouplings)
#include "tst_mainwindow_couplings.moc"
