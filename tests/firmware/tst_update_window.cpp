// The firmware update window against the simulated device on a virtual
// clock: its controls, what showing it does, the update file display, the
// production record page, whole runs with their verdicts, the questions
// before and during a run, a line lost in the middle, the leave-vendor-mode
// sentence at close, and the "Update" menu entry that opens it.

#include "support/SessionProbe.h"
#include "UpdateWindowRig.h"
#include "support/TestCase.h"

#include "firmware/ConfigRecord.h"
#include "link/NmeaCodec.h"
#include "main/UnitMain.h"
#include "ui/WidgetPrompts.h"
#include "support/MainForms.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLocale>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>

namespace {

// Exercises TForm_BootL through UpdateWindowRig, which pairs the window with a simulated device,
// recording prompts and a virtual clock that w.run and w.runUntil advance. Each test builds its
// own rig, mostly connects and shows the window, then calls the window's click slots directly. It
// checks the widgets, the message texts gathered in w.messages and the sentences the device
// received. Tests wait on the window's closed signal to know a run has ended. kVendL is the
// sentence counted to tell whether vendor mode was left.
const QString kVendL = QStringLiteral("PKVX,VEND,L");

// Counts exact matches only, so a received sentence with extra fields after the body is not
// counted.
int countOf(const QStringList &list, const QString &item)
{
    return int(list.count(item));
}

// Column 1 holds the values and column 0 the row names; a cell without an item reads as an empty
// string, so an unset value compares equal to QString().
QString gridText(QTableWidget *grid, int row, int column = 1)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Writes the value column and needs the cell item to exist; the tests call it only after the
// window has been shown.
void setGridText(QTableWidget *grid, int row, const QString &text)
{
    grid->item(row, 1)->setText(text);
}

// Starts from the SimRig::quick() options and replaces only the image size; callers pass the same
// size to demoFile so the simulated device and the opened file use one size.
SimOptions withImage(qint64 imageSize)
{
    SimOptions o = SimRig::quick();
    o.imageSize = imageSize;
    return o;
}

} // namespace

// Each private slot is a QtTest case; a slot with a matching _data slot runs once per row added
// there, reading its columns with QFETCH.
class TestUpdateWindow : public QObject
{
    Q_OBJECT

private slots:
    void controlsAndCaptions_data();
    void controlsAndCaptions();
    void windowParts();
    void showingTheWindow();
    void portThatCannotOpenClosesTheWindow_data();
    void portThatCannotOpenClosesTheWindow();
    void configTabFollowsServiceMode();
    void aboutUpdateOnTheDemoFile();
    void filesThatAreNoUpdate_data();
    void filesThatAreNoUpdate();
    void recordRefusals_data();
    void recordRefusals();
    void nowAndReadConfig();
    void configurationRunThenReadConfig();
    void updateRun();
    void bootloaderFaultsEndWithoutSuccess_data();
    void bootloaderFaultsEndWithoutSuccess();
    void promptsAsTheBoxesShowThem();
    void lowBattery_data();
    void lowBattery();
    void closingDuringAnUpdateAsks();
    void lineLostDuringAnUpdate();
    void leaveVendorModeUntilARunHasEnded();
    void everyUpdateEntryLeavesVendorMode();
    void updateMenuEntry_data();
    void updateMenuEntry();
};

// Rows pair an object name with its expected text; the two label rows take the QLabel branch in
// controlsAndCaptions, the others the button branch.
void TestUpdateWindow::controlsAndCaptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("open") << "BitBtnOpenCrypt"
                          << "Open update file";
    QTest::newRow("send") << "BitBtn_Send"
                          << "Start Update";
    QTest::newRow("info") << "BitBtn_Info"
                          << "About update";
    QTest::newRow("config") << "BitBtn_SendConfig"
                            << "Config Korvex";
    QTest::newRow("read") << "BitBtn_ReadConf"
                          << "Read Config";
    QTest::newRow("now") << "Button_Now"
                         << "Now";
    QTest::newRow("old version label") << "Label_SW_old"
                                       << "Current Firmware version:";
    QTest::newRow("new version label") << "Label_SW_new"
                                       << "Update Firmware version:";
}

void TestUpdateWindow::controlsAndCaptions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    UpdateWindowRig w;
    // The control is found by object name, so renaming a widget in the form fails here first, and
    // QVERIFY2 prints the name that was not found.
    QWidget *widget = w.window.findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    // A button must carry its caption both as visible text and as accessible name; any other
    // widget is taken to be a label.
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->accessibleName(), caption);
    } else {
        QCOMPARE(qobject_cast<QLabel *>(widget)->text(), caption);
    }
}

