#pragma once

// The firmware update window over a device session against the simulated
// device, everything on one virtual clock: the session's timer (which also
// drives the bootloader runs) and the device move on together. Message
// boxes and questions are recorded.

#include "support/RecordingPrompts.h"
#include "support/SimRig.h"
#include "support/TestFiles.h"

#include "firmware/DemoUpdateFile.h"
#include "windows/UnitBootL.h"
#include "ui_UnitBootL.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

struct UpdateWindowRig
{
    explicit UpdateWindowRig(SimOptions options = SimRig::quick()) : rig(options), window(rig.session)
    {
        rig.timer->onPause = [this](int ms) { run(ms); };
        window.serviceMode = [this] { return service; };
        window.setPrompts(prompts);
        prompts.fileRule = [this](const RecordingPrompts::Call &) { return chosenFile; };
        prompts.answerRule = [this](const RecordingPrompts::Call &) { return static_cast<Prompts::Button>(answer); };
    }

    // Lets `ms` milliseconds pass for the device, the session and the window.
    void run(qint64 ms)
    {
        rig.run(ms);
        QCoreApplication::processEvents();
    }

    // Runs until `done` holds, at most `limitMs`.
    template<typename F> bool runUntil(F done, qint64 limitMs = 60000)
    {
        for (qint64 t = 0; t < limitMs; t += 10) {
            if (done())
                return true;
            run(10);
        }
        return done();
    }

    bool connect()
    {
        if (!rig.session.connectPort(QStringLiteral("KORVEX-SIM"), QStringLiteral("/dev/sim")))
            return false;
        return runUntil([this] { return !rig.session.isBusy(); })
            && rig.session.connectionState() == ConnectionState::Connected;
    }

    // Shows the window as the menu does, and lets a queued close happen.
    void show()
    {
        window.show();
        QCoreApplication::processEvents();
    }

    // A demo update file with `imageSize` bytes after the IV and header.
    QString demoFile(qint64 imageSize, const QString &version = QStringLiteral("4.08"))
    {
        const QString path = files.filePath(demoupdate::fileName(version));
        if (!writeAll(path, demoupdate::build(version, imageSize))) {
            QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
            return {};
        }
        return path;
    }

    // Chooses `path` with "Open update file"; the message boxes it causes
    // are shown before this returns.
    void open(const QString &path)
    {
        chosenFile = path;
        window.BitBtnOpenCryptClick();
        QCoreApplication::processEvents();
    }

    Ui::TForm_BootL &ui() { return *window.ui; }

    // Bodies of the sentences the device received since `from`.
    QStringList received(qsizetype from = 0) const { return rig.received(from); }

    SimRig rig;
    RecordingPrompts prompts;
    TForm_BootL window;
    QTemporaryDir files;
    bool service = false;
    QString chosenFile;
    QStringList &messages = prompts.messages;
    QList<RecordingPrompts::Call> &questions = prompts.questions;
    QMessageBox::StandardButton answer = QMessageBox::No;
};
