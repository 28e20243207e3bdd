// The simulated device on a real pseudo-terminal, opened with QSerialPort
// as the tool opens a port; and the korvex-sim program itself.

#include "SimTestSupport.h"
#include "sim/PtyDevice.h"
#include "support/TestCase.h"

#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace simtest;

namespace {

// Opens first, then sets 19200 baud, 8 data bits, no parity, one stop bit and no flow control. It
// returns false only when the open fails.
bool openPort(QSerialPort &port, const QString &path)
{
    port.setPortName(path);
    if (!port.open(QIODevice::ReadWrite))
        return false;
    port.setBaudRate(19200);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

// Sends a query and waits for one whole answer line.
QString query(QSerialPort &port, const QString &body, int timeoutMs = 3000)
{
    // Polls every 10 ms until a newline has arrived or timeoutMs has passed. It returns the first
    // captured text, or an empty string when none came.
    port.write(line(body));
    QByteArray in;
    QElapsedTimer t;
    t.start();
    while (!in.contains('\n') && t.elapsed() < timeoutMs) {
        QTest::qWait(10);
        in += port.readAll();
    }
    const QStringList texts = captured(in);
    return texts.isEmpty() ? QString() : texts.constFirst();
}

} // namespace

class TestSimPty : public QObject
{
    Q_OBJECT

private slots:
    void answersAQueryOverThePseudoTerminal()
    {
        PtyDevice pty; // 19200 baud pacing, as a real device
        QVERIFY2(pty.start(), qPrintable(pty.errorString()));
        // The slave path must lie under /dev/pts.
        QVERIFY(pty.slavePath().startsWith(QLatin1String("/dev/pts/")));
        QSerialPort port;
        QVERIFY2(openPort(port, pty.slavePath()), qPrintable(port.errorString()));
        const QString answer = query(port, QStringLiteral("PKVX,GET,MMSI"));
        QVERIFY2(checksumOk(answer), qPrintable(answer));
        QCOMPARE(bodyOf(answer), QStringLiteral("PKVX,RES,MMSI,970210001,000000000,4.07,887210001"));
        // The device logged exactly the one query body, so opening the port sent it nothing else.
        QCOMPARE(pty.device().receivedBodies(), QStringList{QStringLiteral("PKVX,GET,MMSI")});
    }

    void aClientMayCloseAndOpenAgain()
    {
        PtyDevice pty;
        QVERIFY(pty.start());
        {
            QSerialPort port;
            QVERIFY(openPort(port, pty.slavePath()));
            // The first client gets an answer before its port closes at the end of the block.
            QVERIFY(!query(port, QStringLiteral("PKVX,GET,CS")).isEmpty());
        }
        QTest::qWait(300); // the device notices that nobody listens
        QSerialPort port;
        QVERIFY(openPort(port, pty.slavePath()));
        // A second client on the same path gets a normal answer with the default GEOF.
        QCOMPARE(bodyOf(query(port, QStringLiteral("PKVX,GET,GEOF"))), QStringLiteral("PKVX,RES,GEOF,0200,1"));
    }

    // The first command after a program opened the terminal again arrives
    // over the line like any other: the answer cannot begin before the
    // command's last bit is in (19200 baud, 10 bits a byte).
    void firstCommandAfterAReopenTakesItsLineTime()
    {
        PtyDevice pty;
        QVERIFY(pty.start());
        {
            QSerialPort port;
            QVERIFY(openPort(port, pty.slavePath()));
            QVERIFY(!query(port, QStringLiteral("PKVX,GET,CS")).isEmpty());
        }
        QSerialPort port;
        QVERIFY(openPort(port, pty.slavePath()));
        const QByteArray command = line(QStringLiteral("PKVX,GET,GEOF"));
        QElapsedTimer clock;
        clock.start();
        const QString answer = query(port, QStringLiteral("PKVX,GET,GEOF"));
        // Nanoseconds converted to microseconds.
        const qint64 elapsedUs = clock.nsecsElapsed() / 1000;
        QCOMPARE(bodyOf(answer), QStringLiteral("PKVX,RES,GEOF,0200,1"));
        // Both directions are counted at 10 bits a byte, 10,000,000 / 19200 ≈ 521 µs per byte. For
        // example, 60 bytes need 31,250 µs.
        const qint64 lineUs = (command.size() + answer.size() + 2) * 10'000'000LL / 19200;
        QVERIFY2(elapsedUs >= lineUs, qPrintable(QStringLiteral("%1 us < %2 us").arg(elapsedUs).arg(lineUs)));
    }

