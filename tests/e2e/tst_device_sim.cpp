/*
 * Runs read-outs, writes with their read-back and the history read of the main window against the
 * simulated device. Each test builds a fresh SimHarness, whose SimOptions choose the device's
 * behaviour: a locked identity, no satellite part, silent groups or late answers. Tests that
 * change what the device holds call program before connectAndRead. Tests that check what a write
 * sends call clearLog after the read-out, so only the write's traffic is left. Outcomes come from
 * the widgets, the recorded messages, the device's live configuration and the log of what the
 * device received. The two golden tests compare whole sentence lists with stored files.
 */
#include "SimHarness.h"
#include "support/GoldenFile.h"
#include "support/TestCase.h"

#include "link/NmeaCodec.h"
#include "domain/RegionCatalogue.h"
#include "main/ChangeIndicator.h"
#include "main/HistoryGrid.h"

#include <QRegularExpression>

// The read-out, the write with its read-back, and the history read against
// the simulated device over the real serial path.
class TestDeviceSim : public QObject
{
    Q_OBJECT

private slots:
    void readOutFillsTheWindow();
    void writeIsVerified();
    void lockedIdentityStopsTheWrite();
    void deviceWithoutSatelliteCompletes();
    void silentBatteryEndsTheReadOut();
    void readHistoryFillsThreeColumns();
    void silentAdministratorIsNotConfirmed();
    void anotherRegionsReferenceIsKept();
    void lateSatNumberAckStaysWithItsCommand();
    void goldenReadOut();
    void goldenWriteOfDefaults();

private:
    static QStringList framed(const QStringList &bodies);
    static QStringList normaliseDates(QStringList sentences);
};

QStringList TestDeviceSim::framed(const QStringList &bodies)
{
    QStringList lines;
    for (const QString &body : bodies)
        lines << nmea::framedText(body);
    return lines;
}

// The programming date is the time of the write; its place is kept.
QStringList TestDeviceSim::normaliseDates(QStringList sentences)
{
    // Matches a whole ADM set sentence and captures its first field; the replacement keeps that
    // field and puts placeholders for the rest, the date and the checksum together, since the
    // checksum changes with the date.
    static const QRegularExpression adm(QStringLiteral("^\\$PKVX,SET,ADM,([^,]*),.*$"));
    for (QString &s : sentences)
        s.replace(adm, QStringLiteral("$PKVX,SET,ADM,\\1,<date>*<hh>"));
    return sentences;
}

void TestDeviceSim::readOutFillsTheWindow()
{
    SimOptions options = SimHarness::fastOptions();
    SimHarness h(options);
    SimConfig live = h.device.device().liveConfig();
    live.shipName = QStringLiteral("SEA STAR");
    live.callSign = QStringLiteral("DK2XY");
    live.destination = QStringLiteral("NORTH SEA");
    live.freq1 = QStringLiteral("2086");
    live.geofRadius = 600;
    live.proxRadius = 1250;
    live.groupId = 4711;
    // program sets both the live values and history entry 0, so the read-out shows SEA STAR in the
    // fields and in the history grid.
    h.program(live);
    QVERIFY(h.connectAndRead());
    QCOMPARE(pageForms(h.form).statics.Panel_Connect->text(), QStringLiteral("Connected"));
    QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
    const MainPageForms &ui = pageForms(h.form);
    QCOMPARE(ui.statics.Edit_ShipsName->text(), QStringLiteral("SEA STAR"));
    QCOMPARE(ui.statics.Edit_CallSign->text(), QStringLiteral("DK2XY"));
    QCOMPARE(ui.statics.Edit_Destination->text(), QStringLiteral("NORTH SEA"));
    QCOMPARE(ui.admin.ComboBox_Freq1->currentText(), QStringLiteral("2086"));
    // The radii go in as 600 and 1250 and appear as 6.0 and 12.5, each divided by 100 for display.
    QCOMPARE(ui.parameters.Edit_GeoRadius->text(), QStringLiteral("6.0"));
    QCOMPARE(ui.parameters.Edit_ProxRadius->text(), QStringLiteral("12.5"));
    // groupId is what the IMO field shows; 4711 in, 4711 out.
    QCOMPARE(ui.admin.Edit_IMO->text().toInt(), 4711);
    // The MMSI is not set above, so this value comes from the simulated device's own
    // configuration.
    QCOMPARE(ui.statics.Edit_ID_MMSI->text().toInt(), 887210001);
    QVERIFY(ui.admin.CheckBox_CS_en->isChecked());
    QVERIFY(!ui.admin.Edit_TamperKey->text().isEmpty());
    QVERIFY(!ui.statics.Label_AkkuCap->text().isEmpty());
    QCOMPARE(ui.createMap.Edit_TrackPage->text().size(), 7);
    QVERIFY(!ui.createMap.Edit_MapVer_KRV->text().isEmpty());
    QCOMPARE(ui.createMap.Edit_MapReference_Dev->text(), live.mapReference);
    QVERIFY(ui.admin.GroupBox_MarPin->isHidden() == false);
    // Row 6 of column 1 holds history entry 0's ship name and row 2 its administrator, FACTORY;
    // column 2 stays empty after a plain read-out.
    QCOMPARE(historygrid::value(ui.history.StringGrid_History, 6, 1), QStringLiteral("SEA STAR"));
    QCOMPARE(historygrid::value(ui.history.StringGrid_History, 2, 1), QStringLiteral("FACTORY"));
    QVERIFY(historygrid::value(ui.history.StringGrid_History, 2, 2).isEmpty());
}