void TestUpdateWindow::windowParts()
{
    UpdateWindowRig w;
    Ui::TForm_BootL &ui = w.ui();
    // Before a connected show the title has no device model; showingTheWindow checks the longer
    // title.
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Korvex - Firmware Update"));
    QCOMPARE(w.window.size(), QSize(661, 450));

    QTabWidget *pages = ui.PageControl_BootL;
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->tabText(0), QStringLiteral("Boot-Loader"));
    QCOMPARE(pages->tabText(1), QStringLiteral("Config"));
    QCOMPARE(pages->widget(1)->objectName(), QStringLiteral("TabSheet_Config"));

    QCOMPARE(ui.Label_SW_old->buddy(), ui.Panel_SW_old);
    QCOMPARE(ui.Label_SW_new->buddy(), ui.Panel_SW_new);
    QVERIFY(ui.Edit_Crypt->isReadOnly());
    QVERIFY(ui.ProgressBar_Trans);
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QCOMPARE(ui.Memo_Log->font().family(), fixed);
    QCOMPARE(ui.Memo_Update->font().family(), fixed);
    // Both memos use the system fixed-width family, the update header memo at a smaller point size
    // than the log.
    QVERIFY(ui.Memo_Update->font().pointSizeF() < ui.Memo_Log->font().pointSizeF());
    QVERIFY(ui.Memo_Log->isReadOnly());
    QCOMPARE(ui.Memo_Log->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(ui.Memo_Log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Six rows: the four editable production fields, the CP row and the CRC row, named in
    // showingTheWindow.
    QCOMPARE(ui.StringGrid_Config->rowCount(), 6);
    QCOMPARE(ui.StringGrid_Config->columnCount(), 2);

    // "Open update file" opens OpenDialog_KVX, on screen as the program shows it.
    WidgetPrompts onScreen(&w.window);
    // Swapping in WidgetPrompts makes the click show a real QFileDialog; the scope guard restores
    // the recorder even when a check below fails and returns early.
    w.window.setPrompts(onScreen);
    const auto recordingAgain = qScopeGuard([&] { w.window.setPrompts(w.prompts); });
    bool dialog = false;
    QStringList nameFilters;
    // A zero-delay timer fires inside the dialog's own event loop, once it is the active modal
    // widget; it records what it sees and closes the dialog, otherwise BitBtnOpenCryptClick would
    // never return.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *shown = qobject_cast<QFileDialog *>(modal);
        dialog = shown && shown->objectName() == QLatin1String("OpenDialog_KVX");
        if (shown)
            nameFilters = shown->nameFilters();
        if (modal)
            modal->close();
    });
    w.window.BitBtnOpenCryptClick();
    QVERIFY(dialog);
    QCOMPARE(nameFilters, QStringList{QStringLiteral("kvx (*.kvx)")});
}

void TestUpdateWindow::showingTheWindow()
{
    UpdateWindowRig w;
    QVERIFY(w.connect());
    // The port was closed since: showing opens it again through the session.
    w.rig.session.disconnectPort();
    // Counting opens before showing lets the check below prove exactly one new open.
    const int opens = w.rig.line->opens;
    w.show();
    QVERIFY(w.window.isVisible());
    QVERIFY(w.rig.session.isOpen());
    QCOMPARE(w.rig.line->opens, opens + 1);
    // A successful show raises no message.
    QVERIFY(w.messages.isEmpty());

    Ui::TForm_BootL &ui = w.ui();
    // Once connected, the title names the device model.
    QCOMPARE(w.window.windowTitle(), QStringLiteral("KORVEX (R210/215) - Firmware Update"));
    // The current version comes from the session's device identity: SWver SW:4.07 shows as 4.07,
    // and updateRun sees it change to 4.08 after the new greeting.
    QCOMPARE(ui.Panel_SW_old->text(), QStringLiteral("4.07"));
    QCOMPARE(ui.Panel_SW_old->accessibleName(), QStringLiteral("4.07"));

    QTableWidget *grid = ui.StringGrid_Config;
    QCOMPARE(grid->columnWidth(0), 120);
    QCOMPARE(grid->columnWidth(1), 200);
    // The width is the two columns, 120 + 200, plus 4; the height leaves 10 pixels below six rows.
    QCOMPARE(grid->width(), 324);
    QCOMPARE(grid->height(), 6 * grid->rowHeight(0) + 10);
    const QStringList names = {QStringLiteral("Hardware-Revision"),  QStringLiteral("Serial-Number"),
                               QStringLiteral("Model-Number"),       QStringLiteral("Date of production"),
                               QStringLiteral("CP (not available)"), QStringLiteral("CRC-32")};
    // Only the production date, in productionDateText form for today, and the CP row with 0 start
    // filled.
    const QStringList values = {QString(),           QString(), QString(), productionDateText(QDate::currentDate()),
                                QStringLiteral("0"), QString()};
    for (int row = 0; row < 6; ++row) {
        QCOMPARE(gridText(grid, row, 0), names[row]);
        QCOMPARE(gridText(grid, row), values[row]);
    }

    // Each showing sets the grid up afresh.
    setGridText(grid, 1, QStringLiteral("ABCDEFGHI"));
    // Closing and showing again is what resets the grid, so the serial written above must be gone.
    w.window.close();
    w.show();
    QCOMPARE(gridText(grid, 1), QString());
}

void TestUpdateWindow::portThatCannotOpenClosesTheWindow_data()
{
    QTest::addColumn<bool>("connectedBefore");
    QTest::addColumn<QString>("reason");
    // Both cases share the leading error line and differ in the reason after it.
    QTest::newRow("never connected") << false << "No port has been connected yet";
    QTest::newRow("port refuses") << true << "The port /dev/sim could not be opened.";
}

void TestUpdateWindow::portThatCannotOpenClosesTheWindow()
{
    QFETCH(bool, connectedBefore);
    QFETCH(QString, reason);
    UpdateWindowRig w;
    // The spy is made before showing, since the close happens inside show().
    QSignalSpy closed(&w.window, &TForm_BootL::closed);
    if (connectedBefore) {
        QVERIFY(w.connect());
        w.rig.session.disconnectPort();
        // The line refuses the reopen that showing attempts.
        w.rig.line->refuseOpen = true;
    }
    w.show();
    // Exactly one message, the error with the reason after its CRLF; startsWith allows text after
    // the reason.
    QCOMPARE(w.messages.size(), 1);
    QVERIFY2(w.messages[0].startsWith(QStringLiteral("ERROR: Could not open COM-Port for bootloader.\r\n") + reason),
             qPrintable(w.messages[0]));
    // The window does not stay open and emits closed once.
    QVERIFY(!w.window.isVisible());
    QCOMPARE(closed.size(), 1);
}

