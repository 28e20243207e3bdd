/*
 * Drives service commands of the main window and the mothership window against the simulated
 * device over the serial path. Each test builds its own SimHarness, connects and reads, then
 * clicks widgets. It asserts on three things: the exact bodies sent (sentToDevice, usually after
 * clearLog so only that command's traffic remains), the message boxes the harness recorded, and
 * the widget state. fieldsOf and toList turn the window's slot fields and eight-slot arrays into
 * QStringLists, so each comparison takes one QCOMPARE.
 */
#include "support/SessionProbe.h"
#include "SimHarness.h"
#include "support/TestCase.h"

#include "main/AccessLevelPanel.h"
#include "windows/UnitDSC.h"
#include "ui_UnitDSC.h"

#include <QCheckBox>
#include <QMessageBox>

namespace {

// One yes/no question as the prompt recorder saw it. It is kept so the test can check both how
// many questions were asked and their wording.
struct Question
{
    QString caption;
    QString text;
};

// Reads the text of each of the kSlotCount slot fields, in slot order.
QStringList fieldsOf(const TForm5 &window)
{
    QStringList fields;
    for (int n = 0; n < mothership::kSlotCount; ++n)
        fields << window.slotField(n)->text();
    return fields;
}

// Copies all eight values in order. It is used for both the session's and the device's slot
// arrays.
QStringList toList(const std::array<QString, 8> &values)
{
    return QStringList(values.begin(), values.end());
}

} // namespace

// The service commands of the main window and the mothership window
// against the simulated device over the real serial path.
class TestServiceSim : public QObject
{
    Q_OBJECT

private slots:
    void mothershipsRoundTrip();
    void deviceInfoShowsTheIdentity();
    void factoryResetAsksThenRestoresDefaults();
    void teachInEndsWithTheBracketLabel();
    void lockWritesIdentifiersWithOtmmsi();
    void helpShowsTheFirmwareAsRead();
};

void TestServiceSim::mothershipsRoundTrip()
{
    SimHarness h;
    TForm5 motherships(h.session);
    h.form.setMothershipWindow(&motherships);
    auto &device = h.device.device().motherships();
    // Only slots 0 and 3 are set. Every other slot reads back as "000000000", as the list read
    // shows.
    device[0] = QStringLiteral("211000001");
    device[3] = QStringLiteral("366999001");
    QVERIFY(h.connectAndRead());
    const MainPageForms &ui = pageForms(h.form);
    ui.window.PageControl->setCurrentWidget(ui.adminPage);

    // The button shows with "DSC Alert" (which needs AIS-SART alerting).
    QVERIFY(ui.admin.Button1->isHidden());
    // AIS_ALT is clicked before DSC_Alert, because the button only appears once DSC Alert can be
    // ticked.
    ui.admin.CheckBox_AIS_ALT->click();
    ui.admin.CheckBox_DSC_Alert->click();
    QVERIFY(ui.admin.Button1->isVisible());

    ui.admin.Button1->click();
    QVERIFY(motherships.isVisible());
    QVERIFY(motherships.isModal());
    QCOMPARE(motherships.windowTitle(), QStringLiteral("DSC Ship Programming"));
    QVERIFY(h.waitForEnd());
    const QStringList read = {"211000001", "000000000", "000000000", "366999001",
                              "000000000", "000000000", "000000000", "000000000"};
    QCOMPARE(fieldsOf(motherships), read);
    // The session's slot store and the window fields must agree right after the read.
    QCOMPARE(toList(h.session.motherships()), read); // the one store of the slots

    // Edited: a cleared slot, two new ones; "000000000" as read is left alone.
    motherships.slotField(0)->clear();
    motherships.slotField(1)->setText(QStringLiteral("235000002"));
    motherships.slotField(7)->setText(QStringLiteral("999999998"));
    // Clearing the log makes sentToDevice hold only this save's traffic.
    h.device.device().clearLog();
    motherships.ui->Button1->click();
    QVERIFY(h.waitForEnd());
    QCOMPARE(h.messages, QStringList{QStringLiteral("Information: Programming of ship MMSIs successful")});
    QVERIFY(!motherships.isVisible());
    // The device answers no setting: each goes out once, then the slots
    // written are read back and compared.
    QCOMPARE(h.sentToDevice(),
             QStringList({"PKVX,SET,NSHID,0,000000000", "PKVX,SET,NSHID,1,235000002", "PKVX,SET,NSHID,3,366999001",
                          "PKVX,SET,NSHID,7,999999998", "PKVX,GET,NSHID,0", "PKVX,GET,NSHID,1", "PKVX,GET,NSHID,3",
                          "PKVX,GET,NSHID,7"}));
    const QStringList written = {"000000000", "235000002", "000000000", "366999001",
                                 "000000000", "000000000", "000000000", "999999998"};
    QCOMPARE(toList(h.device.device().motherships()), written);

    // Read again: the window shows what the device now holds.
    for (int n = 0; n < mothership::kSlotCount; ++n)
        motherships.slotField(n)->setText(QStringLiteral("stale"));
    SessionProbe::motherships(h.session).setValues({});
    ui.admin.Button1->click();
    QVERIFY(h.waitForEnd());
    QCOMPARE(fieldsOf(motherships), written);
    // reject closes the modal window before the harness is destroyed.
    motherships.reject();
}