void TestDeviceSim::writeIsVerified()
{
    SimHarness h;
    QVERIFY(h.connectAndRead());
    const MainPageForms &ui = pageForms(h.form);
    ui.statics.Edit_ShipsName->setText(QStringLiteral("blue whale"));
    ui.admin.ComboBox_Freq2->setCurrentIndex(ui.admin.ComboBox_Freq2->findText(QStringLiteral("2084")));
    // Clearing the log here leaves only the write's traffic, so the first body sent is the write's
    // opening PKVX,VEND,X.
    h.device.device().clearLog();
    ui.statics.BitBtn_Save->click();
    QVERIFY(h.waitForEnd());
    QCOMPARE(h.messages, QStringList{QStringLiteral("Information: Programming was successful")});
    // The name typed in lower case reaches the device upper-cased.
    QCOMPARE(h.device.device().liveConfig().shipName, QStringLiteral("BLUE WHALE"));
    QCOMPARE(h.device.device().liveConfig().freq2, QStringLiteral("2084"));
    QCOMPARE(ui.statics.Edit_AdminID->text(), QStringLiteral("USER"));
    // After a successful write every change indicator is enabled and unchecked.
    for (const IndicatorRow &row : indicatorTable()) {
        const auto *button = h.form.indicatorWidget(row.id);
        QVERIFY2(button, row.objectName);
        QVERIFY2(button->isEnabled(), row.objectName);
        QVERIFY2(!button->isChecked(), row.objectName);
    }
    const QStringList sent = h.sentToDevice();
    QCOMPARE(sent.first(), QStringLiteral("PKVX,VEND,X"));
    QVERIFY(sent.contains(QStringLiteral("AISSD,,BLUE WHALE,0,0,0,0,0,AI")));
    QVERIFY(sent.contains(QStringLiteral("PKVX,SET,FREQ,2087,2084,P")));
}

void TestDeviceSim::lockedIdentityStopsTheWrite()
{
    SimOptions options = SimHarness::fastOptions();
    options.lockedIdentity = true;
    SimHarness h(options);
    QVERIFY(h.connectAndRead());
    h.device.device().clearLog();
    pageForms(h.form).statics.BitBtn_Save->click();
    QVERIFY(h.waitForEnd());
    QCOMPARE(h.messages, QStringList{QStringLiteral("Error: You cannot change MMSI. Send unit back to your "
                                                    "distributor for programming MMSI!")});
    const QStringList sent = h.sentToDevice();
    // With a locked identity the tool sends the IMO and MMSI set exactly three times, then stops
    // the write there with the MMSI error, so that set is the last body sent.
    QCOMPARE(sent.last(), QStringLiteral("PKVX,SET,IMO,000000000,887210001"));
    QCOMPARE(sent.count(QStringLiteral("PKVX,SET,IMO,000000000,887210001")), 3);
}

void TestDeviceSim::deviceWithoutSatelliteCompletes()
{
    SimOptions options = SimHarness::fastOptions();
    options.satellite = false;
    SimHarness h(options);
    QVERIFY(h.connectAndRead());
    QVERIFY(h.messages.isEmpty());
    QVERIFY(pageForms(h.form).admin.GroupBox_Satellite->isHidden());
    QVERIFY(pageForms(h.form).parameters.GroupBox_Sat_Hali->isHidden());
    QVERIFY(pageForms(h.form).parameters.GroupBox_Thuraya->isHidden());
    // Without a satellite part the SATSETUP query goes out three times, and the read-out still
    // completes with the MMSI query last and the satellite groups hidden.
    QCOMPARE(h.sentToDevice().count(QStringLiteral("PKVX,GET,SATSETUP")), 3);
    QCOMPARE(h.sentToDevice().last(), QStringLiteral("PKVX,GET,MMSI"));
}

