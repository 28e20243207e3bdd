#include "support/SimRig.h"
#include "map/RegionChoice.h"
#include "support/TestCase.h"

#include "config/StagedRecord.h"

#include <QRegularExpression>
#include <QTest>

// A history read leaves the device's actual programming in the window only
// when its last pass, over entry 0, reads every group. Until such a read,
// the session refuses to write the window's values back. Against the
// simulated device on a virtual clock.
class TestHistoryRefusal : public QObject
{
    Q_OBJECT

private slots:
    void writeAfterHistoryRead_data();
    void writeAfterHistoryRead();
    void connectAfterGivenUpHistoryRead_data();
    void connectAfterGivenUpHistoryRead();
};

void TestHistoryRefusal::writeAfterHistoryRead_data()
{
    QTest::addColumn<bool>("ignoreHist");
    QTest::addColumn<QString>("silentFrom"); // the device goes silent once it has received this
    QTest::addColumn<QString>("silent");     // on this query
    QTest::addColumn<bool>("refused");
    QTest::newRow("all three entries read") << false << QString() << QString() << false;
    QTest::newRow("device without history reads entry 0") << true << QString() << QString() << false;
    QTest::newRow("gives up at entry 2's first query") << false << "PKVX,HIST,2"
                                                       << "SSD" << true;
    QTest::newRow("gives up at entry 2's last query") << false << "PKVX,HIST,2"
                                                      << "MMSI" << true;
    QTest::newRow("gives up in entry 1") << false << "PKVX,HIST,1"
                                         << "GEOF" << true;
    // Entry 0's pass ended early: the groups after it still show entry 1.
    QTest::newRow("gives up in entry 0") << false << "PKVX,HIST,0"
                                         << "FREQ" << true;
}

void TestHistoryRefusal::writeAfterHistoryRead()
{
    QFETCH(bool, ignoreHist);
    QFETCH(QString, silentFrom);
    QFETCH(QString, silent);
    QFETCH(bool, refused);
    SimOptions options = SimRig::quick();
    options.ignoreHist = ignoreHist;
    SimRig rig(options);
    QVERIFY(rig.connectAndRead());
    QVERIFY(!rig.session.writeRefusal());

    const SimOptions healthy = rig.device.options();
    rig.device.setLogHandler([&](const SimLogEntry &e) {
        if (!silentFrom.isEmpty() && e.direction == SimLogEntry::Direction::Received
            && e.text.startsWith(QLatin1Char('$') + silentFrom + QLatin1Char('*'))) {
            SimOptions faulty = healthy;
            faulty.silent = {silent};
            rig.device.setOptions(faulty);
        }
    });
    QVERIFY(rig.session.startHistoryRead());
    QVERIFY(rig.runUntilIdle());
    QCOMPARE(rig.messages.size(), refused ? 1 : 0);
    QCOMPARE(rig.session.writeRefusal().has_value(), refused);

    // The device is healthy again: only the tool's refusal stops the write.
    rig.device.setLogHandler({});
    rig.device.setOptions(healthy);
    rig.messages.clear();
    TDeviceData record = defaultRecord();
    record.AdminEnabled = true;
    WriteInputs inputs;
    inputs.adminId = QStringLiteral("USER");
    inputs.mapReferencePc = RegionChoice().expectedMapReference();
    const qsizetype before = rig.device.receivedBodies().size();
    if (refused) {
        QVERIFY(!rig.session.startWrite(record, inputs));
        QCOMPARE(rig.messages, QStringList{QStringLiteral("Error: ") + *rig.session.writeRefusal()});
        rig.run(1000);
        QCOMPARE(rig.received(before), QStringList());
        QVERIFY(!rig.session.isBusy());
        // A read of the actual programming lifts the refusal.
        QVERIFY(rig.session.startReadOut());
        QVERIFY(rig.runUntilIdle());
        QVERIFY(!rig.session.writeRefusal());
    }
    QVERIFY(rig.session.startWrite(record, inputs));
    QVERIFY(rig.runUntilIdle());
    QVERIFY(rig.device.receivedBodies().mid(before).contains(QStringLiteral("PKVX,VEND,W")));
}

