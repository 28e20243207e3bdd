/*
 * Tests the terminal view and the traffic log as the main window and device session feed them.
 * Window builds a session on a FakeLine and a fake timer, and gives the main form the terminal and
 * recording prompts. Its receive feeds raw text to the line as if the device sent it, and send
 * writes through the session. Other tests drive TFormTerminal alone through AddReceiveText and
 * AddTransmitText. The log tests run in a temporary working folder, where the log is named for its
 * date, and check that keys are masked and that no one but the owner has permissions.
 */
#include "support/SessionProbe.h"
#include "support/FakeLine.h"
#include "support/TestCase.h"
#include "support/TestFiles.h"
#include "support/FakeSequencerTimer.h"
#include "support/RecordingPrompts.h"

#include "link/TrafficLog.h"
#include "main/ConnectionGroup.h"
#include "main/TerminalPanel.h"
#include "main/UnitMain.h"
#include "windows/UnitTerminal.h"
#include "support/MainForms.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A port that refuses to open, with the reason the system gives.
class RefusingLine final : public IDeviceLine
{
public:
    // Every open fails. The reason, naming the location, is written only when the caller passes a
    // place to put it.
    bool open(const QString &location, QString *error) override
    {
        if (error)
            *error = QStringLiteral("The port %1 could not be opened: it is busy.").arg(location);
        return false;
    }
    void close() override {}
    bool isOpen() const override { return false; }
    void write(const QByteArray &) override {}
};

} // namespace

// The terminal view and the traffic log as the main window feeds them.
class TestTerminal : public QObject
{
    Q_OBJECT

private slots:
    void onlyReceivedLinesBeforeTheAccessCode();
    void pauseDropsBothWays();
    void clearEmptiesTheView();
    void viewKeepsTheLastLines();
    void bootloaderLineBypassesViewAndLog();
    void logHoldsReceivedSentencesMasked();
    void logOfAnEarlierRunBecomesOwnerOnly();
    void serviceOpenSaysWhyThePortFails_data();
    void serviceOpenSaysWhyThePortFails();
    void keysMaskedBelowTheServiceLevel_data();
    void keysMaskedBelowTheServiceLevel();

private:
    // The session owns the FakeLine, and line keeps a pointer to it for feeding. form is declared
    // after session, map and prompts, which it is built from or given. terminal is declared first,
    // so it is destroyed after the form that was given it.
    struct Window
    {
        Window()
            : line(new FakeLine),
              session(std::unique_ptr<IDeviceLine>(line), std::make_unique<FakeSequencerTimer>()),
              form(session, map)
        {
            form.setTerminal(&terminal);
            form.setPrompts(prompts);
        }
        void receive(const QString &captured) { line->feed(captured); }
        void send(const QString &body) { SessionProbe::sendNMEA(session, body); }
        TFormTerminal terminal;
        FakeLine *line;
        DeviceSession session;
        MapDocument map;
        RecordingPrompts prompts;
        TFormMain form;
        QStringList &messages = prompts.messages;
    };
};

void TestTerminal::onlyReceivedLinesBeforeTheAccessCode()
{
    Window w;
    w.send(QStringLiteral("PKVX,GET,MMSI"));
    // Received text is shown with a '$' in front and without its CR. The GET sent before it is not
    // shown at this level.
    w.receive(QStringLiteral("PKVX,RES,ACK*18\r"));
    QCOMPARE(w.terminal.lines(), QStringList{QStringLiteral("$PKVX,RES,ACK*18")});

    w.terminal.setTransmittedShown(true); // the trace level shows what was sent too
    w.send(QStringLiteral("PKVX,GET,MMSI"));
    // Sent lines are prefixed with "--> " and carry the checksum the session framed.
    QCOMPARE(w.terminal.lines().last(), QStringLiteral("--> $PKVX,GET,MMSI*59"));
}

void TestTerminal::pauseDropsBothWays()
{
    Window w;
    w.terminal.setTransmittedShown(true);
    // While stopped, both directions are dropped, not held: after Start only the line received
    // then appears.
    w.terminal.findChild<QPushButton *>(QStringLiteral("BitBtn_Stop"))->click();
    w.send(QStringLiteral("PKVX,GET,RR"));
    w.receive(QStringLiteral("PKVX,RES,ACK*18\r"));
    QVERIFY(w.terminal.lines().isEmpty());
    w.terminal.findChild<QPushButton *>(QStringLiteral("BitBtn_Start"))->click();
    w.receive(QStringLiteral("GPRMC,1*00\r"));
    QCOMPARE(w.terminal.lines(), QStringList{QStringLiteral("$GPRMC,1*00")});
}

