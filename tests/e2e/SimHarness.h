#pragma once

#include "device/ResponseStatus.h"
#include "link/VirtualPorts.h"
#include "main/MainExchanges.h"
#include "main/ConnectionGroup.h"
#include "main/UnitMain.h"
#include "sim/PtyDevice.h"
#include "support/RecordingPrompts.h"
#include "windows/UnitTerminal.h"
#include "support/MainForms.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// The tool's main window against a simulated device on a real
// pseudo-terminal, in one process and one event loop.
class SimHarness
{
public:
    explicit SimHarness(SimOptions options = fastOptions()) : device(options)
    {
        QVERIFY(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        QVERIFY2(device.start(), qPrintable(device.errorString()));
        QVERIFY(!device.publish(QStringLiteral("KORVEX-SIM")).isEmpty());
        form.setTerminal(&terminal);
        form.setPrompts(prompts);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        exchanges = form.findChild<MainExchanges *>();
        QVERIFY(exchanges);
    }

    static SimOptions fastOptions()
    {
        SimOptions o;
        o.lineRate = 0; // as fast as possible: these tests check content, not timing
        return o;
    }

    // Connects and waits until the read-out has ended.
    bool connectAndRead(int timeoutMs = 30000)
    {
        form.connection().ComboBox_PortEnter();
        const int index = pageForms(form).statics.ComboBox_Port->findText(QStringLiteral("KORVEX-SIM"));
        if (index < 0)
            return false;
        pageForms(form).statics.ComboBox_Port->setCurrentIndex(index);
        form.connection().BitBtn_ConnectClick();
        return waitForEnd(timeoutMs);
    }

    // Waits until the running exchange has ended (step 0, finished).
    bool waitForEnd(int timeoutMs = 30000)
    {
        QTest::qWait(20);
        const bool ended = QTest::qWaitFor(
            [this] { return session.exchangeStep() == 0 && session.responseStatus() == rs::Finished; }, timeoutMs);
        // Message boxes open once the exchange's own handler has returned.
        QCoreApplication::processEvents();
        return ended;
    }

    // Makes `config` the device's programmed configuration: the live values
    // and history entry 0, as a write with PKVX,VEND,W would leave them.
    void program(const SimConfig &config)
    {
        QJsonObject state = device.device().stateToJson();
        QJsonArray history = state.value(QStringLiteral("history")).toArray();
        history[0] = config.toJson();
        state[QStringLiteral("history")] = history;
        state[QStringLiteral("live")] = config.toJson();
        QVERIFY(device.device().stateFromJson(state));
    }

    QStringList sentToDevice() { return device.device().receivedBodies(); }

    QTemporaryDir runtime;
    PtyDevice device;
    TFormTerminal terminal;
    DeviceSession session{std::make_unique<SerialLink>()};
    MapDocument map;
    RecordingPrompts prompts;
    TFormMain form{session, map};
    MainExchanges *exchanges = nullptr;
    QStringList &messages = prompts.messages;
};