void TestHistoryRefusal::connectAfterGivenUpHistoryRead_data()
{
    QTest::addColumn<QString>("silentFrom"); // the device goes silent on SSD once it has received this
    QTest::addColumn<QString>("end");        // how the connection ends before the next connect
    QTest::newRow("gave up in entry 2, connect again") << "PKVX,HIST,2"
                                                       << "connect";
    QTest::newRow("gave up in entry 1, connect again") << "PKVX,HIST,1"
                                                       << "connect";
    QTest::newRow("gave up in entry 2, Disconnect") << "PKVX,HIST,2"
                                                    << "disconnect";
    QTest::newRow("gave up in entry 1, line lost") << "PKVX,HIST,1"
                                                   << "lost";
    QTest::newRow("gave up in entry 2, failed handshake") << "PKVX,HIST,2"
                                                          << "abort";
}

// A history read that gave up leaves the entry it was reading behind; the
// next connect still reads the device's actual programming, entry 0, once.
void TestHistoryRefusal::connectAfterGivenUpHistoryRead()
{
    QFETCH(QString, silentFrom);
    QFETCH(QString, end);
    SimRig rig;
    QVERIFY(rig.connectAndRead());
    const SimOptions healthy = rig.device.options();
    rig.device.setLogHandler([&](const SimLogEntry &e) {
        if (e.direction == SimLogEntry::Direction::Received
            && e.text.startsWith(QLatin1Char('$') + silentFrom + QLatin1Char('*'))) {
            SimOptions faulty = healthy;
            faulty.silent = {QStringLiteral("SSD")};
            rig.device.setOptions(faulty);
        }
    });
    QVERIFY(rig.session.startHistoryRead());
    QVERIFY(rig.runUntilIdle());
    QCOMPARE(rig.messages.size(), 1); // the read gave up
    rig.device.setLogHandler({});
    rig.device.setOptions(healthy);

    if (end == QLatin1String("disconnect")) {
        rig.session.disconnectPort();
    } else if (end == QLatin1String("lost")) {
        rig.line->breakLine(QStringLiteral("the adapter was pulled"));
    } else if (end == QLatin1String("abort")) {
        // A connect whose handshake fails: the device stays silent.
        SimOptions deaf = healthy;
        deaf.silent = {QStringLiteral("MMSI")};
        rig.device.setOptions(deaf);
        QVERIFY(!rig.connectAndRead());
        QCOMPARE(rig.session.connectionState(), ConnectionState::Disconnected);
        rig.device.setOptions(healthy);
    }
    rig.messages.clear();
    QList<int> columns;
    QObject::connect(&rig.session, &DeviceSession::answered,
                     [&](const DeviceAnswer &answer) { columns << answer.historyColumn; });
    const qsizetype from = rig.device.receivedBodies().size();
    QVERIFY(rig.connectAndRead());
    const QStringList sent = rig.received(from);
    QCOMPARE(sent.filter(QRegularExpression(QStringLiteral("^PKVX,HIST,"))), QStringList{"PKVX,HIST,0"});
    QCOMPARE(sent.count(QStringLiteral("AIAIQ,SSD")), 1);
    QCOMPARE(sent.last(), QStringLiteral("PKVX,GET,MMSI"));
    QVERIFY(rig.messages.isEmpty());
    // Every answer belongs to the actual programming (history column 1).
    QVERIFY(!columns.isEmpty());
    QCOMPARE(columns.count(1), columns.size());
    QVERIFY(!rig.session.writeRefusal());
}

KORVEX_TEST_GUILESS_MAIN(tst_history_refusal, TestHistoryRefusal)
#include "tst_history_refusal.moc"