    void linkAppearsInThePortsFolderAndGoes()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("ports"));
        {
            PtyDevice pty;
            QVERIFY(pty.start());
            // Publishing into an explicit folder; a non-empty result means the link was made.
            QVERIFY(!pty.publish(QStringLiteral("KORVEX-TEST"), folder).isEmpty());
            const QList<virtualports::Entry> entries = virtualports::list(folder);
            QCOMPARE(entries.size(), 1);
            QCOMPARE(entries.constFirst().name, QStringLiteral("KORVEX-TEST"));
            // The entry points at the pseudo-terminal slave path.
            QCOMPARE(entries.constFirst().systemLocation, pty.slavePath());
        }
        // The PtyDevice was destroyed at the closing brace, and its entry went with it.
        QVERIFY(virtualports::list(folder).isEmpty());
    }

    void stateIsKeptInItsFile()
    {
        QTemporaryDir dir;
        SimOptions o;
        o.stateFile = dir.filePath(QStringLiteral("device.json"));
        o.lineRate = 0;
        {
            PtyDevice pty(o);
            QVERIFY(pty.start());
            QVERIFY(QFileInfo::exists(o.stateFile)); // written at once, not only after a change
            // The commands go straight to receive, with no serial client. GEOF is written inside a
            // run, while NSHID is sent outside one.
            for (const char *b : {"PKVX,VEND,X", "PKVX,SET,GEOF,0700,0", "PKVX,VEND,W", "PKVX,SET,NSHID,4,211000004"})
                pty.device().receive(line(QString::fromLatin1(b)));
        }
        // A second PtyDevice on the same file reads the state back when it starts.
        PtyDevice again(o);
        QVERIFY2(again.start(), qPrintable(again.errorString()));
        QCOMPARE(again.device().liveConfig().geofRadius, 700);
        // History record 0 holds the geof flag written in the run.
        QCOMPARE(again.device().history().at(0).geofEnabled, 0);
        QCOMPARE(again.device().motherships().at(4), QStringLiteral("211000004"));

        QFile broken(dir.filePath(QStringLiteral("broken.json")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{ not json");
        broken.close();
        o.stateFile = broken.fileName();
        PtyDevice refused(o);
        // start fails on an unparsable state file and sets an error text.
        QVERIFY(!refused.start());
        QVERIFY(!refused.errorString().isEmpty());
        // "{ not json" is 10 bytes, so an unchanged size shows that the refused start did not
        // rewrite the file.
        QCOMPARE(QFileInfo(broken.fileName()).size(), qint64(10)); // left as it was

        o.stateFile = dir.filePath(QStringLiteral("no/such/folder/device.json"));
        PtyDevice unwritable(o);
        // start also fails when the state file's folder does not exist.
        QVERIFY(!unwritable.start());
    }

    void programPrintsItsPathAndRemovesItsLinkOnSigterm()
    {
        QTemporaryDir runtime;
        QProcess sim;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        sim.setProcessEnvironment(env);
        sim.start(QStringLiteral(KORVEX_SIM_BINARY), {QStringLiteral("--name"), QStringLiteral("SIM-T"),
                                                      QStringLiteral("--line-rate"), QStringLiteral("0")});
        QVERIFY(sim.waitForStarted());
        // The program's first output line is the slave path; the test waits up to 10 s for it.
        QTRY_VERIFY_WITH_TIMEOUT(sim.canReadLine(), 10000);
        const QString path = QString::fromLocal8Bit(sim.readLine()).trimmed();
        QVERIFY(path.startsWith(QLatin1String("/dev/pts/")));
        // With XDG_RUNTIME_DIR set, the program's ports folder is korvex/ports under it.
        const QString folder = runtime.filePath(QStringLiteral("korvex/ports"));
        QCOMPARE(virtualports::list(folder).size(), 1);

        QSerialPort port;
        QVERIFY(openPort(port, path));
        QVERIFY(bodyOf(query(port, QStringLiteral("PKVX,GET,MMSI"))).startsWith(QLatin1String("PKVX,RES,MMSI,")));
        // The client closes before termination, so the exit check does not involve an open client.
        port.close();

        sim.terminate(); // SIGTERM
        QVERIFY(sim.waitForFinished(10000));
        // Termination must end in a normal exit with code 0, and the link named SIM-T must be gone
        // from the folder.
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), 0);
        QVERIFY(virtualports::list(folder).isEmpty());
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/SIM-T")));
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_sim_pty, TestSimPty)
#include "tst_sim_pty.moc"
