// The access level's switches tell their observers of a change, and only of
// a change: a level entered twice, or one that leaves a switch as it was,
// must not make the windows redo their work.

#include "main/AccessState.h"
#include "support/TestCase.h"

#include <QSignalSpy>
#include <QTest>

class TestAccessState : public QObject
{
    Q_OBJECT

private slots:
    void startsAtTheAdministratorLevel();
    void tellsOnlyChanges_data();
    void tellsOnlyChanges();
};

void TestAccessState::startsAtTheAdministratorLevel()
{
    const AccessState state;
    QVERIFY(state.adminMode());
    QVERIFY(!state.serviceMode());
}

void TestAccessState::tellsOnlyChanges_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("service");
    QTest::addColumn<int>("adminSignals");
    QTest::addColumn<int>("serviceSignals");

    QTest::newRow("as it was") << true << false << 0 << 0;
    QTest::newRow("locked") << false << false << 1 << 0;
    QTest::newRow("service") << true << true << 0 << 1;
    QTest::newRow("locked service") << false << true << 1 << 1;
}

void TestAccessState::tellsOnlyChanges()
{
    QFETCH(bool, admin);
    QFETCH(bool, service);
    QFETCH(int, adminSignals);
    QFETCH(int, serviceSignals);

    AccessState state;
    QSignalSpy adminSpy(&state, &AccessState::adminModeChanged);
    QSignalSpy serviceSpy(&state, &AccessState::serviceModeChanged);
    // Twice: the second time changes nothing.
    for (int i = 0; i < 2; ++i) {
        state.setAdminMode(admin);
        state.setServiceMode(service);
    }
    QCOMPARE(state.adminMode(), admin);
    QCOMPARE(state.serviceMode(), service);
    QCOMPARE(adminSpy.size(), adminSignals);
    QCOMPARE(serviceSpy.size(), serviceSignals);
    if (adminSignals)
        QCOMPARE(adminSpy.at(0).at(0).toBool(), admin);
    if (serviceSignals)
        QCOMPARE(serviceSpy.at(0).at(0).toBool(), service);
}

KORVEX_TEST_GUILESS_MAIN(tst_access_state, TestAccessState)
#include "tst_access_state.moc"
