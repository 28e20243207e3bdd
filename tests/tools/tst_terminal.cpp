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
        Window() : form(std::make_unique<FakeSequencerTimer>())
        {
            form.setTerminal(&terminal);
            form.messageSink = [this](const QString &c, const QString &t) { messages << c + ": " + t; };
        }
        TFormTerminal terminal;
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
    w.form.sendNMEA(QStringLiteral("PKVX,GET,MMSI"));
    w.form.VaCapture_StdMessage(QStringLiteral("PKVX,RES,ACK*18\r"));
    QCOMPARE(w.terminal.lines(), QStringList{QStringLiteral("$PKVX,RES,ACK*18")});

    HideTransmitted = false; // the trace level shows what was sent too
    w.form.sendNMEA(QStringLiteral("PKVX,GET,MMSI"));
    QCOMPARE(w.terminal.lines().last(), QStringLiteral("--> $PKVX,GET,MMSI*59"));
}

void TestTerminal::pauseDropsBothWays()
{
    Window w;
    HideTransmitted = false;
    w.terminal.findChild<QPushButton *>(QStringLiteral("BitBtn_Stop"))->click();
    w.form.sendNMEA(QStringLiteral("PKVX,GET,RR"));
    w.form.VaCapture_StdMessage(QStringLiteral("PKVX,RES,ACK*18\r"));
    QVERIFY(w.terminal.lines().isEmpty());
    w.terminal.findChild<QPushButton *>(QStringLiteral("BitBtn_Start"))->click();
    w.form.VaCapture_StdMessage(QStringLiteral("GPRMC,1*00\r"));
    QCOMPARE(w.terminal.lines(), QStringList{QStringLiteral("$GPRMC,1*00")});
}

void TestTerminal::clearEmptiesTheView()
{
    Window w;
    w.form.VaCapture_StdMessage(QStringLiteral("GPRMC,1*00\r"));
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
        QVERIFY(w.form.LogToFile);
        QStringList toBootloader;
        w.form.bootloaderReceiver = [&](const QString &t) { toBootloader << t; };
        w.form.BootloaderActive = true;
        w.form.VaCapture_StdMessage(QStringLiteral("PKVX,BOO,Next*5B\r"));
        QCOMPARE(toBootloader, QStringList{QStringLiteral("PKVX,BOO,Next*5B\r")});
        QVERIFY(w.terminal.lines().isEmpty());
        QFile log(w.form.trafficLog().path());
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
        w.form.VaCapture_StdMessage(QStringLiteral("PKVX,RES,SECURE,") + key + QStringLiteral(",1,1*00\r"));
        w.form.sendNMEA(QStringLiteral("PKVX,GET,SECURE")); // sent lines are not logged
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
