#include "support/SimRig.h"
#include "support/TestCase.h"

#include "config/StagedRecord.h"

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
    inputs.mapReferencePc = rig.session.expectedMapReference();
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

KORVEX_TEST_GUILESS_MAIN(tst_history_refusal, TestHistoryRefusal)
#include "tst_history_refusal.moc"