void TestDeviceSim::silentBatteryEndsTheReadOut()
{
    SimOptions options = SimHarness::fastOptions();
    options.silent = {QStringLiteral("ACCU")};
    SimHarness h(options);
    QVERIFY(h.connectAndRead());
    QCOMPARE(h.messages, QStringList{QStringLiteral(
                             "Error: No battery response from KORVEX (R210/215).\r\nTry to connect again.")});
    const auto &log = h.device.device().log();
    // Holds the times, in milliseconds from the log's microseconds, at which the device received
    // each battery query.
    QList<qint64> accuAt;
    for (const SimLogEntry &e : log)
        if (e.direction == SimLogEntry::Direction::Received && e.text.startsWith(QLatin1String("$PKVX,GET,ACCU")))
            accuAt << e.timeUs / 1000;
    QCOMPARE(accuAt.size(), 3);
    // Three unanswered battery queries arrive about 1000 ms apart, each gap within 150 ms, before
    // the read-out ends with the battery error.
    QVERIFY(qAbs(accuAt[1] - accuAt[0] - 1000) < 150);
    QVERIFY(qAbs(accuAt[2] - accuAt[1] - 1000) < 150);
    QCOMPARE(h.sentToDevice().last(), QStringLiteral("PKVX,GET,ACCU"));
}

void TestDeviceSim::readHistoryFillsThreeColumns()
{
    SimHarness h;
    QVERIFY(h.connectAndRead());
    pageForms(h.form).history.Button_History->click();
    // Reading the history takes longer than a read-out, hence the 60 s limit.
    QVERIFY(h.waitForEnd(60000));
    QVERIFY(h.messages.isEmpty());
    const QTableWidget *grid = pageForms(h.form).history.StringGrid_History;
    // Row 2 filled in columns 1 to 3 shows three history entries were read.
    for (int column = 1; column <= 3; ++column)
        QVERIFY2(!historygrid::value(grid, 2, column).isEmpty(), qPrintable(QString::number(column)));
    const QStringList sent = h.sentToDevice();
    QVERIFY(sent.contains(QStringLiteral("PKVX,HIST,2")));
    // History entries are asked for in the order 2, then 1, then 0.
    QVERIFY(sent.indexOf(QStringLiteral("PKVX,HIST,2")) < sent.indexOf(QStringLiteral("PKVX,HIST,1")));
    QVERIFY(sent.lastIndexOf(QStringLiteral("PKVX,HIST,1")) < sent.lastIndexOf(QStringLiteral("PKVX,HIST,0")));
}

// A device that neither stores nor reports the administrator entry: the
// write is not a success, and the message names the group.
void TestDeviceSim::silentAdministratorIsNotConfirmed()
{
    SimOptions options = SimHarness::fastOptions();
    options.silent = {QStringLiteral("ADM")};
    SimHarness h(options);
    QVERIFY(h.connectAndRead());
    pageForms(h.form).statics.BitBtn_Save->click();
    QVERIFY(h.waitForEnd());
    // Exactly one message: the failure names the unconfirmed group, and no MMSI error is mixed in.
    QCOMPARE(h.messages.size(), 1);
    const QString verdict = h.messages.first();
    QVERIFY2(verdict.startsWith(QStringLiteral("Error: Programming failed!")), qPrintable(verdict));
    QVERIFY2(verdict.contains(QStringLiteral("The device did not confirm:\r\nAdministrator ID\r\n")),
             qPrintable(verdict));
    QVERIFY(!verdict.contains(QStringLiteral("You cannot change MMSI")));
    // After the failed write the admin button ends disabled.
    QVERIFY(!pageForms(h.form).statics.SpeedButton_Admin->isEnabled());
}