void TestUpdateWindow::configTabFollowsServiceMode()
{
    UpdateWindowRig w;
    QVERIFY(w.connect());
    QTabWidget *pages = w.ui().PageControl_BootL;
    const int config = pages->indexOf(w.ui().TabSheet_Config);
    // Hidden, then shown in service mode and made current, then hidden again: the flag set before
    // each show decides the tab's visibility.
    for (bool service : {false, true, false}) {
        w.service = service;
        w.show();
        QCOMPARE(pages->isTabVisible(config), service);
        if (service)
            pages->setCurrentIndex(config);
        w.window.close();
    }
    // Hidden again: the user is not left on the page that is gone.
    QCOMPARE(pages->currentWidget(), w.ui().TabSheet_BootL);
}

void TestUpdateWindow::aboutUpdateOnTheDemoFile()
{
    UpdateWindowRig w;
    QVERIFY(w.connect());
    w.show();
    // 200 KiB is 204800 bytes.
    const QString path = w.demoFile(200 * 1024);
    w.open(path);

    Ui::TForm_BootL &ui = w.ui();
    QCOMPARE(ui.Edit_Crypt->text(), path);
    // The memo holds the file's header with CRLF line ends turned into LF.
    QString header = QString::fromLatin1(demoupdate::header(QStringLiteral("4.08")));
    header.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(ui.Memo_Update->toPlainText(), header);
    QCOMPARE(ui.Panel_SW_new->text(), QStringLiteral("4.08"));
    QCOMPARE(ui.Panel_SW_new->accessibleName(), QStringLiteral("4.08"));
    // Opening a file leaves the current-version panel as it was.
    QCOMPARE(ui.Panel_SW_old->text(), QStringLiteral("4.07"));
    // 131 full blocks and a short one at 0.9 s each, after the 2.2 s entry.
    QCOMPARE(ui.Label_Transfer->text(), QStringLiteral("132 blocks, about 2:01 min at 19200 baud"));
    QVERIFY(w.messages.isEmpty());

    // "About update" reads the file again.
    ui.Memo_Update->clear();
    // The memo was cleared first, so this proves the click reloads the header.
    w.window.BitBtn_InfoClick();
    QCOMPARE(ui.Memo_Update->toPlainText(), header);

    // Cancelling the file choice changes nothing.
    w.open(QString());
    // Edit_Crypt and the new-version panel keep the earlier file's values.
    QCOMPARE(ui.Edit_Crypt->text(), path);
    QCOMPARE(ui.Panel_SW_new->text(), QStringLiteral("4.08"));
}

void TestUpdateWindow::filesThatAreNoUpdate_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no such file
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("version");
    // Only the missing-file wording is written out here, with a <path> placeholder; the other rows
    // take their text from UpdateFile::errorMessage.
    QTest::newRow("missing") << QByteArray()
                             << "Please open update file!\r\nThe file <path> cannot be opened: No such file or "
                                "directory.\r\nChoose a readable update file with \"Open update file\" and try again."
                             << "";
    // A header that never ends still yields its SWver, so the panel shows 4.09 even though the
    // file is refused.
    QTest::newRow("header without end") << QByteArray("Korvex\r\nSWver: 4.09\r\nno end")
                                        << UpdateFile::errorMessage(UpdateFile::Error::HeaderWithoutEnd) << "4.09";
    // Here too the version is read from the SWver line although the file is refused.
    QTest::newRow("no IV and header") << QByteArray("SWver: 4.10\r\n\r\n0123456789")
                                      << UpdateFile::errorMessage(UpdateFile::Error::NoIvAndHeader) << "4.10";
}

void TestUpdateWindow::filesThatAreNoUpdate()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, warning);
    QFETCH(QString, version);
    UpdateWindowRig w;
    QVERIFY(w.connect());
    w.show();
    // A good file first: nothing of it may stay on show.
    w.open(w.demoFile(100));
    QCOMPARE(w.ui().Panel_SW_new->text(), QStringLiteral("4.08"));

    // bad.kvx is written only when content is given; the empty row leaves it absent and so gives
    // the missing-file warning.
    const QString path = w.files.filePath(QStringLiteral("bad.kvx"));
    if (!content.isEmpty()) {
        QVERIFY(writeAll(path, content));
    }
    w.open(path);
    warning.replace(QLatin1String("<path>"), path);
    // Exactly one warning, with the real path in place of the placeholder.
    QCOMPARE(w.messages, QStringList{QStringLiteral("Warning: ") + warning});
    QCOMPARE(w.ui().Panel_SW_new->text(), version);
    // The block estimate of the earlier good file is no longer shown.
    QVERIFY(!w.ui().Label_Transfer->text().contains(QLatin1String("blocks")));

    // Such a file is never sent.
    const qsizetype before = w.received().size();
    // Even after 3 s of virtual time nothing was sent, no run or bootloader was started, the log
    // names the file that failed, and the button stays usable.
    w.window.BitBtn_SendClick();
    w.run(3000);
    QCOMPARE(w.received().size(), before);
    QVERIFY(!w.window.run().isRunning());
    QVERIFY(!w.rig.session.bootloaderActive());
    QVERIFY(w.ui().Memo_Log->toPlainText().contains(QStringLiteral("Failed to open ") + path));
    QVERIFY(w.ui().BitBtn_Send->isEnabled());
}

