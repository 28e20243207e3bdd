// The firmware update end to end: the main window's "Update" entry, the
// update window and the real serial path on a pseudo-terminal, with the
// simulated device on the other end. A whole update from the demo file, a
// production record written and read back, and the line pulled in the
// middle of an update.
//
// With KORVEX_SCREENSHOT_DIR set, the window is saved as PNG after the file
// was opened and when the update was confirmed (run under Xvfb for real
// fonts: QT_QPA_PLATFORM=xcb xvfb-run -a build-dev/tests/firmware/tst_update_pty).

#include "support/RecordingPrompts.h"
#include "support/SessionProbe.h"
#include "windows/UnitBootL.h"
#include "link/VirtualPorts.h"
#include "main/ConnectionGroup.h"
#include "main/UnitMain.h"
#include "sim/PtyDevice.h"
#include "windows/UnitTerminal.h"
#include "ui_UnitBootL.h"
#include "support/MainForms.h"
#include "support/TestCase.h"

#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The demo file's path comes from the build as KORVEX_DEMO_UPDATE; the first test checks it
// exists.
const QString kDemoFile = QStringLiteral(KORVEX_DEMO_UPDATE);
// 200 kB, the demo file's image size; the simulated device is given the same.
constexpr qint64 kDemoImage = 200 * 1024;

// The window as the user sees it, with a message box over it when given.
void saveScreenshot(QWidget &window, const QString &name, const QString &caption = {}, const QString &text = {})
{
    // Without KORVEX_SCREENSHOT_DIR nothing is grabbed and no folder is made, so normal runs only
    // test.
    const QString dir = qEnvironmentVariable("KORVEX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    // Grabbed at once: letting events run here would let the run go on.
    QImage image = window.grab().toImage();
    if (!text.isEmpty()) {
        // The box is never shown: once polished and sized it is rendered by grab() and painted
        // onto the window's picture, so no modal dialog holds the run.
        QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok);
        box.ensurePolished();
        box.adjustSize();
        const QPixmap boxPicture = box.grab();
        QPainter painter(&image);
        // Over the header text, leaving the progress bar and the log in sight.
        painter.drawPixmap((image.width() - boxPicture.width()) / 2, image.height() / 4 - boxPicture.height() / 2,
                           boxPicture);
    }
    image.save(QDir(dir).filePath(name));
}

// Members are built in declaration order, so session and map exist before form and window take
// them; the body then sets the environment, starts the device and fills the prompt rules before
// the form is shown.
struct Harness
{
    explicit Harness(SimOptions options) : device(std::make_unique<PtyDevice>(options))
    {
        QVERIFY(runtime.isValid());
        // XDG_RUNTIME_DIR is pointed at the temporary folder before the device starts and
        // publishes its name.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        QVERIFY2(device->start(), qPrintable(device->errorString()));
        // The device publishes itself as KORVEX-SIM, the name connectAndRead looks for in the port
        // list.
        QVERIFY(!device->publish(QStringLiteral("KORVEX-SIM")).isEmpty());
        form.setTerminal(&terminal);
        form.setPrompts(mainPrompts);
        // The update window is told service mode is on throughout.
        window.serviceMode = [] { return true; };
        window.setPrompts(windowPrompts);
        // Every file question is answered with the demo file and every yes/no question with Yes;
        // message calls go on to onMessage, when one is set, at the moment the message is shown.
        windowPrompts.fileRule = [](const RecordingPrompts::Call &) { return kDemoFile; };
        windowPrompts.onCall = [this](const RecordingPrompts::Call &call) {
            if (call.kind == RecordingPrompts::Kind::Message && onMessage)
                onMessage(call.caption, call.text);
        };
        windowPrompts.answerRule = [](const RecordingPrompts::Call &) { return Prompts::Yes; };
        form.setUpdateWindow(&window);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }

    static SimOptions options()
    {
        SimOptions o;
        o.lineRate = 0;
        o.imageSize = kDemoImage;
        return o;
    }

    // Refreshes the port list, picks KORVEX-SIM and clicks Connect, then waits up to 30 s for the
    // session to go idle; true only if it then reports Connected, false at once when the name is
    // missing.
    bool connectAndRead()
    {
        form.connection().ComboBox_PortEnter();
        const int index = pageForms(form).statics.ComboBox_Port->findText(QStringLiteral("KORVEX-SIM"));
        if (index < 0)
            return false;
        pageForms(form).statics.ComboBox_Port->setCurrentIndex(index);
        form.connection().BitBtn_ConnectClick();
        QTest::qWait(20);
        return QTest::qWaitFor([this] { return !session.isBusy(); }, 30000)
            && session.connectionState() == ConnectionState::Connected;
    }

