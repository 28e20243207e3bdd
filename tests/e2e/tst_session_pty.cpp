#include "session/DeviceSession.h"
#include "link/SerialLink.h"
#include "link/VirtualPorts.h"
#include "main/MainExchanges.h"
#include "main/ConnectionGroup.h"
#include "main/UnitMain.h"
#include "sim/PtyDevice.h"
#include "support/RecordingPrompts.h"
#include "support/MainForms.h"
#include "support/TestCase.h"

#include <QTemporaryDir>
#include <QTest>

// The device session over the real serial path when the line misbehaves:
// the device vanishes in the middle of a read-out, or the user presses
// buttons while the handshake runs.
class TestSessionPty : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void deviceVanishingMidReadOut();
    void readOutPressedDuringTheHandshake();

private:
    struct Window
    {
        Window()
        {
            form.setPrompts(prompts);
            QObject::connect(&session, &DeviceSession::traffic, [this](const QString &, TrafficDirection d) {
                if (d == TrafficDirection::Transmitted)
                    ++sent;
            });
        }
        bool connectTo(const QString &name)
        {
            form.connection().ComboBox_PortEnter();
            const int index = pageForms(form).statics.ComboBox_Port->findText(name);
            pageForms(form).statics.ComboBox_Port->setCurrentIndex(index);
            if (index < 0)
                return false;
            form.connection().BitBtn_ConnectClick();
            return true;
        }
        DeviceSession session{std::make_unique<SerialLink>()};
        MapDocument map;
        RecordingPrompts prompts;
        TFormMain form{session, map};
        QStringList &messages = prompts.messages;
        int sent = 0;
    };

    static std::unique_ptr<PtyDevice> startDevice(const QString &name, int lineRate)
    {
        SimOptions o;
        o.lineRate = lineRate;
        auto device = std::make_unique<PtyDevice>(o);
        if (!device->start() || device->publish(name).isEmpty())
            return nullptr;
        return device;
    }

    QTemporaryDir m_runtime;
};

void TestSessionPty::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
}

void TestSessionPty::deviceVanishingMidReadOut()
{
    // At 19200 baud a read-out takes a few seconds: time to pull the plug.
    auto device = startDevice(QStringLiteral("KORVEX-GONE"), 19200);
    QVERIFY(device);
    Window w;
    QVERIFY(w.connectTo(QStringLiteral("KORVEX-GONE")));
    QTRY_VERIFY_WITH_TIMEOUT(w.session.exchangeStep() >= 6, 10000);
    QVERIFY(w.session.isBusy());

    device.reset(); // the device is gone, as when the adapter is pulled
    QTRY_COMPARE_WITH_TIMEOUT(w.messages.size(), 1, 3000);
    QVERIFY2(w.messages.first().contains(QStringLiteral("KORVEX-GONE"))
                 && w.messages.first().contains(QStringLiteral("lost")),
             qPrintable(w.messages.first()));
    QVERIFY(!w.session.isBusy());
    QVERIFY(!w.session.isOpen());
    QCOMPARE(pageForms(w.form).statics.Panel_Connect->text(), QStringLiteral("Disconnected"));
    QVERIFY(pageForms(w.form).statics.BitBtn_Connect->isEnabled());
    QVERIFY(!pageForms(w.form).statics.BitBtn_Disconnect->isEnabled());
    QVERIFY(!pageForms(w.form).statics.BitBtn_Save->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // Nothing more is sent, and no step gives up later with a second box.
    const int sentAtLoss = w.sent;
    QTest::qWait(4000);
    QCOMPARE(w.sent, sentAtLoss);
    QCOMPARE(w.messages.size(), 1);

    // The device comes back: the tool connects again.
    auto again = startDevice(QStringLiteral("KORVEX-BACK"), 0);
    QVERIFY(again);
    QVERIFY(w.connectTo(QStringLiteral("KORVEX-BACK")));
    QTRY_COMPARE_WITH_TIMEOUT(pageForms(w.form).statics.Panel_Connect->text(), QStringLiteral("Connected"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!w.session.isBusy(), 15000);
    QCOMPARE(w.messages.size(), 1);
}

void TestSessionPty::readOutPressedDuringTheHandshake()
{
    auto device = startDevice(QStringLiteral("KORVEX-EARLY"), 0);
    QVERIFY(device);
    Window w;
    QVERIFY(w.connectTo(QStringLiteral("KORVEX-EARLY")));
    QTRY_COMPARE_WITH_TIMEOUT(pageForms(w.form).statics.Panel_Connect->text(),
                              QStringLiteral("Connecting to KORVEX (R210/215). Wait..."), 3000);
    QCOMPARE(w.session.exchangeStep(), 1);
    // The buttons that start exchanges are locked; a press that gets
    // through anyway starts nothing.
    QVERIFY(!pageForms(w.form).admin.Button_Get_Admin->isEnabled());
    QVERIFY(!pageForms(w.form).history.Button_History->isEnabled());
    w.form.exchanges().Button_Get_AdminClick();
    w.form.exchanges().Button_HistoryClick();
    w.form.exchanges().BitBtn_SaveClick();
    QTRY_VERIFY_WITH_TIMEOUT(w.session.connectionState() == ConnectionState::Connected && !w.session.isBusy(), 15000);
    // One handshake query and one read-out: nothing else went out.
    const QStringList bodies = device->device().receivedBodies();
    QCOMPARE(bodies.count(QStringLiteral("PKVX,HIST,0")), 1);
    QCOMPARE(bodies.count(QStringLiteral("PKVX,HIST,2")), 0);
    QVERIFY(!bodies.join(u'|').contains(QStringLiteral("VEND")));
    QVERIFY(w.messages.isEmpty());
    // At the end of the handshake Connect and Disconnect are usable as they should be.
    QVERIFY(!pageForms(w.form).statics.BitBtn_Connect->isEnabled());
    QVERIFY(pageForms(w.form).statics.BitBtn_Disconnect->isEnabled());
    QVERIFY(pageForms(w.form).admin.Button_Get_Admin->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

KORVEX_TEST_MAIN(tst_session_pty, TestSessionPty)
#include "tst_session_pty.moc"