void TestUpdateWindow::recordRefusals_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("row");
    // These values pass on their own, as configurationRunThenReadConfig shows; each row breaks one
    // field, and row is the grid row that must be blamed.
    const QString serial = QStringLiteral("ABCDEFGHI");
    const QString model = QStringLiteral("X123");
    const QString date = QStringLiteral("010203");
    // 300, 1a and an empty revision are refused, while 12 and 7 pass elsewhere.
    QTest::newRow("revision 300") << QStringList{"300", serial, model, date} << 0;
    QTest::newRow("revision not a number") << QStringList{"1a", serial, model, date} << 0;
    QTest::newRow("revision empty") << QStringList{"", serial, model, date} << 0;
    // The serial needs exactly nine characters: eight and ten are refused.
    QTest::newRow("serial short") << QStringList{"12", "ABCDEFGH", model, date} << 1;
    QTest::newRow("serial long") << QStringList{"12", "ABCDEFGHIJ", model, date} << 1;
    // R2100 has five characters against four in X123; an empty model is refused too.
    QTest::newRow("model long") << QStringList{"12", serial, "R2100", date} << 2;
    QTest::newRow("model empty") << QStringList{"12", serial, "", date} << 2;
    // Dates must have six digits and name a real day.
    QTest::newRow("date short") << QStringList{"12", serial, model, "01022"} << 3;
    QTest::newRow("date letters") << QStringList{"12", serial, model, "01AB03"} << 3;
    QTest::newRow("date no such day") << QStringList{"12", serial, model, "320126"} << 3;
}

void TestUpdateWindow::recordRefusals()
{
    QFETCH(QStringList, values);
    QFETCH(int, row);
    UpdateWindowRig w;
    // Service mode shows the Config page.
    w.service = true;
    QVERIFY(w.connect());
    w.show();
    QTableWidget *grid = w.ui().StringGrid_Config;
    // Only the four editable rows are set; CP and CRC keep what the show put there.
    for (int i = 0; i < 4; ++i)
        setGridText(grid, i, values[i]);
    const qsizetype before = w.received().size();

    w.window.BitBtn_SendConfigClick();
    w.run(3000);
    QCOMPARE(w.messages.size(), 1);
    const QString rowName = gridText(grid, row, 0);
    // The error text starts with the refused row's name from column 0, e.g. "Error: Serial-Number
    // " for the serial rows.
    QVERIFY2(w.messages[0].startsWith(QStringLiteral("Error: ") + rowName + QLatin1Char(' ')),
             qPrintable(w.messages[0]));
    // The refused row is made current, so the user is taken to it.
    QCOMPARE(grid->currentRow(), row);
    QCOMPARE(w.received().size(), before);
    // Neither the received sentences nor the device's own list of bodies grew.
    QVERIFY(w.rig.device.receivedBodies().size() == before);
    QVERIFY(!w.window.run().isRunning());
    QVERIFY(!w.rig.session.bootloaderActive());
    QCOMPARE(gridText(grid, 5), QString()); // no CRC of a record that was not built
    QVERIFY(w.window.isVisible());
    QVERIFY(w.ui().BitBtn_SendConfig->isEnabled());
}

void TestUpdateWindow::nowAndReadConfig()
{
    UpdateWindowRig w;
    w.service = true;
    QVERIFY(w.connect());
    w.show();
    QTableWidget *grid = w.ui().StringGrid_Config;
    // The date row is scribbled over so that Now visibly replaces it.
    setGridText(grid, 3, QStringLiteral("xx"));
    w.window.Button_NowClick();
    QCOMPARE(gridText(grid, 3), productionDateText(QDate::currentDate()));

    const qsizetype before = w.received().size();
    w.window.BitBtn_ReadConfClick();
    // Read Config sends only the reset sentence; the record comes back in the greeting the device
    // sends afterwards.
    QCOMPARE(w.received(before), QStringList{QStringLiteral("PKVX,SET,RESET")});
    QVERIFY(w.ui().Memo_Log->toPlainText().contains(QStringLiteral("-->")
                                                    + nmea::framedText(QStringLiteral("PKVX,SET,RESET"))));
    // A filled serial cell is the sign the greeting was parsed; the wait is bounded at 2000 ms of
    // virtual time.
    QVERIFY(w.runUntil([&] { return !gridText(grid, 1).isEmpty(); }, 2000));
    // The device's production record, as its greeting reports it.
    QCOMPARE(gridText(grid, 0), QStringLiteral("12"));
    QCOMPARE(gridText(grid, 1), QStringLiteral("210000123"));
    QCOMPARE(gridText(grid, 2), QStringLiteral("R210"));
    QCOMPARE(gridText(grid, 3), QStringLiteral("150624"));
    // The same greeting also refreshes the session's identity.
    QCOMPARE(w.rig.session.deviceIdentity().SWver, QStringLiteral("SW:4.07"));
    QVERIFY(w.messages.isEmpty());
}