void TestServiceSim::deviceInfoShowsTheIdentity()
{
    SimHarness h;
    QVERIFY(h.connectAndRead());
    pageForms(h.form).window.SystemData1->trigger();
    QVERIFY(QTest::qWaitFor([&] { return !h.messages.isEmpty(); }, 10000));
    // Device info ends with the SET,RESET sentence. The test then waits up to 10 s for the single
    // box that follows.
    QCOMPARE(h.sentToDevice().last(), QStringLiteral("PKVX,SET,RESET"));
    QCOMPARE(h.messages.size(), 1);
    const QString box = h.messages.first();
    QVERIFY2(box.startsWith(QStringLiteral("Device-Information: ")), qPrintable(box));
    // Each listed value must appear in the box, and the identity the session keeps must hold the
    // same number.
    for (const char *value : {"R210", "12", "1.02", "4.07", "210000123"})
        QVERIFY2(box.contains(QLatin1String(value)), value);
    QVERIFY(h.session.deviceIdentity().SNR.contains(QStringLiteral("210000123")));
}

void TestServiceSim::factoryResetAsksThenRestoresDefaults()
{
    SimHarness h;
    SimConfig changed = h.device.device().liveConfig();
    changed.shipName = QStringLiteral("SEA STAR");
    changed.freq1 = QStringLiteral("2086");
    changed.geofRadius = 600;
    // The changed config is programmed into the simulator before connecting, so the read-out shows
    // SEA STAR.
    h.program(changed);
    QVERIFY(h.connectAndRead());
    const MainPageForms &ui = pageForms(h.form);
    QCOMPARE(ui.statics.Edit_ShipsName->text(), QStringLiteral("SEA STAR"));
    h.form.accessLevels().apply(AccessLevel::Service);
    ui.window.PageControl->setCurrentWidget(ui.adminPage);
    QVERIFY(ui.admin.BitBtn_Factory->isVisible());

    QList<Question> asked;
    // answer is captured by reference, so the rule returns whatever it holds when the question
    // comes: No for the first click, Yes for the second.
    QMessageBox::StandardButton answer = QMessageBox::No;
    h.prompts.answerRule = [&](const RecordingPrompts::Call &question) {
        asked.append({question.caption, question.text});
        return static_cast<Prompts::Button>(answer);
    };
    h.device.device().clearLog();
    ui.admin.BitBtn_Factory->click();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text,
             QStringLiteral("Reset the device to its factory configuration? Its settings will be lost."));
    QTest::qWait(200);
    // After 200 ms with No, nothing was sent and the device config is unchanged.
    QVERIFY(h.sentToDevice().isEmpty()); // without a yes nothing is sent
    QCOMPARE(h.device.device().liveConfig().shipName, QStringLiteral("SEA STAR"));

    answer = QMessageBox::Yes;
    ui.admin.BitBtn_Factory->click();
    // With Yes, the test polls until the device's ship name is empty, then expects the single
    // FACTORY sentence and nothing else.
    QVERIFY(QTest::qWaitFor([&] { return h.device.device().liveConfig().shipName.isEmpty(); }, 5000));
    QCOMPARE(h.sentToDevice(), QStringList{QStringLiteral("PKVX,SET,FACTORY")});

    // A fresh read must show the defaults without any box. The frequency becomes 2087 and the
    // geofence radius shows "2.0", replacing the 600 programmed above.
    ui.admin.Button_Get_Admin->click();
    QVERIFY(h.waitForEnd());
    QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
    QCOMPARE(ui.statics.Edit_ShipsName->text(), QString());
    QCOMPARE(ui.admin.ComboBox_Freq1->currentText(), QStringLiteral("2087"));
    QCOMPARE(ui.parameters.Edit_GeoRadius->text(), QStringLiteral("2.0"));
    // The identifiers survive a factory reset.
    QCOMPARE(ui.admin.Edit_Serial2->text().toInt(), changed.mmsi);
}

