#include "support/FakeLine.h"
#include "support/FakeSequencerTimer.h"

#include "link/TrafficLog.h"
#include "main/UnitMain.h"
#include "tools/UnitTerminal.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The terminal view and the traffic log as the main window feeds them.
class TestTerminal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void onlyReceivedLinesBeforeTheAccessCode();
    void pauseDropsBothWays();
    void clearEmptiesTheView();
    void viewKeepsTheLastLines();
    void bootloaderLineBypassesViewAndLog();
    void logHoldsReceivedSentencesMasked();

private:
    struct Window
    {
        Window()
            : line(new FakeLine),
              session(std::unique_ptr<IDeviceLine>(line), std::make_unique<FakeSequencerTimer>()),
              form(session, map)
        {
            form.setTerminal(&terminal);
            form.messageSink = [this](const QString &c, const QString &t) { messages << c + ": " + t; };
        }
        void receive(const QString &captured) { line->feed(captured); }
        void send(const QString &body) { session.sendNMEA(body); }
        TFormTerminal terminal;
        FakeLine *line;
        DeviceSession session;
        MapDocument map;
        TFormMain form;
        QStringList messages;
    };
};

void TestTerminal::init()
{
    TerminalPaused = false;
    HideTransmitted = true;
}

void TestTerminal::onlyReceivedLinesBeforeTheAccessCode()
{
    Window w;
    w.send(QStringLiteral("PKVX,GET,MMSI"));
    w.receive(QStringLiteral("PKVX,RES,ACK*18\r"));
    QCOMPARE(w.terminal.lines(), QStringList{QStringLiteral("$PKVX,RES,ACK*18")});

    HideTransmitted = false; // the trace level shows what was sent too
    w.send(QStringLiteral("PKVX,GET,MMSI"));
    QCOMPARE(w.terminal.lines().last(), QStringLiteral("--> $PKVX,GET,MMSI*59"));
}

void TestTerminal::pauseDropsBothWays()
{
    Window w;
    HideTransmitted = false;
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
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    {
        Window w;
        w.form.Shape_DebugClick(); // opens the terminal and the log; no port to open
        QCOMPARE(w.messages, QStringList{QStringLiteral("ERROR: Could not open COM-Port.")});
        QVERIFY(w.session.trafficLogOpen());
        QStringList toBootloader;
        QObject::connect(&w.session, &DeviceSession::bootloaderText, [&](const QString &t) { toBootloader << t; });
        w.session.BootloaderActive = true;
        w.receive(QStringLiteral("PKVX,BOO,Next*5B\r"));
        QCOMPARE(toBootloader, QStringList{QStringLiteral("PKVX,BOO,Next*5B\r")});
        QVERIFY(w.terminal.lines().isEmpty());
        QFile log(w.session.trafficLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().isEmpty());
    }
    QDir::setCurrent(previous);
}

void TestTerminal::logHoldsReceivedSentencesMasked()
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    {
        Window w;
        w.form.Shape_DebugClick();
        const QString key = QStringLiteral("0x1A2B,0x3C4D,0x5E6F,0x7081,0x92A3,0xB4C5,0xD6E7,0xF809");
        w.receive(QStringLiteral("PKVX,RES,SECURE,") + key + QStringLiteral(",1,1*00\r"));
        w.send(QStringLiteral("PKVX,GET,SECURE")); // sent lines are not logged
        // The live view shows the key as received.
        QVERIFY(w.terminal.lines().first().contains(key));
        QFile log(dir.filePath(TrafficLog::fileName(QDate::currentDate())));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        QCOMPARE(logged, QByteArray("PKVX,RES,SECURE,0x****,0x****,0x****,0x****,0x****,0x****,0x****,0x****,1,1*00\r\n"));
    }
    QDir::setCurrent(previous);
}

QTEST_MAIN(TestTerminal)
#include "tst_terminal.moc"