void TestUpdateWindow::configurationRunThenReadConfig()
{
    UpdateWindowRig w;
    w.service = true;
    QVERIFY(w.connect());
    w.show();
    QTableWidget *grid = w.ui().StringGrid_Config;
    const QStringList values = {"7", "ABCDEFGHI", "X123", "010203"};
    for (int i = 0; i < 4; ++i)
        setGridText(grid, i, values[i]);
    QSignalSpy closed(&w.window, &TForm_BootL::closed);

    w.window.BitBtn_SendConfigClick();
    const ConfigRecordResult built = buildConfigRecord({values[0], values[1], values[2], values[3]});
    // buildConfigRecord rebuilt from the same four values must give the CRC shown, so the window
    // built exactly this record.
    QCOMPARE(gridText(grid, 5), built.record->crcText());
    QVERIFY(w.ui().Memo_Log->toPlainText().contains(built.record->logLine()));
    // Sending the config enters the bootloader at once and disables Read Config until the run
    // ends.
    QVERIFY(w.rig.session.bootloaderActive());
    QVERIFY(!w.ui().BitBtn_ReadConf->isEnabled());

    // The window closes itself when the run ends; 10 s of virtual time is the bound.
    QVERIFY(w.runUntil([&] { return closed.size() == 1; }, 10000));
    QCOMPARE(w.messages, QStringList{QStringLiteral("Information: Config successfully finished.")});
    QVERIFY(!w.rig.session.bootloaderActive());
    QCOMPARE(w.rig.device.productionRecord().serialNumber, QByteArray("ABCDEFGHI"));

    // "Read Config" shows what was written.
    w.show();
    // 3 s of virtual time pass before the record is read back.
    w.run(3000);
    w.window.BitBtn_ReadConfClick();
    QVERIFY(w.runUntil([&] { return !gridText(grid, 1).isEmpty(); }, 2000));
    // Revision 7 reads back with two digits, as 07.
    QCOMPARE(gridText(grid, 0), QStringLiteral("07"));
    QCOMPARE(gridText(grid, 1), QStringLiteral("ABCDEFGHI"));
    QCOMPARE(gridText(grid, 2), QStringLiteral("X123"));
    QCOMPARE(gridText(grid, 3), QStringLiteral("010203"));
}

void TestUpdateWindow::updateRun()
{
    // 3 × 1552 + 100 = 4756 bytes: three full blocks and a short one of 100.
    const qint64 image = 3 * 1552 + 100;
    UpdateWindowRig w(withImage(image));
    QVERIFY(w.connect());
    w.show();
    w.open(w.demoFile(image));
    Ui::TForm_BootL &ui = w.ui();
    // 2.2 s entry, 0.1 s for the IV and header, three full blocks of 0.9 s
    // and a short one of 0.1 s.
    QCOMPARE(ui.Label_Transfer->text(), QStringLiteral("4 blocks, about 5 s at 19200 baud"));

    QSignalSpy closed(&w.window, &TForm_BootL::closed);
    // traffic counts sentences echoed to the terminal; the window's own must not appear there.
    QSignalSpy echoed(&w.rig.session, &DeviceSession::traffic);
    const qsizetype before = w.received().size();
    w.window.BitBtn_SendClick();
    // The bootloader is active within the click, before any virtual time passes.
    QVERIFY(w.rig.session.bootloaderActive());
    for (QWidget *button : {static_cast<QWidget *>(ui.BitBtn_Send), static_cast<QWidget *>(ui.BitBtnOpenCrypt),
                            static_cast<QWidget *>(ui.BitBtn_Info), static_cast<QWidget *>(ui.BitBtn_ReadConf)})
        QVERIFY(!button->isEnabled());

    QStringList formats;
    int highest = 0;
    // The predicate runs at each step, so it samples the progress bar's format and value during
    // the run.
    QVERIFY(w.runUntil(
        [&] {
            formats << ui.ProgressBar_Trans->format();
            highest = qMax(highest, ui.ProgressBar_Trans->value());
            return closed.size() == 1;
        },
        20000));
    // The verdict came before the window closed, and only from the device.
    QCOMPARE(w.messages, QStringList{QStringLiteral("Information: Update successfully finished.")});
    QCOMPARE(w.rig.device.firmwareVersion(), QStringLiteral("4.08"));
    // These three sentences open the run, in this order.
    QCOMPARE(w.received(before).mid(0, 3), (QStringList{QStringLiteral("PKVX,VEND,W"), QStringLiteral("PKVX,SET,RESET"),
                                                        QStringLiteral("PKVX,BOO,KVbootload")}));
    // A finished update restarts the device, so PKVX,VEND,L is not sent.
    QVERIFY(!w.received(before).contains(kVendL));
    QCOMPARE(echoed.size(), 0); // the window's own sentences are not echoed to the terminal

    // The progress bar moved to the end and showed the time left meanwhile.
    QCOMPARE(highest, int((32 + image) / 256));
    // At some point the format read "%p%, " followed by a time and " left".
    QVERIFY(std::any_of(formats.begin(), formats.end(), [](const QString &f) {
        return f.startsWith(QLatin1String("%p%, ")) && f.endsWith(QLatin1String(" left"));
    }));
    // The bar is back at 0 once the run has ended.
    QCOMPARE(ui.ProgressBar_Trans->value(), 0);

    const QString log = ui.Memo_Log->toPlainText();
    for (const QString &line :
         {QStringLiteral("Sending Initstring."), QStringLiteral("Got init sequence."),
          QStringLiteral("--> send IV and header"), QStringLiteral("--> send data block"),
          QStringLiteral("Transmission finished"), nmea::withChecksum(QStringLiteral("PKVX,BOO,Restarting"))})
        QVERIFY2(log.contains(line), qPrintable(line));
    QVERIFY(!w.rig.session.bootloaderActive());
    QVERIFY(ui.BitBtn_Send->isEnabled());

    // The device's greeting reports the new version; the window shows it.
    w.run(3000);
    w.rig.session.requestDeviceInfo();
    QVERIFY(w.runUntil([&] { return w.rig.session.deviceIdentity().SWver == QStringLiteral("SW:4.08"); }, 2000));
    // Showing again reads the old-version panel from the refreshed identity, now 4.08.
    w.show();
    QCOMPARE(ui.Panel_SW_old->text(), QStringLiteral("4.08"));
}

