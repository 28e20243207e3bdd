// Simulated devices side by side, each with its own unit ID, MMSI, serial
// number and software version: the options are checked as the simulator's
// others are, the device reports what it was given (read by the tool's own
// parsers), and a state file that exists keeps the identity it holds.

#include "SimTestSupport.h"
#include "support/TestCase.h"
#include "support/TestFiles.h"

#include "device/FieldParsers.h"
#include "sim/PtyDevice.h"
#include "sim/SimOptions.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace simidentity {

// A parse error calls qFatal, which aborts the whole test program, not just the running test. Line
// rate 0 and a fixed clock start are then set on every result, so runs do not depend on the wall
// clock.
SimOptions identity(const QStringList &arguments)
{
    QString error;
    std::optional<SimOptions> o = parseSimOptions(arguments, &error);
    if (!o)
        qFatal("%s", qPrintable(error));
    o->lineRate = 0;
    o->clockStart = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
    return *o;
}

// What the tool reads from the device's identity answer and greeting.
struct Reported
{
    // Each field stays empty when its answer is missing or cannot be parsed. The comparisons then
    // fail on the empty value instead of crashing.
    QString unitId, mmsi, version, serial, greetingVersion;
};

// The GET,MMSI answer is parsed by parseIdentity for the unit ID, MMSI and version. SET,RESET,
// waited on for 500 ms, gives the greeting, which parseDeviceIdentity reads for the serial and
// SWver. The reset comes second so the identity query is answered by the working device. The final
// advance leaves the device usable for later queries.
Reported reportedBy(SimDevice &device)
{
    Reported r;
    const QStringList answers = simtest::ask(device, QStringLiteral("PKVX,GET,MMSI"));
    if (const auto id = answers.isEmpty() ? std::nullopt : parseIdentity(answers.constFirst())) {
        r.unitId = id->unitId;
        r.mmsi = id->mmsi;
        r.version = id->swVersion;
    }
    const QStringList greeting = simtest::ask(device, QStringLiteral("PKVX,SET,RESET"), 500);
    if (const auto g = greeting.isEmpty() ? std::nullopt : parseDeviceIdentity(greeting.constFirst())) {
        r.serial = g->serialNumber;
        r.greetingVersion = g->identity.SWver;
    }
    device.advance(3000); // the bootloader's window passes: the device works again
    return r;
}

} // namespace simidentity

