#include "SimHarness.h"
#include "support/TestCase.h"

#include "support/TestFiles.h"

#include "main/UserSettingsPanel.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

// Writes that must not reach the device, through the main window, the
// serial port and the simulated device on a pseudo-terminal: settings file
// values that no sentence may carry, and an older programming left in the
// window by a history read that gave up.
class TestWriteRefusalsSim : public QObject
{
    Q_OBJECT

private slots:
    void badSettingsFileValueSendsNothing_data();
    void badSettingsFileValueSendsNothing();
    void lowerCaseKeyFromAFileIsWrittenInUpperCase();
    void abortedHistoryReadRefusesTheWrite_data();
    void abortedHistoryReadRefusesTheWrite();
};

namespace {

const QString kKey = QStringLiteral("0x5A3D,0x91E7,0x2D4B,0xC6B1,0x7F25,0x3E9F,0xA84D,0x6C13");

// The main window on the simulated device, in a working folder of its own
// that holds one settings file saved from the window as a read-out left it.
struct SettingsOnDevice
{
    SettingsOnDevice() : working(dir.path()) { h = std::make_unique<SimHarness>(); }

    // Saves the window as "Fleet", then replaces the line `key=...` of the
    // file with `line`, and loads the file.
    bool saveEditAndLoad(const QString &key, const QString &line)
    {
        const MainPageForms &ui = pageForms(h->form);
        ui.admin.ComboBox_UserSettings->setEditText(QStringLiteral("Fleet"));
        ui.admin.Button_SettingSave->click();
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QString text = QString::fromLatin1(file.readAll());
        file.close();
        const QRegularExpression keyLine(QStringLiteral("(?m)^") + QRegularExpression::escape(key)
                                         + QStringLiteral("=[^\r\n]*"));
        if (!text.contains(keyLine))
            return false;
        text.replace(keyLine, line);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(text.toLatin1());
        file.close();
        ui.admin.ComboBox_UserSettings->setCurrentIndex(
            ui.admin.ComboBox_UserSettings->findText(QStringLiteral("Fleet")));
        ui.admin.Button_SettingLoad->click();
        return true;
    }

    QString path() const { return QDir(dir.path()).filePath(QStringLiteral("UserSettings/Fleet.ini")); }

    QTemporaryDir dir;
    WorkingFolder working;
    std::unique_ptr<SimHarness> h;
};

} // namespace

void TestWriteRefusalsSim::badSettingsFileValueSendsNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error"); // %1: the file
    const QString keyRule = QStringLiteral("A key is eight groups of 0x and four hex digits, separated by commas.");
    QTest::newRow("star in the bracket key")
        << "Tamper_Key"
        << "Tamper_Key=" + QString(kKey).replace(QLatin1String("0x5A3D"), QLatin1String("0x5A3D*00"))
        << "Bracket No. (Tamper_Key in the settings file \"%1\"): group 1 is not 0x and four hex digits.\r\n" + keyRule
               + " Correct it in the settings file and load the file again, or read the device again (\"Read-out "
                 "Device\").";
    QTest::newRow("encryption key of seven groups")
        << "EncryptionKey"
        << "EncryptionKey=" + kKey.section(QLatin1Char(','), 0, 6)
        << "AES-128 Key (EncryptionKey in the settings file \"%1\"): it has 7 groups instead of 8.\r\n" + keyRule
               + " Correct it in the window or in the settings file, then save again.";
    QTest::newRow("map reference of eleven words")
        << "MapReference"
        << "MapReference=EF20,0708,F448,0960,EF20,0960,F448,0D98,EF20,0D98,F448"
        << "Map-Reference HDD (MapReference in the settings file \"%1\"): it has 11 words instead of 12.\r\nA map "
           "reference is twelve words of four hex digits, separated by commas. Correct it in the window or in the "
           "settings file, then save again.";
    QTest::newRow("dollar in the ship name")
        << "ShipName"
        << "ShipName=SEA$STAR"
        << "Vessel's / Divers's / Buoy's Name (ShipName in the settings file \"%1\") contains the character '$', "
           "which the device cannot take in a text.\r\nRemove it in the window or in the settings file, then save "
           "again.";
}

void TestWriteRefusalsSim::badSettingsFileValueSendsNothing()
{
    QFETCH(QString, key);
    QFETCH(QString, line);
    QFETCH(QString, error);
    SettingsOnDevice s;
    SimHarness &h = *s.h;
    QVERIFY(h.connectAndRead());
    QVERIFY(s.saveEditAndLoad(key, line));
    QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
    h.device.device().clearLog();

    for (QPushButton *save : {pageForms(h.form).statics.BitBtn_Save, pageForms(h.form).admin.Button_Save_Admin}) {
        h.messages.clear();
        save->click();
        QTest::qWait(300);
        QCOMPARE(h.messages, QStringList{QStringLiteral("Error: ") + error.arg(QDir::toNativeSeparators(s.path()))});
        QVERIFY(!h.session.isBusy());
        QCOMPARE(h.sentToDevice(), QStringList());
    }
}