// Writing the configuration never moves the corners the device's map words
// are relative to: the device's own reference goes back unchanged.
void TestDeviceSim::anotherRegionsReferenceIsKept()
{
    SimHarness h;
    SimConfig live = h.device.device().liveConfig();
    const QString uk = QString::fromLatin1(region::of(cyUK).mapReference);
    live.mapReference = uk;
    h.program(live);
    QVERIFY(h.connectAndRead());
    // The device holds the UK reference while the window's region after the read-out is Africa,
    // yet the write still sends the UK reference back unchanged.
    QCOMPARE(h.form.regionChoice().country(), cyAfrica);
    h.device.device().clearLog();
    pageForms(h.form).statics.BitBtn_Save->click();
    QVERIFY(h.waitForEnd());
    QCOMPARE(h.messages, QStringList{QStringLiteral("Information: Programming was successful")});
    QVERIFY(h.sentToDevice().contains(QStringLiteral("PKVX,SET,REF,") + uk));
    QCOMPARE(h.device.device().liveConfig().mapReference, uk);
}

// An acknowledgement 150 ms late is still its own command's: the next
// command goes out only after it.
void TestDeviceSim::lateSatNumberAckStaysWithItsCommand()
{
    SimOptions options = SimHarness::fastOptions();
    // The acknowledgement of SET,SATNUMBER is held back 150 ms.
    options.delayed = {{QStringLiteral("SET,SATNUMBER"), 150}};
    SimHarness h(options);
    QVERIFY(h.connectAndRead());
    h.device.device().clearLog();
    pageForms(h.form).statics.BitBtn_Save->click();
    QVERIFY(h.waitForEnd());
    QCOMPARE(h.messages, QStringList{QStringLiteral("Information: Programming was successful")});
    // Times in microseconds: when the device received SATNUMBER, when it sent the first ACK after
    // that, and when it received SATEXPAND.
    qint64 satNumberAt = -1, ackAt = -1, satExpandAt = -1;
    for (const SimLogEntry &e : h.device.device().log()) {
        if (e.direction == SimLogEntry::Direction::Received && e.text.startsWith(QLatin1String("$PKVX,SET,SATNUMBER")))
            satNumberAt = e.timeUs;
        else if (satNumberAt >= 0 && ackAt < 0 && e.direction == SimLogEntry::Direction::Sent
                 && e.text.startsWith(QLatin1String("$PKVX,RES,ACK")))
            ackAt = e.timeUs;
        else if (e.direction == SimLogEntry::Direction::Received
                 && e.text.startsWith(QLatin1String("$PKVX,SET,SATEXPAND")))
            satExpandAt = e.timeUs;
    }
    QVERIFY(satNumberAt >= 0 && ackAt >= 0 && satExpandAt >= 0);
    // The ACK must come at least 150000 µs after the command, and SATEXPAND only after the ACK.
    QVERIFY2(ackAt - satNumberAt >= 150000, qPrintable(QString::number(ackAt - satNumberAt)));
    QVERIFY2(satExpandAt > ackAt, qPrintable(QStringLiteral("%1 %2").arg(satExpandAt).arg(ackAt)));
    // A single SATNUMBER send shows the late ACK was waited for rather than treated as silence and
    // sent again.
    QCOMPARE(h.sentToDevice().count(QStringLiteral("PKVX,SET,SATNUMBER,")), 1);
}

// What the tool sends for a connect with a full read-out, sentence by
// sentence, checksums included.
void TestDeviceSim::goldenReadOut()
{
    SimHarness h;
    QVERIFY(h.connectAndRead());
    // receivedSentences keeps the leading dollar sign and the checksums that receivedBodies drops,
    // so the golden file fixes them too.
    const QStringList sent = h.device.device().receivedSentences();
    KORVEX_COMPARE_GOLDEN(QStringLiteral("readout.golden"), sent);
}

// What the tool sends to write the factory defaults and read them back.
void TestDeviceSim::goldenWriteOfDefaults()
{
    SimHarness h;
    QVERIFY(h.connectAndRead());
    // The window gets the factory defaults before the log is cleared and Save sends them.
    h.exchanges->showDefaults();
    h.device.device().clearLog();
    pageForms(h.form).statics.BitBtn_Save->click();
    QVERIFY(h.waitForEnd());
    QCOMPARE(h.messages, QStringList{QStringLiteral("Information: Programming was successful")});
    // The ADM sentence carries the time of the write, so it is normalised before the comparison.
    const QStringList sent = normaliseDates(h.device.device().receivedSentences());
    KORVEX_COMPARE_GOLDEN(QStringLiteral("write_defaults.golden"), sent);
}

KORVEX_TEST_MAIN(tst_device_sim, TestDeviceSim)
#include "tst_device_sim.moc"