class TestSimIdentity : public QObject
{
    Q_OBJECT

private slots:
    // MMSI and unit ID need exactly nine digits: zeros are fine, but a sign, a blank or a letter
    // is not. The serial may mix letters and digits but needs nine characters and no comma. The
    // version accepts a leading V but rejects a comma, a star, being empty, or the 10-character
    // "4.07.12345".
    void optionsAreChecked_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error"); // empty: accepted
        QTest::newRow("all four") << QStringList{"--unit-id", "970210002", "--mmsi",       "211000002",
                                                 "--serial",  "210000124", "--sw-version", "4.08"}
                                  << "";
        QTest::newRow("MMSI of zeros") << QStringList{"--mmsi", "000000000"} << "";
        QTest::newRow("MMSI of eight digits") << QStringList{"--mmsi", "21100000"} << "--mmsi needs nine digits";
        QTest::newRow("MMSI of ten digits") << QStringList{"--mmsi", "2110000001"} << "--mmsi needs nine digits";
        QTest::newRow("MMSI with a sign") << QStringList{"--mmsi", "+21100000"} << "--mmsi needs nine digits";
        QTest::newRow("MMSI with blanks") << QStringList{"--mmsi", " 211000001"} << "--mmsi needs nine digits";
        QTest::newRow("unit ID with a letter")
            << QStringList{"--unit-id", "97021000A"} << "--unit-id needs nine digits";
        QTest::newRow("unit ID empty") << QStringList{"--unit-id", ""} << "--unit-id needs nine digits";
        QTest::newRow("serial of letters and digits") << QStringList{"--serial", "KVX000124"} << "";
        QTest::newRow("serial too short") << QStringList{"--serial", "21000012"} << "--serial needs nine";
        QTest::newRow("serial with a comma") << QStringList{"--serial", "2100,0124"} << "--serial needs nine";
        QTest::newRow("version with V") << QStringList{"--sw-version", "V3.72"} << "";
        QTest::newRow("version too long") << QStringList{"--sw-version", "4.07.12345"} << "--sw-version needs";
        QTest::newRow("version with a comma") << QStringList{"--sw-version", "4,07"} << "--sw-version needs";
        QTest::newRow("version with a star") << QStringList{"--sw-version", "4.07*"} << "--sw-version needs";
        QTest::newRow("version empty") << QStringList{"--sw-version", ""} << "--sw-version needs";
    }

    // A rejection must start with the row's expected prefix and end with the rejected value, which
    // is the last argument.
    void optionsAreChecked()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        QString told;
        const std::optional<SimOptions> o = parseSimOptions(args, &told);
        QCOMPARE(o.has_value(), error.isEmpty());
        QVERIFY2(error.isEmpty() ? told.isEmpty() : told.startsWith(error), qPrintable(told));
        // The message shows what was given.
        if (!o)
            QVERIFY2(told.endsWith(args.last()), qPrintable(told));
    }

    // Two devices in one process must not share identity. The greeting carries the version with an
    // "SW:" prefix, while the identity answer carries the bare version. history().at(1) needs at
    // least two entries, and those entries hold the given unit ID and MMSI rather than the factory
    // ones.
    void devicesSideBySideReportTheirOwn()
    {
        SimDevice first(simidentity::identity(
            {"--unit-id", "970210002", "--mmsi", "211000002", "--serial", "210000124", "--sw-version", "4.07"}));
        SimDevice second(simidentity::identity(
            {"--unit-id", "970210003", "--mmsi", "211000003", "--serial", "KVX000125", "--sw-version", "4.08"}));
        const simidentity::Reported a = simidentity::reportedBy(first);
        const simidentity::Reported b = simidentity::reportedBy(second);
        QCOMPARE(a.unitId, QStringLiteral("970210002"));
        QCOMPARE(a.mmsi, QStringLiteral("211000002"));
        QCOMPARE(a.version, QStringLiteral("4.07"));
        QCOMPARE(a.serial, QStringLiteral("210000124"));
        QCOMPARE(a.greetingVersion, QStringLiteral("SW:4.07"));
        QCOMPARE(b.unitId, QStringLiteral("970210003"));
        QCOMPARE(b.mmsi, QStringLiteral("211000003"));
        QCOMPARE(b.version, QStringLiteral("4.08"));
        QCOMPARE(b.serial, QStringLiteral("KVX000125"));
        QCOMPARE(b.greetingVersion, QStringLiteral("SW:4.08"));
        // The history entries were written by the same device.
        QCOMPARE(second.history().at(1).unitId, 970210003);
        QCOMPARE(second.history().at(1).mmsi, 211000003);
    }

    // With no options, the device reports its built-in unit ID, MMSI, version and serial.
    void withoutOptionsTheFactoryIdentity()
    {
        SimDevice device(simidentity::identity({}));
        const simidentity::Reported r = simidentity::reportedBy(device);
        QCOMPARE(r.unitId, QStringLiteral("970210001"));
        QCOMPARE(r.mmsi, QStringLiteral("887210001"));
        QCOMPARE(r.version, QStringLiteral("4.07"));
        QCOMPARE(r.serial, QStringLiteral("210000123"));
    }

    // A factory reset must keep the unit ID, MMSI and version that came from the options.
    void theIdentityOutlivesAFactoryReset()
    {
        SimDevice device(
            simidentity::identity({"--unit-id", "970210004", "--mmsi", "211000004", "--sw-version", "4.07"}));
        simtest::ask(device, QStringLiteral("PKVX,SET,FACTORY"));
        QCOMPARE(device.liveConfig().unitId, 970210004);
        QCOMPARE(device.liveConfig().mmsi, 211000004);
        QCOMPARE(device.firmwareVersion(), QStringLiteral("4.07"));
    }

    // The inner scope ends the first PtyDevice before the second opens the same state file. The
    // second device is given a different identity, yet reports the first unit ID, version and
    // serial. Its MMSI is the one the OTMMSI write set inside VEND,X and VEND,W.
    void anExistingStateFileKeepsItsIdentity()
    {
        QTemporaryDir dir;
        SimOptions first = simidentity::identity(
            {"--unit-id", "970210005", "--mmsi", "211000005", "--serial", "210000126", "--sw-version", "4.07"});
        first.stateFile = dir.filePath(QStringLiteral("device.json"));
        {
            // A new state file: the device is made with the options' identity and kept so.
            PtyDevice pty(first);
            QVERIFY2(pty.start(), qPrintable(pty.errorString()));
            pty.device().receive(simtest::line(QStringLiteral("PKVX,VEND,X")));
            pty.device().receive(simtest::line(QStringLiteral("PKVX,SET,OTMMSI,211000099")));
            pty.device().receive(simtest::line(QStringLiteral("PKVX,VEND,W")));
        }
        SimOptions again = simidentity::identity(
            {"--unit-id", "970210006", "--mmsi", "211000006", "--serial", "210000127", "--sw-version", "4.09"});
        again.stateFile = first.stateFile;
        PtyDevice pty(again);
        QVERIFY2(pty.start(), qPrintable(pty.errorString()));
        const SimDevice &device = pty.device();
        QCOMPARE(device.liveConfig().unitId, 970210005);
        QCOMPARE(device.liveConfig().mmsi, 211000099); // what the tool wrote, kept
        QCOMPARE(device.firmwareVersion(), QStringLiteral("4.07"));
        QCOMPARE(pty.device().productionRecord().serialNumber, QByteArray("210000126"));
    }

    void theProgramSaysWhichIdentityItKeeps()
    {
        QTemporaryDir dir;
        const QString state = dir.filePath(QStringLiteral("device.json"));
        // The helper starts the simulator binary with XDG_RUNTIME_DIR set to the temporary
        // directory for the child process only. It waits up to 10 s for the start and for first
        // output, then terminates the process and returns everything it wrote to stderr. If either
        // wait fails, it returns "<not started>".
        const auto run = [&](const QStringList &extra) {
            QProcess sim;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
            sim.setProcessEnvironment(env);
            sim.start(QStringLiteral(KORVEX_SIM_BINARY),
                      QStringList{"--name", "SIM-ID", "--line-rate", "0", "--state", state} + extra);
            if (!sim.waitForStarted() || !sim.waitForReadyRead(10000))
                return QStringLiteral("<not started>");
            sim.terminate();
            sim.waitForFinished(10000);
            return QString::fromLocal8Bit(sim.readAllStandardError());
        };
        // A new device: nothing to say.
        QVERIFY(!run({"--mmsi", "211000007"}).contains(QLatin1String("keeps")));
        // Its state exists now: the options are not used, and it says so.
        const QString told = run({"--mmsi", "211000008"});
        // The second run's stderr must name the state file. The file must still hold the first
        // run's MMSI and not the one passed the second time.
        QVERIFY2(told.contains(state) && told.contains(QLatin1String("which it keeps")), qPrintable(told));
        QVERIFY(readAll(state).contains("211000007"));
        QVERIFY(!readAll(state).contains("211000008"));
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_sim_identity, TestSimIdentity)
#include "tst_sim_identity.moc"