    // File > Update: the administrator entry, then the window.
    bool openUpdateWindow()
    {
        // Triggers the same action as the menu entry, then waits up to 5 s for the window to show.
        pageForms(form).window.Update1->trigger();
        return QTest::qWaitFor([this] { return window.isVisible(); }, 5000);
    }

    QString grid(int row) const
    {
        // Column 1 holds the values; a missing item reads as empty.
        const QTableWidgetItem *item = window.ui->StringGrid_Config->item(row, 1);
        return item ? item->text() : QString();
    }

    QTemporaryDir runtime;
    std::unique_ptr<PtyDevice> device;
    TFormTerminal terminal;
    DeviceSession session{std::make_unique<SerialLink>()};
    MapDocument map;
    RecordingPrompts mainPrompts;
    RecordingPrompts windowPrompts;
    TFormMain form{session, map};
    TForm_BootL window{session};
    // References into the prompts' lists; each recorded message reads "Caption: text", as in
    // "Information: Update successfully finished."
    QStringList &messages = windowPrompts.messages;
    QStringList &mainMessages = mainPrompts.messages;
    // Set by a test to act on window messages; when empty nothing is done.
    std::function<void(const QString &, const QString &)> onMessage;
};

} // namespace

class TestUpdatePty : public QObject
{
    Q_OBJECT

private slots:
    void wholeUpdateFromTheDemoFile();
    void productionRecordWrittenAndReadBack();
    void linePulledDuringAnUpdate();
};

void TestUpdatePty::wholeUpdateFromTheDemoFile()
{
    QVERIFY2(QFile::exists(kDemoFile), qPrintable(kDemoFile));
    Harness h(Harness::options());
    QVERIFY(h.connectAndRead());
    QVERIFY(h.openUpdateWindow());
    Ui::TForm_BootL &ui = *h.window.ui;

    // Opens the file the file rule names; the panels then show the device's 4.07 and the file's
    // 4.08.
    h.window.BitBtnOpenCryptClick();
    QCOMPARE(ui.Panel_SW_old->text(), QStringLiteral("4.07"));
    QCOMPARE(ui.Panel_SW_new->text(), QStringLiteral("4.08"));
    // 204800 bytes make 131 full blocks and one of 1488, 120900 ms in all.
    QCOMPARE(ui.Label_Transfer->text(), QStringLiteral("132 blocks, about 2:01 min at 19200 baud"));
    saveScreenshot(h.window, QStringLiteral("update-file-opened.png"));

    QSignalSpy closed(&h.window, &TForm_BootL::closed);
    bool openAtVerdict = false;
    // The verdict message must come while the window is still visible, before it closes.
    h.onMessage = [&](const QString &caption, const QString &text) {
        openAtVerdict = h.window.isVisible();
        saveScreenshot(h.window, QStringLiteral("update-finished.png"), caption, text);
    };
    h.window.BitBtn_SendClick();
    bool runningSaved = false;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // The running picture is taken once, when more than half of the image has been sent.
            if (!runningSaved && h.window.run().progress().sent > kDemoImage / 2) {
                runningSaved = true;
                saveScreenshot(h.window, QStringLiteral("update-running.png"));
            }
            return closed.size() == 1;
        },
        90000));
    QCOMPARE(h.messages, QStringList{QStringLiteral("Information: Update successfully finished.")});
    QVERIFY(openAtVerdict);
    // The simulated device itself now reports 4.08.
    QCOMPARE(h.device->device().firmwareVersion(), QStringLiteral("4.08"));
    // Events run 50 ms more before the session must be idle and out of the bootloader.
    QTest::qWait(50);
    QVERIFY(!h.session.isBusy());
    QVERIFY(!h.session.bootloaderActive());

    // After the restart, "Read Config" brings the device's greeting with the
    // new version.
    QTest::qWait(2500);
    // Cleared, so the messages of the second visit take no screenshots.
    h.onMessage = {};
    QVERIFY(h.openUpdateWindow());
    h.window.BitBtn_ReadConfClick();
    // Read Config fills Panel_SW_old from the device; seeing 4.08 there shows the update took.
    QVERIFY(QTest::qWaitFor([&] { return ui.Panel_SW_old->text() == QStringLiteral("4.08"); }, 5000));
    // The main window's prompts carry the greeting as "Device-Information: ", with the version in
    // the SW: form the version tests accept.
    QVERIFY(QTest::qWaitFor([&] { return !h.mainMessages.isEmpty(); }, 2000));
    QVERIFY2(h.mainMessages.last().startsWith(QStringLiteral("Device-Information: ")),
             qPrintable(h.mainMessages.last()));
    QVERIFY2(h.mainMessages.last().contains(QStringLiteral("SW:4.08")), qPrintable(h.mainMessages.last()));
    h.window.close();
}

