/*
 * Drives the main window's connect and disconnect against a pseudo-terminal peer. Each test
 * publishes the peer under a port name before building its Harness, and unpublishes it at the end.
 * The port list and the serial link then treat the peer like any other port. initTestCase gives
 * XDG_RUNTIME_DIR a fresh temporary path before any test publishes. A test picks the name in the
 * combo box as a user would, clicks Connect, and reads the outcome from the connect panel, the
 * buttons, the terminal lines and the messages the prompts record.
 */
#include "support/PtyPeer.h"
#include "support/RecordingPrompts.h"
#include "support/TestCase.h"

#include "link/NmeaCodec.h"
#include "link/VirtualPorts.h"
#include "main/ConnectionGroup.h"
#include "main/UnitMain.h"
#include "windows/UnitTerminal.h"
#include "support/MainForms.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The connect handshake over a real pseudo-terminal: the tool lists the peer
// as a virtual port, opens it at Connect and talks to it through the real
// serial path.
class TestConnectPty : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void portListShowsVirtualPort();
    void answeringPeerIsConnected();
    void silentPeerFailsAfterTwoQueries();
    void fixReportingPeerConnectsAtFirstTick();
    void connectWithoutChoiceAsksForPort();
    void vanishedPortNamesTheReason();

private:
    // Members are built in declaration order, so session and map exist before form takes them, and
    // prompts exists before the constructor body hands it to form.
    struct Harness
    {
        Harness()
        {
            form.setTerminal(&terminal);
            form.setPrompts(prompts);
        }
        // Refreshes the port list as entering the combo box would, then selects by text; an
        // unknown name gives index -1, which clears the selection and makes this return false.
        bool choose(const QString &name)
        {
            form.connection().ComboBox_PortEnter();
            const int index = pageForms(form).statics.ComboBox_Port->findText(name);
            pageForms(form).statics.ComboBox_Port->setCurrentIndex(index);
            return index >= 0;
        }
        DeviceSession session{std::make_unique<SerialLink>()};
        MapDocument map;
        RecordingPrompts prompts;
        TFormMain form{session, map};
        TFormTerminal terminal;
        // Each recorded message reads as its kind, a colon and its text, for example "Error:
        // Connection failed.".
        QStringList &messages = prompts.messages;
    };

    // Lives as long as the test object, so the folder set in initTestCase stays in place for every
    // test.
    QTemporaryDir m_runtime;
};

void TestConnectPty::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    // Set once, before any test publishes a port, so every publish and port scan in this run uses
    // the temporary folder.
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
}

void TestConnectPty::portListShowsVirtualPort()
{
    PtyPeer peer;
    QVERIFY(peer.isValid());
    // publish gives an empty result when it fails, which is why each test checks it before going
    // on.
    QVERIFY(!virtualports::publish(QStringLiteral("PEER-LIST"), peer.slavePath()).isEmpty());
    Harness h;
    QVERIFY(h.choose(QStringLiteral("PEER-LIST")));
    QCOMPARE(pageForms(h.form).statics.Panel_Connect->text(), QStringLiteral("Disconnected"));
    QVERIFY(pageForms(h.form).statics.BitBtn_Connect->isEnabled());
    virtualports::unpublish(QStringLiteral("PEER-LIST"), peer.slavePath());
}

void TestConnectPty::answeringPeerIsConnected()
{
    PtyPeer peer;
    QVERIFY(!virtualports::publish(QStringLiteral("PEER-ANSWER"), peer.slavePath()).isEmpty());
    // The peer answers only this exact line, checksum and line end included; any other line it
    // receives gets no reply.
    peer.onLine = [&](const QByteArray &line) {
        if (line == "$PKVX,GET,MMSI*59\r\n")
            peer.send(nmea::frame(QStringLiteral("PKVX,RES,MMSI,123456789")));
    };
    Harness h;
    QVERIFY(h.choose(QStringLiteral("PEER-ANSWER")));
    // Connect resets what the last connection left, once.
    QSignalSpy resets(&h.session, &DeviceSession::disconnected);
    h.form.connection().BitBtn_ConnectClick();
    QCOMPARE(resets.count(), 1);
    // Connected is reached only after the reply has been read from the port, so the check polls
    // for up to 3 s.
    QTRY_COMPARE_WITH_TIMEOUT(pageForms(h.form).statics.Panel_Connect->text(), QStringLiteral("Connected"), 3000);
    QVERIFY(!peer.lines.isEmpty());
    QCOMPARE(peer.lines.first(), QByteArray("$PKVX,GET,MMSI*59\r\n"));
    QVERIFY(pageForms(h.form).statics.BitBtn_Disconnect->isEnabled());
    QVERIFY(!pageForms(h.form).statics.BitBtn_Connect->isEnabled());
    QVERIFY(h.messages.isEmpty());
    // The terminal shows the reply with its checksum, taken here as the last two characters of the
    // framed text.
    QVERIFY(h.terminal.lines().contains(QStringLiteral("$PKVX,RES,MMSI,123456789*")
                                        + nmea::framedText(QStringLiteral("PKVX,RES,MMSI,123456789")).right(2)));
    h.form.connection().BitBtn_DisconnectClick();
    QCOMPARE(pageForms(h.form).statics.Panel_Connect->text(), QStringLiteral("Disconnected"));
    QCOMPARE(resets.count(), 2);
    virtualports::unpublish(QStringLiteral("PEER-ANSWER"), peer.slavePath());
}