// A key the file holds in lower case goes to the device in upper case, as
// the window shows it after the save, and the read-back confirms it.
void TestWriteRefusalsSim::lowerCaseKeyFromAFileIsWrittenInUpperCase()
{
    SettingsOnDevice s;
    SimHarness &h = *s.h;
    QVERIFY(h.connectAndRead());
    QVERIFY(s.saveEditAndLoad(QStringLiteral("EncryptionKey"), QStringLiteral("EncryptionKey=") + kKey.toLower()));
    h.device.device().clearLog();
    pageForms(h.form).statics.BitBtn_Save->click();
    QVERIFY(h.waitForEnd());
    QCOMPARE(h.messages, QStringList{QStringLiteral("Information: Programming was successful")});
    QCOMPARE(pageForms(h.form).admin.Edit_StanagKey->text(), kKey);
    QVERIFY(h.sentToDevice().contains(QStringLiteral("PKVX,SET,SECURE,") + kKey + QStringLiteral(",0,1")));
    QCOMPARE(h.device.device().liveConfig().stanagKey, kKey);
}

// A history read that gives up before the device's actual programming was
// read whole leaves an older one in the window: "Save to Device" refuses
// to write it back until the device is read again.
void TestWriteRefusalsSim::abortedHistoryReadRefusesTheWrite_data()
{
    QTest::addColumn<QString>("silent"); // the query the device stops answering
    QTest::addColumn<QString>("giveUp");
    QTest::addColumn<QString>("shipName"); // what the window shows then
    QTest::newRow("at the last query of entry 2") << "MMSI"
                                                  << "No MMSI response from KORVEX (R210/215).\r\nTry to connect again."
                                                  << "QA TEST";
    // The keys are cleared for the read, the names are still the actual ones.
    QTest::newRow("at the first query of entry 2") << "SSD"
                                                   << "No SSD response from KORVEX (R210/215).\r\nTry to connect again."
                                                   << "SEA STAR";
}

void TestWriteRefusalsSim::abortedHistoryReadRefusesTheWrite()
{
    QFETCH(QString, silent);
    QFETCH(QString, giveUp);
    QFETCH(QString, shipName);
    SimHarness h;
    SimConfig live = h.device.device().liveConfig();
    live.shipName = QStringLiteral("SEA STAR");
    h.program(live);
    QVERIFY(h.connectAndRead());
    const MainPageForms &ui = pageForms(h.form);
    QCOMPARE(ui.statics.Edit_ShipsName->text(), QStringLiteral("SEA STAR"));

    SimOptions options = h.device.device().options();
    const SimOptions healthy = options;
    options.silent = {silent};
    h.device.device().setOptions(options);
    ui.history.Button_History->click();
    QVERIFY(h.waitForEnd(60000));
    QCOMPARE(h.messages, QStringList{QStringLiteral("Error: ") + giveUp});
    QCOMPARE(ui.statics.Edit_ShipsName->text(), shipName);

    // The device answers again; the window still holds what it held.
    h.device.device().setOptions(healthy);
    const QString refusal = QStringLiteral(
        "Error: The history read did not finish: the window still shows an older programming of the device, and "
        "\"Save to Device\" would write it back.\r\nRead the device again (\"Read-out Device\" or \"Read History\"), "
        "then save.");
    h.device.device().clearLog();
    for (QPushButton *save : {ui.statics.BitBtn_Save, ui.admin.Button_Save_Admin}) {
        h.messages.clear();
        save->click();
        QTest::qWait(300);
        QCOMPARE(h.messages, QStringList{refusal});
        QVERIFY(!h.session.isBusy());
        QVERIFY(ui.statics.BitBtn_Save->isEnabled());
    }
    QCOMPARE(h.sentToDevice(), QStringList());
    QCOMPARE(h.device.device().liveConfig().shipName, QStringLiteral("SEA STAR"));

    // Read again, and the write goes ahead with what the device holds.
    h.messages.clear();
    ui.admin.Button_Get_Admin->click();
    QVERIFY(h.waitForEnd());
    QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
    QCOMPARE(ui.statics.Edit_ShipsName->text(), QStringLiteral("SEA STAR"));
    ui.statics.BitBtn_Save->click();
    QVERIFY(h.waitForEnd());
    QCOMPARE(h.messages, QStringList{QStringLiteral("Information: Programming was successful")});
    QCOMPARE(h.device.device().liveConfig().shipName, QStringLiteral("SEA STAR"));
}

KORVEX_TEST_MAIN(tst_write_refusals_sim, TestWriteRefusalsSim)
#include "tst_write_refusals_sim.moc"