void TestUpdateWindow::bootloaderFaultsEndWithoutSuccess_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("logLine");
    // Each fault pairs its message box text with its log line, so the user is told which way the
    // run failed.
    QTest::newRow("restart before the last block")
        << int(SimOptions::BootFault::Restart)
        << "ERROR: The device restarted before the last block was sent: the update did not complete.\r\n"
           "Check the battery and the cable, then start the update again."
        << "The device restarted before the last block.";
    QTest::newRow("silent in the middle")
        << int(SimOptions::BootFault::Silent)
        << "ERROR: The bootloader stopped answering in the middle of the transfer: the update did not complete.\r\n"
           "Switch the device off and on, press \"Connect\" and start the update again."
        << "The bootloader stopped answering.";
}

void TestUpdateWindow::bootloaderFaultsEndWithoutSuccess()
{
    QFETCH(int, fault);
    QFETCH(QString, message);
    QFETCH(QString, logLine);
    // 4 × 1552 + 100 makes five blocks.
    const qint64 image = 4 * 1552 + 100;
    SimOptions options = withImage(image);
    options.bootFault = SimOptions::BootFault(fault);
    options.bootFaultAfterBlocks = 2; // two of five blocks are in
    UpdateWindowRig w(options);
    QVERIFY(w.connect());
    w.show();
    w.open(w.demoFile(image));
    QSignalSpy closed(&w.window, &TForm_BootL::closed);
    QList<BootloaderRunResult> ended;
    // Only bootloader run results are kept from exchangeEnded; exactly one such end must be
    // reported.
    QObject::connect(&w.rig.session, &DeviceSession::exchangeEnded, [&](const ExchangeResult &r) {
        if (const auto *run = std::get_if<BootloaderRunResult>(&r))
            ended << *run;
    });
    w.window.BitBtn_SendClick();
    // The stall is given 10 s; the run never waits for ever.
    QVERIFY(w.runUntil([&] { return closed.size() == 1; }, 30000));

    QCOMPARE(w.messages, QStringList{message});
    QCOMPARE(ended.size(), 1);
    // run holds the outcome: RestartedEarly for the restart fault, Stalled for silence.
    QVERIFY(ended[0].run);
    const RunOutcome outcome = *ended[0].run;
    QVERIFY(outcome
            == (fault == int(SimOptions::BootFault::Restart) ? RunOutcome::RestartedEarly : RunOutcome::Stalled));
    QCOMPARE(w.rig.device.firmwareVersion(), QStringLiteral("4.07")); // the old firmware runs on
    const QString log = w.ui().Memo_Log->toPlainText();
    QVERIFY2(log.contains(logLine), qPrintable(log));
    // The success line must not appear for a run that did not complete.
    QVERIFY(!log.contains(QStringLiteral("Transmission finished")));
    QVERIFY(!w.rig.session.bootloaderActive());
    // No timer is left running after the failed run.
    QVERIFY(!w.rig.timer->isActive());
    QVERIFY(w.ui().BitBtn_Send->isEnabled());
}

// The window's questions warn with No as the default; the messages carry the
// icon of their kind; the update file is chosen in OpenDialog_KVX, which
// opens again where the last file was.
void TestUpdateWindow::promptsAsTheBoxesShowThem()
{
    UpdateWindowRig w;
    // 800 of 4000 mAh is 20 %, so Start Update asks the battery question.
    w.rig.device.battery().remaining = 800;
    QVERIFY(w.connect());
    w.show();
    const QString path = w.demoFile(3000);
    w.open(path);
    // Each open goes through the recording prompts, one entry per dialog.
    QCOMPARE(w.prompts.openDialogs.size(), 1);
    const PromptFile &dialog = w.prompts.openDialogs[0];
    QCOMPARE(dialog.objectName, QStringLiteral("OpenDialog_KVX"));
    QCOMPARE(dialog.title, QStringLiteral("Open update file"));
    QCOMPARE(dialog.filter, QStringLiteral("kvx (*.kvx)"));
    // The second dialog starts in the folder of the first chosen file.
    w.open(QString());
    QCOMPARE(w.prompts.openDialogs[1].folder, QFileInfo(path).absolutePath());

    w.window.BitBtn_SendClick();
    QCOMPARE(w.questions.size(), 1);
    QCOMPARE(w.questions[0].icon, Prompts::Icon::Warning);
    QCOMPARE(w.questions[0].buttons, Prompts::Yes | Prompts::No);
    QCOMPARE(w.questions[0].defaultButton, Prompts::No);

    // A missing file gives a Message with the Warning caption and icon.
    w.open(w.files.filePath(QStringLiteral("missing.kvx")));
    QCOMPARE(w.prompts.calls.last().kind, RecordingPrompts::Kind::Message);
    QCOMPARE(w.prompts.calls.last().caption, QStringLiteral("Warning"));
    QCOMPARE(w.prompts.calls.last().icon, Prompts::Icon::Warning);

    // Making the port refuse turns the next show into an ERROR message with the critical icon.
    w.window.close();
    w.rig.session.disconnectPort();
    w.rig.line->refuseOpen = true;
    w.show();
    QCOMPARE(w.prompts.calls.last().caption, QStringLiteral("ERROR"));
    QCOMPARE(w.prompts.calls.last().icon, Prompts::Icon::Critical);
}