void TestServiceSim::teachInEndsWithTheBracketLabel()
{
    SimHarness h;
    SimConfig paired = h.device.device().liveConfig();
    paired.tamperMode = QStringLiteral("A");
    paired.tamperKey = QStringLiteral("0x1A2B,0x3C4D,0x5E6F,0x7081,0x92A3,0xB4C5,0xD6E7,0xF809");
    // Tamper mode A with a key is programmed first, so the read-out ticks bracket tamper and shows
    // the Teach-In button while Label70 stays hidden.
    h.program(paired);
    QVERIFY(h.connectAndRead());
    const MainPageForms &ui = pageForms(h.form);
    ui.window.PageControl->setCurrentWidget(ui.adminPage);
    QVERIFY(ui.admin.CheckBox_Bracket_Tamper->isChecked());
    QVERIFY(ui.admin.Button_TeachIn->isVisible());
    QVERIFY(ui.admin.Label70->isHidden());

    h.device.device().clearLog();
    ui.admin.Button_TeachIn->click();
    QVERIFY(h.waitForEnd());
    QCOMPARE(h.messages, QStringList{QStringLiteral("Information: Programming was successful")});
    QVERIFY(ui.admin.Label70->isVisible());
    QCOMPARE(ui.admin.Label70->text(), QStringLiteral("Please insert Korvex into desired Bracket !"));
    const QString zeroKey = QStringLiteral("0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000");
    // The TAMPER sentence sent must carry zeroKey followed by ",L,0". The device's mode and the
    // key field are then checked against it.
    QVERIFY(h.sentToDevice().contains(QStringLiteral("PKVX,SET,TAMPER,") + zeroKey + QStringLiteral(",L,0")));
    QCOMPARE(h.device.device().liveConfig().tamperMode, QStringLiteral("L"));
    QCOMPARE(ui.admin.Edit_TamperKey->text(), zeroKey);
    // The busy cursor and the buttons are back.
    QVERIFY(!h.session.isBusy());
    QVERIFY(ui.admin.Button_TeachIn->isEnabled());

    // With the key already all-zero the key is written again.
    h.device.device().clearLog();
    // A second teach-in runs the same way, with the same TAMPER sentence and the label shown.
    ui.admin.Button_TeachIn->click();
    QVERIFY(h.waitForEnd());
    QVERIFY(h.sentToDevice().contains(QStringLiteral("PKVX,SET,TAMPER,") + zeroKey + QStringLiteral(",L,0")));
    QVERIFY(ui.admin.Label70->isVisible());
}

void TestServiceSim::lockWritesIdentifiersWithOtmmsi()
{
    SimHarness h;
    QVERIFY(h.connectAndRead());
    h.form.accessLevels().apply(AccessLevel::Lock);
    h.device.device().clearLog();
    pageForms(h.form).statics.BitBtn_Save->click();
    QVERIFY(h.waitForEnd());
    const QStringList sent = h.sentToDevice();
    // Under the Lock level, Save sends at least one OTMMSI sentence and no IMO sentence.
    QVERIFY(std::any_of(sent.begin(), sent.end(), [](const QString &s) { return s.startsWith("PKVX,SET,OTMMSI,"); }));
    QVERIFY(std::none_of(sent.begin(), sent.end(), [](const QString &s) { return s.startsWith("PKVX,SET,IMO,"); }));
}

void TestServiceSim::helpShowsTheFirmwareAsRead()
{
    SimHarness h;
    pageForms(h.form).window.MenuItem_Help->trigger();
    QCOMPARE(h.messages.size(), 1);
    // takeFirst removes the box, so after the second trigger the new box is first again.
    QStringList lines = h.messages.takeFirst().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], QStringLiteral("Information: KORVEX (R210/215) Programming Tool (3.72)"));
    // Before any read-out the firmware line is empty after its label. After connecting, it shows
    // the version read from the device.
    QCOMPARE(lines[1], QStringLiteral("Firmware Version: ")); // nothing read yet
    QCOMPARE(lines[4], QStringLiteral("Coastline: NOAA"));

    QVERIFY(h.connectAndRead());
    pageForms(h.form).window.MenuItem_Help->trigger();
    lines = h.messages.takeFirst().split(QStringLiteral("\r\n"));
    QCOMPARE(lines[1], QStringLiteral("Firmware Version: 4.07"));
}

KORVEX_TEST_MAIN(tst_service_sim, TestServiceSim)
#include "tst_service_sim.moc"