void TestUpdatePty::productionRecordWrittenAndReadBack()
{
    Harness h(Harness::options());
    QVERIFY(h.connectAndRead());
    QVERIFY(h.openUpdateWindow());
    QTableWidget *grid = h.window.ui->StringGrid_Config;
    // Four rows of values for Send Config; the window closes and reports once the record is
    // written.
    const QStringList values = {QStringLiteral("7"), QStringLiteral("ABCDEFGHI"), QStringLiteral("X123"),
                                QStringLiteral("010203")};
    for (int row = 0; row < 4; ++row)
        grid->item(row, 1)->setText(values[row]);
    QSignalSpy closed(&h.window, &TForm_BootL::closed);
    h.window.BitBtn_SendConfigClick();
    QVERIFY(QTest::qWaitFor([&] { return closed.size() == 1; }, 15000));
    QCOMPARE(h.messages, QStringList{QStringLiteral("Information: Config successfully finished.")});

    // 2.5 s for the device's restart, as after an update.
    QTest::qWait(2500);
    QVERIFY(h.openUpdateWindow());
    // On a fresh visit row 1 is empty, so the values seen later come from the device, not from the
    // earlier edit.
    QCOMPARE(h.grid(1), QString());
    h.window.BitBtn_ReadConfClick();
    QVERIFY(QTest::qWaitFor([&] { return !h.grid(1).isEmpty(); }, 5000));
    // The "7" typed in row 0 comes back as "07".
    QCOMPARE(h.grid(0), QStringLiteral("07"));
    QCOMPARE(h.grid(1), QStringLiteral("ABCDEFGHI"));
    QCOMPARE(h.grid(2), QStringLiteral("X123"));
    QCOMPARE(h.grid(3), QStringLiteral("010203"));
    // The Config tab is brought forward only for the screenshot.
    h.window.ui->PageControl_BootL->setCurrentWidget(h.window.ui->TabSheet_Config);
    saveScreenshot(h.window, QStringLiteral("config-read-back.png"));
    h.window.close();
}

void TestUpdatePty::linePulledDuringAnUpdate()
{
    Harness h(Harness::options());
    QVERIFY(h.connectAndRead());
    QVERIFY(h.openUpdateWindow());
    h.window.BitBtnOpenCryptClick();
    QSignalSpy closed(&h.window, &TForm_BootL::closed);
    h.window.BitBtn_SendClick();
    // Waits until more than three full blocks, 3 × 1552 = 4656 bytes, have gone out.
    QVERIFY(QTest::qWaitFor([&] { return h.window.run().progress().sent > 3 * 1552; }, 20000));

    // Destroying the device ends the other side of the line while blocks are still going out.
    h.device.reset(); // the adapter is pulled
    QVERIFY(QTest::qWaitFor([&] { return closed.size() == 1; }, 5000));
    // Exactly one message, an error saying the update did not complete; the run stopped, the
    // bootloader was left and the port closed.
    QCOMPARE(h.messages.size(), 1);
    QVERIFY2(h.messages[0].startsWith(QStringLiteral("ERROR: ")), qPrintable(h.messages[0]));
    QVERIFY2(h.messages[0].contains(QStringLiteral("the update did not complete")), qPrintable(h.messages[0]));
    QVERIFY(!h.window.run().isRunning());
    QVERIFY(!h.session.bootloaderActive());
    QVERIFY(!h.session.isOpen());
    // After 50 ms more the session must be idle and the main window show Disconnected.
    QTest::qWait(50);
    QVERIFY(!h.session.isBusy());
    QCOMPARE(pageForms(h.form).statics.Panel_Connect->text(), QStringLiteral("Disconnected"));
}

KORVEX_TEST_MAIN(tst_update_pty, TestUpdatePty)
#include "tst_update_pty.moc"
