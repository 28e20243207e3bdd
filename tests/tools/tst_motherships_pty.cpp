// The mothership window against the korvex-sim program on a real
// pseudo-terminal, through the tool's own serial line.

#include "support/TestCase.h"

#include "link/SerialLink.h"
#include "link/VirtualPorts.h"
#include "session/DeviceSession.h"
#include "sim/SimDevice.h"
#include "sim/SimStateFile.h"
#include "tools/MothershipMmsis.h"
#include "windows/UnitDSC.h"
#include "ui_UnitDSC.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList fieldTexts(const TForm5 &window)
{
    QStringList texts;
    for (int n = 0; n < mothership::kSlotCount; ++n)
        texts << window.slotField(n)->text();
    return texts;
}

QStringList stateMotherships(const QString &stateFile)
{
    QString error;
    const std::optional<QJsonObject> state = simstate::load(stateFile, &error);
    QStringList slotTexts;
    if (!state)
        return {error};
    for (const QJsonValue &v : state->value(QStringLiteral("motherships")).toArray())
        slotTexts << v.toString();
    return slotTexts;
}

// korvex-sim as a child process, ended however the test ends.
struct SimProcess
{
    ~SimProcess()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
    }
    QProcess process;
};

} // namespace

class TestMothershipsPty : public QObject
{
    Q_OBJECT

private slots:
    void lateAnswersFillTheirFieldsAndAreNotCleared();
};

// The device answers every query 600 ms late: the window fills its fields
// 200 ms after the last query, before the answers for the last slots are
// in. Those answers still fill their fields, and "Save and Close" writes
// back what the device holds: no slot is cleared.
void TestMothershipsPty::lateAnswersFillTheirFieldsAndAreNotCleared()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString stateFile = dir.filePath(QStringLiteral("device.json"));
    const QStringList held = {"211000001", "000000000", "000000000", "000000000",
                              "000000000", "000000000", "366999006", "235000007"};
    {
        SimDevice device;
        for (int n = 0; n < mothership::kSlotCount; ++n)
            device.motherships()[std::size_t(n)] = held[n];
        QString error;
        QVERIFY2(simstate::save(stateFile, device.stateToJson(), &error), qPrintable(error));
    }

    SimProcess simProcess;
    QProcess &sim = simProcess.process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    sim.setProcessEnvironment(env);
    sim.start(QStringLiteral(KORVEX_SIM_BINARY),
              {QStringLiteral("--state"), stateFile, QStringLiteral("--delay"), QStringLiteral("GET:NSHID=600")});
    QVERIFY(sim.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(sim.canReadLine(), 10000);
    QString location;
    for (const virtualports::Entry &entry : virtualports::list(dir.filePath(QStringLiteral("korvex/ports"))))
        if (entry.name == QLatin1String("KORVEX-SIM"))
            location = entry.systemLocation;
    QVERIFY(!location.isEmpty());

    DeviceSession session{std::make_unique<SerialLink>()};
    QStringList messages;
    QStringList sent;
    QObject::connect(&session, &DeviceSession::message, [&](MessageKind, const QString &caption, const QString &text) {
        messages << caption + QStringLiteral(": ") + text;
    });
    QObject::connect(&session, &DeviceSession::exchangeEnded, [&](const ExchangeResult &result) {
        const ExchangeOutcome &outcome = outcomeOf(result);
        if (outcome.told())
            messages << (outcome.completed() ? QStringLiteral("Information: ") : QStringLiteral("Error: "))
                            + outcome.reason;
    });
    QObject::connect(&session, &DeviceSession::traffic, [&](const QString &line, TrafficDirection direction) {
        if (direction == TrafficDirection::Transmitted)
            sent << line.section(QLatin1Char('$'), 1).section(QLatin1Char('*'), 0, 0);
    });
    QString error;
    QVERIFY2(session.openForService(QStringLiteral("KORVEX-SIM"), location, &error), qPrintable(error));

    TForm5 window(session);
    QStringList atFill;
    int fills = 0;
    QObject::connect(&session, &DeviceSession::exchangeEnded, [&](const ExchangeResult &result) {
        if (std::holds_alternative<MothershipReadResult>(result)) {
            ++fills;
            atFill = fieldTexts(window);
        }
    });
    QVERIFY(window.showWithQueries());
    QTRY_COMPARE_WITH_TIMEOUT(fills, 1, 5000);
    // The answer for ShipID #8 comes about 400 ms after the fill.
    QCOMPARE(atFill[7], QString());
    QTRY_COMPARE_WITH_TIMEOUT(fieldTexts(window), held, 5000);
    QVERIFY(!session.isBusy());

    window.ui->Button1->click();
    QTRY_VERIFY_WITH_TIMEOUT(!session.isBusy(), 10000);
    for (int n = 0; n < mothership::kSlotCount; ++n)
        QVERIFY2(!sent.contains(mothership::clearCommand(n)), qPrintable(sent.join(QLatin1Char('|'))));
    for (int n : {0, 6, 7})
        QCOMPARE(sent.count(mothership::setCommand(n, held[n])), 1);
    // Read back, the device answers too late again: nothing confirms the
    // written slots, and the window stays open to try again.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith(QStringLiteral("Error: KORVEX did not confirm ShipID #1, ShipID #7, ShipID #8")),
             qPrintable(messages[0]));
    QVERIFY(window.isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(stateMotherships(stateFile), held, 3000);
    QCOMPARE(fieldTexts(window), held);
    window.reject();

    session.disconnectPort();
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitCode(), 0);
}

KORVEX_TEST_MAIN(tst_motherships_pty, TestMothershipsPty)
#include "tst_motherships_pty.moc"