void TestTerminal::clearEmptiesTheView()
{
    Window w;
    w.receive(QStringLiteral("GPRMC,1*00\r"));
    w.terminal.findChild<QPushButton *>(QStringLiteral("BitBtn_Clear"))->click();
    QVERIFY(w.terminal.lines().isEmpty());
}

void TestTerminal::viewKeepsTheLastLines()
{
    TFormTerminal terminal;
    // 25 lines more than the view keeps: $L0 to $L24 are dropped, and the last kept is numbered
    // kMaxLines + 24.
    for (int i = 0; i < TFormTerminal::kMaxLines + 25; ++i)
        terminal.AddReceiveText(QStringLiteral("$L%1\r").arg(i));
    const QStringList lines = terminal.lines();
    QCOMPARE(lines.size(), TFormTerminal::kMaxLines);
    QCOMPARE(lines.first(), QStringLiteral("$L25"));
    QCOMPARE(lines.last(), QStringLiteral("$L%1").arg(TFormTerminal::kMaxLines + 24));
}

void TestTerminal::bootloaderLineBypassesViewAndLog()
{
    QTemporaryDir dir;
    const WorkingFolder folder(dir.path());
    {
        Window w;
        w.form.terminal().Shape_DebugClick(); // opens the terminal and the log; no port to open
        QCOMPARE(w.messages.size(), 1);
        QVERIFY(w.messages[0].startsWith(QStringLiteral("ERROR: Could not open COM-Port.\r\n")));
        QVERIFY(w.session.trafficLogOpen());
        QStringList toBootloader;
        QObject::connect(&w.session, &DeviceSession::bootloaderText, [&](const QString &t) { toBootloader << t; });
        // With the bootloader active, received text goes to bootloaderText whole, CR included, and
        // neither the view nor the log gets it.
        SessionProbe::setBootloaderActive(w.session, true);
        w.receive(QStringLiteral("PKVX,BOO,Next*5B\r"));
        QCOMPARE(toBootloader, QStringList{QStringLiteral("PKVX,BOO,Next*5B\r")});
        QVERIFY(w.terminal.lines().isEmpty());
        QFile log(w.session.trafficLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The click opened the log, yet it holds nothing.
        QVERIFY(log.readAll().isEmpty());
    }
}

void TestTerminal::serviceOpenSaysWhyThePortFails_data()
{
    QTest::addColumn<bool>("portChosen");
    QTest::addColumn<QString>("reason");
    // Without a chosen port the form gives its own reason. With one, RefusingLine's refusal text
    // is passed on, naming the path.
    QTest::newRow("no port chosen") << false << "Select COM-Port first !";
    QTest::newRow("port refuses") << true << "The port /dev/ttyKX0 could not be opened: it is busy.";
}

void TestTerminal::serviceOpenSaysWhyThePortFails()
{
    QFETCH(bool, portChosen);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const WorkingFolder folder(dir.path());
    TFormTerminal terminal;
    DeviceSession session(std::make_unique<RefusingLine>(), std::make_unique<FakeSequencerTimer>());
    MapDocument map;
    RecordingPrompts prompts;
    TFormMain form(session, map);
    form.setTerminal(&terminal);
    form.setPrompts(prompts);
    QStringList &messages = prompts.messages;
    if (portChosen) {
        // PortNumbers pairs the name shown in the combo box with the path that is opened, so the
        // message names /dev/ttyKX0.
        form.connection().PortNumbers = {{QStringLiteral("ttyKX0"), QStringLiteral("/dev/ttyKX0")}};
        pageForms(form).statics.ComboBox_Port->addItem(QStringLiteral("ttyKX0"));
        pageForms(form).statics.ComboBox_Port->setCurrentIndex(0);
    }
    form.terminal().Shape_DebugClick();
    // The reason sits between a fixed first line and a fixed last line, joined by CR LF.
    QCOMPARE(messages, QStringList{QStringLiteral("ERROR: Could not open COM-Port.\r\n") + reason
                                   + QStringLiteral("\r\nThen close the terminal and click again to open the port.")});
    // The terminal opens although the port does not.
    QVERIFY(terminal.isVisible());
}

void TestTerminal::logHoldsReceivedSentencesMasked()
{
    QTemporaryDir dir;
    const WorkingFolder folder(dir.path());
    {
        Window w;
        w.form.terminal().Shape_DebugClick();
        const QString key = QStringLiteral("0x1A2B,0x3C4D,0x5E6F,0x7081,0x92A3,0xB4C5,0xD6E7,0xF809");
        w.receive(QStringLiteral("PKVX,RES,SECURE,") + key + QStringLiteral(",1,1*00\r"));
        w.send(QStringLiteral("PKVX,GET,SECURE")); // sent lines are not logged
        const QString masked = QStringLiteral("PKVX,RES,SECURE,0x****,0x****,0x****,0x****,0x****,0x****,0x****,"
                                              "0x****,1,1*00");
        // Below the service level the live view masks the key as the log does.
        QCOMPARE(w.terminal.lines().first(), QLatin1Char('$') + masked);
        // The log lies in the working folder under the name for today's date.
        QFile log(dir.filePath(TrafficLog::fileName(QDate::currentDate())));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        // The log holds the masked line without its '$', ending in CR LF.
        QCOMPARE(logged, masked.toLatin1() + "\r\n");
        // No permission bit beyond the owner's is set on a new log.
        QCOMPARE(log.permissions() & kAnyoneButOwner, QFileDevice::Permissions());
    }
}

void TestTerminal::logOfAnEarlierRunBecomesOwnerOnly()
{
    QTemporaryDir dir;
    QFile earlier(dir.filePath(TrafficLog::fileName(QDate(2026, 3, 14))));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("PKVX,RES,ACK*18\r\n");
    earlier.close();
    // The earlier log is made readable by group and others before it is opened again.
    QVERIFY(earlier.setPermissions(earlier.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    TrafficLog log;
    // Opening the log of the same date appends to it and takes the others' permissions away, so
    // the earlier line stays before the new one.
    QVERIFY(log.open(dir.path(), QDate(2026, 3, 14)));
    log.append(QStringLiteral("PKVX,RES,ACK*18\r"));
    log.close();
    QCOMPARE(earlier.permissions() & kAnyoneButOwner, QFileDevice::Permissions());
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("PKVX,RES,ACK*18\r\nPKVX,RES,ACK*18\r\n"));
}

void TestTerminal::keysMaskedBelowTheServiceLevel_data()
{
    const QString key = QStringLiteral("0x1A2B,0x3C4D,0x5E6F,0x7081,0x92A3,0xB4C5,0xD6E7,0xF809");
    const QString stars = QStringLiteral("0x****,0x****,0x****,0x****,0x****,0x****,0x****,0x****");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("masked");
    // Received rows end in CR, while sent rows start with "-->" and end in CR LF. The expected
    // view drops the endings and shows each of the eight key words as 0x****.
    QTest::newRow("secure answer") << "$PKVX,RES,SECURE," + key + ",1,1*00\r"
                                   << "$PKVX,RES,SECURE," + stars + ",1,1*00";
    QTest::newRow("tamper answer") << "$PKVX,RES,TAMPER," + key + ",A,1*00\r"
                                   << "$PKVX,RES,TAMPER," + stars + ",A,1*00";
    QTest::newRow("secure command sent") << "--> $PKVX,SET,SECURE," + key + ",1,1*00\r\n"
                                         << "--> $PKVX,SET,SECURE," + stars + ",1,1*00";
    QTest::newRow("tamper command sent") << "--> $PKVX,SET,TAMPER," + key + ",L,0*00\r\n"
                                         << "--> $PKVX,SET,TAMPER," + stars + ",L,0*00";
    // The checksum of a short answer lies inside the key field.
    QTest::newRow("short answer") << "$PKVX,RES,SECURE,0x1A*00\r"
                                  << "$PKVX,RES,SECURE,0x*****";
    // A PROX answer keeps all its fields.
    QTest::newRow("other answer") << "$PKVX,RES,PROX,0300,0100,0060,1*00\r"
                                  << "$PKVX,RES,PROX,0300,0100,0060,1*00";
    // Without a leading '$' the text is not taken as a sentence and is shown unmasked.
    QTest::newRow("no sentence") << "PKVX,RES,SECURE," + key << "PKVX,RES,SECURE," + key;
}

void TestTerminal::keysMaskedBelowTheServiceLevel()
{
    QFETCH(QString, line);
    QFETCH(QString, masked);
    TFormTerminal terminal;
    // Sent rows appear only with transmitted lines shown.
    terminal.setTransmittedShown(true);
    const bool sent = line.startsWith(QLatin1String("-->"));
    if (sent)
        terminal.AddTransmitText(line);
    else
        terminal.AddReceiveText(line);
    QCOMPARE(terminal.lines(), QStringList{masked});

    // The service level shows the line as it went over the line.
    terminal.setKeysShown(true);
    terminal.findChild<QPushButton *>(QStringLiteral("BitBtn_Clear"))->click();
    if (sent)
        terminal.AddTransmitText(line);
    else
        terminal.AddReceiveText(line);
    // The expected line is the input minus its trailing CR and LF characters.
    QString clear = line;
    while (clear.endsWith(QLatin1Char('\r')) || clear.endsWith(QLatin1Char('\n')))
        clear.chop(1);
    QCOMPARE(terminal.lines(), QStringList{clear});
}

KORVEX_TEST_MAIN(tst_terminal, TestTerminal)
#include "tst_terminal.moc"
