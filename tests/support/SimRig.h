#pragma once

// A device session against the simulated device in one process, on one
// virtual clock: the session's timer and the device advance together, so
// whole exchanges run in milliseconds and always alike.

#include "session/DeviceSession.h"
#include "device/ResponseStatus.h"
#include "link/CaptureFramer.h"
#include "sim/SimDevice.h"
#include "support/WireTranscript.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <memory>

// The line: bytes the session writes reach the device, the device's output
// is framed into captured texts.
class SimLine final : public IDeviceLine
{
public:
    explicit SimLine(SimDevice &device) : m_device(device) {}

    bool open(const QString &location, QString *error) override
    {
        if (refuseOpen) {
            if (error)
                *error = QStringLiteral("The port %1 could not be opened.").arg(location);
            return false;
        }
        m_open = true;
        ++opens;
        m_framer.reset();
        return true;
    }
    void close() override
    {
        m_open = false;
        m_framer.reset();
    }
    bool isOpen() const override { return m_open; }
    void write(const QByteArray &bytes) override
    {
        if (!m_open) {
            ++writesWhileClosed;
            return;
        }
        bytesWritten += bytes.size();
        if (transcript)
            transcript->sent(bytes);
        m_device.receiveFromLine(bytes);
    }

    // Hands what the device has sent to the session.
    void deliver()
    {
        const QByteArray out = m_device.takeOutput();
        if (!m_open || out.isEmpty())
            return;
        if (transcript)
            transcript->received(out);
        for (const QString &text : m_framer.feed(out))
            emit captured(text);
    }

    // The adapter is pulled.
    void breakLine(const QString &reason)
    {
        m_open = false;
        emit lost(reason);
    }

    // Records both directions while set.
    WireTranscript *transcript = nullptr;
    bool refuseOpen = false;
    int opens = 0;
    int writesWhileClosed = 0;
    qint64 bytesWritten = 0; // sentences and raw frames alike

private:
    SimDevice &m_device;
    CaptureFramer m_framer;
    bool m_open = false;
};

// The sequencer timer on the shared virtual clock. A pause inside a step
// lets the whole world run on, as the real timer's event loop does.
class VirtualTimer final : public ISequencerTimer
{
public:
    void start(int ms) override
    {
        m_due = m_now + ms;
        m_interval = ms;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }
    void pause(int ms) override
    {
        if (onPause)
            onPause(ms);
    }

    // One millisecond passes.
    void step()
    {
        ++m_now;
        if (m_active && m_due <= m_now) {
            m_active = false;
            fire();
        }
    }
    qint64 now() const { return m_now; }

    std::function<void(int)> onPause;

private:
    qint64 m_now = 0;
    qint64 m_due = 0;
    int m_interval = 0;
    bool m_active = false;
};

struct SimRig
{
    explicit SimRig(SimOptions options = quick())
        : device(options),
          line(new SimLine(device)),
          timer(new VirtualTimer),
          session(std::unique_ptr<IDeviceLine>(line), std::unique_ptr<ISequencerTimer>(timer), nullptr,
                  [t = timer] { return t->now(); })
    {
        timer->onPause = [this](int ms) { run(ms); };
        // What the main window would tell the user: the session's messages
        // and the reasons of the results, in the order they come (the update
        // window tells those of its runs).
        QObject::connect(&session, &DeviceSession::message,
                         [this](MessageKind, const QString &caption, const QString &text) {
                             messages << caption + QStringLiteral(": ") + text;
                         });
        QObject::connect(&session, &DeviceSession::exchangeEnded, [this](const ExchangeResult &result) {
            results << result;
            const ExchangeOutcome &outcome = outcomeOf(result);
            const ExchangeKind kind = kindOf(result);
            const bool updateWindows = kind == ExchangeKind::Update || kind == ExchangeKind::Configuration
                                    || kind == ExchangeKind::ReadConfiguration;
            if (outcome.told() && !updateWindows)
                messages << (outcome.completed() ? QStringLiteral("Information: ") : QStringLiteral("Error: "))
                                + outcome.reason;
        });
    }

    static SimOptions quick()
    {
        SimOptions o;
        o.lineRate = 0;
        o.clockStart = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
        return o;
    }

    // Lets `ms` milliseconds pass for the device and the session.
    void run(qint64 ms)
    {
        for (qint64 i = 0; i < ms; ++i) {
            device.advance(1);
            line->deliver();
            timer->step();
        }
    }

    // Runs until the running exchange has ended (or `limitMs` passed); one
    // that waits behind it is left to start at the next tick.
    bool runUntilIdle(qint64 limitMs = 60000)
    {
        for (qint64 i = 0; i < limitMs; i += 10) {
            run(10);
            if (session.exchangeStep() == 0)
                return true;
        }
        return false;
    }

    bool connectAndRead()
    {
        if (!session.connectPort(QStringLiteral("KORVEX-SIM"), QStringLiteral("/dev/sim")))
            return false;
        return runUntilIdle() && session.connectionState() == ConnectionState::Connected;
    }

    // Bodies the device received since `from`.
    QStringList received(qsizetype from = 0) const { return device.receivedBodies().mid(from); }

    // The results of one kind, in the order they came.
    template<typename Result> QList<Result> resultsOf() const
    {
        QList<Result> out;
        for (const ExchangeResult &r : results)
            if (const auto *typed = std::get_if<Result>(&r))
                out << *typed;
        return out;
    }

    SimDevice device;
    SimLine *line;
    VirtualTimer *timer;
    DeviceSession session;
    QStringList messages;
    QList<ExchangeResult> results;
};