void TestUpdateWindow::lowBattery_data()
{
    QTest::addColumn<int>("remaining"); // mAh of 4000
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("started");
    // The question comes below 30 %: 1199 × 100 / 4000 = 29 by integer division and asks, while
    // 1200 gives 30 and does not.
    QTest::newRow("20 %, not confirmed") << 800 << QMessageBox::No << true << false;
    QTest::newRow("20 %, confirmed") << 800 << QMessageBox::Yes << true << true;
    QTest::newRow("29 %") << 1199 << QMessageBox::No << true << false;
    // With no question the answer is unused and the run starts.
    QTest::newRow("30 %") << 1200 << QMessageBox::No << false << true;
    QTest::newRow("87 %") << 3480 << QMessageBox::No << false << true;
}

void TestUpdateWindow::lowBattery()
{
    QFETCH(int, remaining);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, asked);
    QFETCH(bool, started);
    UpdateWindowRig w;
    w.rig.device.battery().remaining = quint32(remaining);
    QVERIFY(w.connect());
    w.show();
    w.open(w.demoFile(3000));
    // The rig gives this answer to any question that comes.
    w.answer = answer;
    const qsizetype before = w.received().size();
    w.window.BitBtn_SendClick();

    QCOMPARE(w.questions.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(w.questions[0].caption, QStringLiteral("Warning"));
        // The text names the whole percentage, e.g. 20 % for 800 mAh.
        QVERIFY2(w.questions[0].text.contains(QStringLiteral("%1 %").arg(remaining * 100 / 4000)),
                 qPrintable(w.questions[0].text));
    }
    QCOMPARE(w.window.run().isRunning(), started);
    // With no virtual time passed, a started run has sent only PKVX,VEND,W.
    QCOMPARE(w.received(before), started ? QStringList{QStringLiteral("PKVX,VEND,W")} : QStringList{});
    if (!started)
        QVERIFY(w.ui().Memo_Log->toPlainText().contains(QStringLiteral("Update not started: the battery is low.")));
}

void TestUpdateWindow::closingDuringAnUpdateAsks()
{
    // Ten full blocks keep the run going past the point waited for below.
    const qint64 image = 10 * 1552;
    UpdateWindowRig w(withImage(image));
    QVERIFY(w.connect());
    w.show();
    w.open(w.demoFile(image));
    w.window.BitBtn_SendClick();
    // sent is compared with bytes here: more than 2 × 1552 = 3104.
    QVERIFY(w.runUntil([&] { return w.window.run().progress().sent > 2 * 1552; }, 10000));

    // No keeps the window, the run and the bootloader as they were.
    w.answer = QMessageBox::No;
    w.window.close();
    QCOMPARE(w.questions.size(), 1);
    QVERIFY(w.window.isVisible());
    QVERIFY(w.window.run().isUpdateRun());
    QVERIFY(w.rig.session.bootloaderActive());

    // Yes stops the run within close, with no virtual time passing: the bootloader is left and the
    // timer stopped.
    w.answer = QMessageBox::Yes;
    w.window.close();
    QCOMPARE(w.questions.size(), 2);
    QVERIFY(!w.window.isVisible());
    QVERIFY(!w.window.run().isRunning());
    QVERIFY(!w.rig.session.bootloaderActive());
    QVERIFY(!w.rig.timer->isActive());
    QVERIFY(w.ui().Memo_Log->toPlainText().contains(QStringLiteral("Update stopped by the user.")));
}

void TestUpdateWindow::lineLostDuringAnUpdate()
{
    const qint64 image = 10 * 1552;
    UpdateWindowRig w(withImage(image));
    QVERIFY(w.connect());
    w.show();
    w.open(w.demoFile(image));
    QSignalSpy closed(&w.window, &TForm_BootL::closed);
    w.window.BitBtn_SendClick();
    QVERIFY(w.runUntil([&] { return w.window.run().progress().sent > 2 * 1552; }, 10000));

    // The line breaks mid-transfer; one round of event processing is enough for the window to
    // report it, stop the run and close.
    w.rig.line->breakLine(QStringLiteral("Input/output error"));
    QCoreApplication::processEvents();
    QCOMPARE(w.messages.size(), 1);
    QVERIFY2(w.messages[0].startsWith(QStringLiteral("ERROR: ")), qPrintable(w.messages[0]));
    QVERIFY2(w.messages[0].contains(QStringLiteral("the update did not complete")), qPrintable(w.messages[0]));
    QVERIFY(!w.window.run().isRunning());
    QVERIFY(!w.rig.session.bootloaderActive());
    QVERIFY(!w.rig.timer->isActive());
    QCOMPARE(closed.size(), 1);
    QVERIFY(w.ui().Memo_Log->toPlainText().contains(QStringLiteral("The connection to the device was lost.")));
    QVERIFY(w.ui().BitBtn_Send->isEnabled());
}

void TestUpdateWindow::leaveVendorModeUntilARunHasEnded()
{
    UpdateWindowRig w;
    w.service = true;
    QVERIFY(w.connect());
    // Counts PKVX,VEND,L among all sentences the device has received so far.
    auto vendL = [&] { return countOf(w.received(), kVendL); };

    // Closing without a run leaves the vendor mode.
    w.show();
    w.window.close();
    // 10 ms of virtual time lets the sentence go out.
    w.run(10);
    QCOMPARE(vendL(), 1);
    // The log shows it outgoing with --> and framed.
    QVERIFY(w.ui().Memo_Log->toPlainText().contains(QStringLiteral("-->") + nmea::framedText(kVendL)));

    // A run ends ...
    w.show();
    QSignalSpy closed(&w.window, &TForm_BootL::closed);
    const QStringList values = {"7", "ABCDEFGHI", "X123", "010203"};
    for (int i = 0; i < 4; ++i)
        setGridText(w.ui().StringGrid_Config, i, values[i]);
    w.window.BitBtn_SendConfigClick();
    QVERIFY(w.runUntil([&] { return closed.size() == 1; }, 10000));
    // The end of the config run adds none, so the count stays at 1.
    QCOMPARE(vendL(), 1);

    // ... and no later close sends it again.
    w.run(3000);
    w.show();
    w.window.close();
    w.run(10);
    QCOMPARE(vendL(), 1);
}

