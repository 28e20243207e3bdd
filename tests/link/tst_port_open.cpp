// Why a serial port could not be opened, as the message at Connect says it.

#include "support/PtyPeer.h"
#include "support/TestCase.h"

#include "link/SerialLink.h"
#include "link/VirtualPorts.h"

#include <QCoreApplication>
#include <QSerialPort>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(portaccess::Facts)

class TestPortOpen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void portInUseNamesItsHolder();
    void messages_data();
    void messages();
    void lockFiles_data();
    void lockFiles();
    void goneVirtualPortKeepsItsName();

private:
    QTemporaryDir m_runtime;
};

void TestPortOpen::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
}

// A second copy of the tool presses Connect on the port the first one uses:
// the port is in use, not a matter of permissions, and the message names
// the port as the list shows it and the program that holds it.
void TestPortOpen::portInUseNamesItsHolder()
{
    PtyPeer peer;
    QVERIFY(peer.isValid());
    QVERIFY(!virtualports::publish(QStringLiteral("KORVEX-SIM"), peer.slavePath()).isEmpty());
    SerialLink first;
    QString error;
    QVERIFY2(first.open(peer.slavePath(), &error), qPrintable(error));

    SerialLink second;
    QVERIFY(!second.open(peer.slavePath(), &error));
    QFile comm(QStringLiteral("/proc/self/comm"));
    QVERIFY(comm.open(QIODevice::ReadOnly));
    const QString program = QString::fromLocal8Bit(comm.readAll()).trimmed();
    QCOMPARE(error, QStringLiteral("The port KORVEX-SIM could not be opened: it is in use by another program (%1, "
                                   "process %2).\r\nClose that program, or disconnect it from the port, then try "
                                   "again.")
                        .arg(program)
                        .arg(QCoreApplication::applicationPid()));
    QVERIFY(!second.isOpen());

    // Once the first lets go, the second opens it.
    first.close();
    QVERIFY2(second.open(peer.slavePath(), &error), qPrintable(error));
    second.close();
    virtualports::unpublish(QStringLiteral("KORVEX-SIM"), peer.slavePath());
}

void TestPortOpen::messages_data()
{
    QTest::addColumn<int>("error"); // QSerialPort::SerialPortError
    QTest::addColumn<portaccess::Facts>("facts");
    QTest::addColumn<QString>("message");

    const int permission = int(QSerialPort::PermissionError);
    const QString inUseAdvice =
        QStringLiteral("\r\nClose that program, or disconnect it from the port, then try again.");

    portaccess::Facts locked;
    locked.lockFile = QStringLiteral("/var/lock/LCK..ttyUSB0");
    locked.lockPid = 4242;
    locked.lockProgram = QStringLiteral("korvex");
    QTest::newRow("locked by a named program")
        << permission << locked
        << "The port ttyUSB0 could not be opened: it is in use by another program (korvex, process 4242)."
               + inUseAdvice;
    portaccess::Facts unnamed = locked;
    unnamed.lockProgram.clear();
    QTest::newRow("locked by a process without a name")
        << permission << unnamed
        << "The port ttyUSB0 could not be opened: it is in use by another program (process 4242)." + inUseAdvice;

    // The user may join the group that may read and write the device.
    portaccess::Facts dialout;
    dialout.accessible = false;
    dialout.group = QStringLiteral("dialout");
    dialout.groupGrantsAccess = true;
    QTest::newRow("group dialout")
        << permission << dialout
        << QStringLiteral("The port ttyUSB0 could not be opened: permission denied.\r\nYour user must be a member "
                          "of the group \"dialout\" that owns /dev/ttyUSB0 (for example: sudo usermod -aG dialout "
                          "$USER), and you must log in again after being added.");
    // Joining the owning group would not help (or is root's): no advice to.
    portaccess::Facts ownerOnly;
    ownerOnly.accessible = false;
    ownerOnly.group = QStringLiteral("root");
    QTest::newRow("group that grants nothing")
        << permission << ownerOnly
        << QStringLiteral("The port ttyUSB0 could not be opened: permission denied.\r\nYour user may not read and "
                          "write /dev/ttyUSB0; ask the administrator of this computer for access to it.");
    // Not accessible although locked: the permission is what stops this user.
    portaccess::Facts both = dialout;
    both.lockPid = 4242;
    QTest::newRow("locked, and no permission") << permission << both
                                               << QStringLiteral("The port ttyUSB0 could not be opened: permission "
                                                                 "denied.\r\nYour user must be a member of the group "
                                                                 "\"dialout\" that owns /dev/ttyUSB0 (for example: "
                                                                 "sudo usermod -aG dialout $USER), and you must log in "
                                                                 "again after being added.");
    // Held in the terminal's exclusive mode by a program that takes no lock.
    QTest::newRow("held without a lock file")
        << permission << portaccess::Facts{}
        << "The port ttyUSB0 could not be opened: it is in use by another program." + inUseAdvice;
    portaccess::Facts gone;
    gone.present = false;
    QTest::newRow("device gone")
        << permission << gone
        << QStringLiteral("The port ttyUSB0 could not be opened: the device is gone.\r\nCheck that the cable is "
                          "plugged in, then choose the port again.");
}

