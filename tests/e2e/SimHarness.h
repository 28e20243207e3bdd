#pragma once

#include "link/VirtualPorts.h"
#include "main/MainExchanges.h"
#include "main/UnitMain.h"
#include "sim/PtyDevice.h"
#include "tools/UnitTerminal.h"
#include "ui_UnitMain.h"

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
        form.messageSink = [this](const QString &caption, const QString &text) {
            messages << caption + QStringLiteral(": ") + text;
        };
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
        form.ComboBox_PortEnter();
        const int index = form.ui->ComboBox_Port->findText(QStringLiteral("KORVEX-SIM"));
        if (index < 0)
            return false;
        form.ui->ComboBox_Port->setCurrentIndex(index);
        form.BitBtn_ConnectClick();
        return waitForEnd(timeoutMs);
    }

    // Waits until the running exchange has ended (step 0, finished).
    bool waitForEnd(int timeoutMs = 30000)
    {
        QTest::qWait(20);
        return QTest::qWaitFor(
            [this] {
                return form.sequencer().ExchangeStep == 0 && form.sequencer().ResponseStatus == rs::Finished;
            },
            timeoutMs);
    }

    QStringList sentToDevice() { return device.device().receivedBodies(); }

    QTemporaryDir runtime;
    PtyDevice device;
    TFormTerminal terminal;
    TFormMain form;
    MainExchanges *exchanges = nullptr;
    QStringList messages;
};