void TestConnectPty::silentPeerFailsAfterTwoQueries()
{
    PtyPeer peer;
    QVERIFY(!virtualports::publish(QStringLiteral("PEER-SILENT"), peer.slavePath()).isEmpty());
    Harness h;
    QVERIFY(h.choose(QStringLiteral("PEER-SILENT")));
    // The clock starts just before Connect so the elapsed time covers the whole handshake; 6 s is
    // only the polling limit.
    QElapsedTimer clock;
    clock.start();
    h.form.connection().BitBtn_ConnectClick();
    QTRY_VERIFY_WITH_TIMEOUT(!h.messages.isEmpty(), 6000);
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(h.messages, QStringList{QStringLiteral("Error: Connection failed.")});
    // With no reply the identity query goes out exactly twice before the single error.
    QCOMPARE(peer.lines, (QList<QByteArray>{"$PKVX,GET,MMSI*59\r\n", "$PKVX,GET,MMSI*59\r\n"}));
    // First tick after 1 s, failure about 2.1 s after it.
    QVERIFY2(elapsed >= 3000 && elapsed < 4500, QByteArray::number(elapsed));
    QCOMPARE(pageForms(h.form).statics.Panel_Connect->text(), QStringLiteral("Disconnected"));
    QVERIFY(pageForms(h.form).statics.BitBtn_Connect->isEnabled());
    // A failed handshake must also close the serial link, not just reset the panel and buttons.
    QVERIFY(!h.session.isOpen());
    virtualports::unpublish(QStringLiteral("PEER-SILENT"), peer.slavePath());
}

void TestConnectPty::fixReportingPeerConnectsAtFirstTick()
{
    PtyPeer peer;
    QVERIFY(!virtualports::publish(QStringLiteral("PEER-GPS"), peer.slavePath()).isEmpty());
    QTimer fixes;
    // Status A marks an RMC sentence that reports a position fix; the timer sends one every 40 ms,
    // starting before Connect.
    QObject::connect(&fixes, &QTimer::timeout, [&] {
        peer.send(nmea::frame(QStringLiteral("GPRMC,120000,A,5400.000,N,01000.000,E,0.0,0.0,121226,,")));
    });
    fixes.start(40); // several fixes fall into the first 100 ms window
    Harness h;
    QVERIFY(h.choose(QStringLiteral("PEER-GPS")));
    h.form.connection().BitBtn_ConnectClick();
    QTRY_COMPARE_WITH_TIMEOUT(pageForms(h.form).statics.Panel_Connect->text(), QStringLiteral("Connected"), 3000);
    // Connected without ever being asked: no handshake query went out.
    QVERIFY(!peer.received.contains("PKVX,GET,MMSI"));
    virtualports::unpublish(QStringLiteral("PEER-GPS"), peer.slavePath());
}

void TestConnectPty::connectWithoutChoiceAsksForPort()
{
    Harness h;
    h.form.connection().ComboBox_PortEnter();
    // No port is published here, and index -1 leaves none chosen, so Connect is refused with a
    // message and the Connect button ends disabled.
    pageForms(h.form).statics.ComboBox_Port->setCurrentIndex(-1);
    h.form.connection().BitBtn_ConnectClick();
    QCOMPARE(h.messages, QStringList{QStringLiteral("Error: Select COM-Port first !")});
    QVERIFY(!pageForms(h.form).statics.BitBtn_Connect->isEnabled());
}

void TestConnectPty::vanishedPortNamesTheReason()
{
    // Held through unique_ptr so the peer can be destroyed mid-test while its path stays in hand
    // for unpublishing.
    auto peer = std::make_unique<PtyPeer>();
    const QString path = peer->slavePath();
    QVERIFY(!virtualports::publish(QStringLiteral("PEER-GONE"), path).isEmpty());
    Harness h;
    QVERIFY(h.choose(QStringLiteral("PEER-GONE")));
    peer.reset(); // the device disappears between the scan and Connect
    h.form.connection().BitBtn_ConnectClick();
    // The failure is reported after the open attempt, so the count is polled; only the message's
    // start is fixed.
    QTRY_COMPARE(h.messages.size(), 1);
    QVERIFY2(h.messages.first().startsWith(QStringLiteral("Error: The port ")), qPrintable(h.messages.first()));
    QCOMPARE(pageForms(h.form).statics.Panel_Connect->text(), QStringLiteral("Disconnected"));
    QVERIFY(pageForms(h.form).statics.BitBtn_Connect->isEnabled());
    virtualports::unpublish(QStringLiteral("PEER-GONE"), path);
}

KORVEX_TEST_MAIN(tst_connect_pty, TestConnectPty)
#include "tst_connect_pty.moc"