// The message from what the system tells, for the port /dev/ttyUSB0.
void TestPortOpen::messages()
{
    QFETCH(int, error);
    QFETCH(portaccess::Facts, facts);
    QFETCH(QString, message);
    QString text = SerialLink::describeOpenError(QSerialPort::SerialPortError(error), QStringLiteral("/dev/ttyUSB0"),
                                                 QStringLiteral("Permission error while locking the device"),
                                                 QStringLiteral("ttyUSB0"), facts);
    // Where no lock names the holder, a line may name ModemManager or brltty
    // when they run on this machine.
    if (facts.lockPid == 0 && text.contains(QLatin1String("\r\nRunning now: ")))
        text = text.section(QStringLiteral("\r\nRunning now: "), 0, 0);
    QCOMPARE(text, message);
}

void TestPortOpen::lockFiles_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("pid");
    QTest::newRow("adapter, QLockFile") << "/dev/ttyUSB0"
                                        << "LCK..ttyUSB0" << QByteArray("1234\nkorvex\nhost\n") << qint64(1234);
    QTest::newRow("pseudo-terminal, UUCP form") << "/dev/pts/3"
                                                << "LCK..pts_3" << QByteArray("      5678\n") << qint64(5678);
    QTest::newRow("no number") << "/dev/ttyS0"
                               << "LCK..ttyS0" << QByteArray("korvex\n") << qint64(0);
    QTest::newRow("empty") << "/dev/ttyS1"
                           << "LCK..ttyS1" << QByteArray() << qint64(0);
}

void TestPortOpen::lockFiles()
{
    QFETCH(QString, location);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(qint64, pid);
    QCOMPARE(portaccess::lockFileName(location), name);
    QTemporaryDir dir;
    QFile lock(dir.filePath(name));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(content);
    lock.close();
    QCOMPARE(portaccess::lockPidOf(lock.fileName()), pid);
}

// A virtual port whose program has ended is still named as the list showed
// it; a port that is none goes by its device name.
void TestPortOpen::goneVirtualPortKeepsItsName()
{
    auto peer = std::make_unique<PtyPeer>();
    const QString path = peer->slavePath();
    QVERIFY(!virtualports::publish(QStringLiteral("PEER-GONE"), path).isEmpty());
    QCOMPARE(SerialLink::portDisplayName(path), QStringLiteral("PEER-GONE"));
    peer.reset();
    QCOMPARE(SerialLink::portDisplayName(path), QStringLiteral("PEER-GONE"));
    QString error;
    SerialLink link;
    QVERIFY(!link.open(path, &error));
    QVERIFY2(error.startsWith(QStringLiteral("The port PEER-GONE could not be opened: the device is gone.")),
             qPrintable(error));
    virtualports::unpublish(QStringLiteral("PEER-GONE"), path);
    QCOMPARE(SerialLink::portDisplayName(QStringLiteral("/dev/ttyUSB0")), QStringLiteral("ttyUSB0"));
}

KORVEX_TEST_GUILESS_MAIN(tst_port_open, TestPortOpen)
#include "tst_port_open.moc"