// PKVX,VEND,X goes out with every "Update", so every close of the window
// that follows leaves vendor mode, unless a run restarted the device.
void TestUpdateWindow::everyUpdateEntryLeavesVendorMode()
{
    UpdateWindowRig w;
    w.service = true;
    MapDocument map;
    RecordingPrompts formPrompts;
    TFormMain form(w.rig.session, map);
    form.setPrompts(formPrompts);
    // The main form opens this rig's window from its Update menu entry.
    form.setUpdateWindow(&w.window);
    QVERIFY(w.connect());
    auto count = [&](const QString &body) { return countOf(w.received(), body); };
    // Triggers the entry, which sends PKVX,VEND,X, and waits up to 2 s for the window to show.
    auto update = [&] {
        pageForms(form).window.Update1->trigger();
        return w.runUntil([&] { return w.window.isVisible(); }, 2000);
    };

    // A configuration run restarts the device: no PKVX,VEND,L after it.
    QVERIFY(update());
    QSignalSpy closed(&w.window, &TForm_BootL::closed);
    const QStringList values = {"7", "ABCDEFGHI", "X123", "010203"};
    for (int i = 0; i < 4; ++i)
        setGridText(w.ui().StringGrid_Config, i, values[i]);
    w.window.BitBtn_SendConfigClick();
    QVERIFY(w.runUntil([&] { return closed.size() == 1; }, 10000));
    QCOMPARE(count(kVendL), 0);
    // 3 s of virtual time pass before the next entry.
    w.run(3000);

    // Each later "Update" closed without a run does send it.
    for (int n = 1; n <= 2; ++n) {
        QVERIFY(update());
        // n + 1, because the update() before the loop sent one already.
        QCOMPARE(count(QStringLiteral("PKVX,VEND,X")), n + 1);
        w.window.close();
        w.run(50);
        // One PKVX,VEND,L per entry closed without a run, none for the earlier run.
        QCOMPARE(count(kVendL), n);
        // The session is free again after each close.
        QVERIFY(!w.rig.session.isBusy());
    }
}

void TestUpdateWindow::updateMenuEntry_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan);
}

void TestUpdateWindow::updateMenuEntry()
{
    QFETCH(QLocale, locale);
    // The user's default locale is saved before changing it; the guard restores it even when a
    // check fails.
    const QLocale userLocale;
    QLocale::setDefault(locale);
    const auto restore = qScopeGuard([&] { QLocale::setDefault(userLocale); });
    UpdateWindowRig w;
    MapDocument map;
    RecordingPrompts formPrompts;
    TFormMain form(w.rig.session, map);
    form.setPrompts(formPrompts);
    form.setUpdateWindow(&w.window);
    QVERIFY(w.connect());
    // The admin id goes into the PKVX,SET,ADM sentence sent after PKVX,VEND,X.
    form.access().setAdminId(QStringLiteral("ADMIN01"));
    const qsizetype before = w.received().size();

    QVERIFY(pageForms(form).window.Update1->isEnabled());
    pageForms(form).window.Update1->trigger();
    QVERIFY(w.runUntil([&] { return w.window.isVisible(); }, 2000));

    const QString progDate = pageForms(form).statics.Edit_ProgDate->text();
    QCOMPARE(pageForms(form).statics.Edit_AdminID->text(), QStringLiteral("ADMIN01"));
    QCOMPARE(form.access().progDate(), progDate);
    // The fixed numeric form a write records, whatever the user's locale.
    const QDateTime now = QDateTime::currentDateTime();
    bool recent = false;
    // Any stamp from now back to 29 s earlier is accepted, always formatted with the C locale, so
    // German or Japanese settings cannot change it.
    for (int s = 0; s < 30 && !recent; ++s)
        recent = progDate == QLocale::c().toString(now.addSecs(-s), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    QVERIFY2(recent, qPrintable(progDate));
    // The entry sends PKVX,VEND,X, then the admin sentence carrying the same stamp the form shows.
    QCOMPARE(w.received(before),
             (QStringList{QStringLiteral("PKVX,VEND,X"), QStringLiteral("PKVX,SET,ADM,ADMIN01,") + progDate}));

    // The exchange waits for the window, without a busy cursor over it and
    // without letting another "Update" start.
    QVERIFY(w.rig.session.isBusy());
    QVERIFY(!pageForms(form).window.Update1->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    w.window.close();
    w.run(50);
    QVERIFY(!w.rig.session.isBusy());
    // After the close the exchange is back at step 0 and reports Finished, and the entry is usable
    // again.
    QCOMPARE(w.rig.session.exchangeStep(), 0);
    QCOMPARE(w.rig.session.responseStatus(), quint8(rs::Finished));
    QVERIFY(pageForms(form).window.Update1->isEnabled());
}

KORVEX_TEST_MAIN(tst_update_window, TestUpdateWindow)
#include "tst_update_window.moc"
