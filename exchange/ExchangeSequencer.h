#pragma once

#include "exchange/ResponseStatus.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class ISequencerTimer;
class ExchangeSequencer;

// What the step machine needs from the window that hosts it.
class ISequencerHost
{
public:
    virtual ~ISequencerHost() = default;

    // Frames and sends one sentence, then lets the event loop run once: an
    // answer that is already waiting is handled inside this call.
    virtual void sendNMEA(const QString &body) = 0;

    // ProgressBar_Connect and ProgressBar_Save.
    virtual void showProgress(bool visible, int value) = 0;
    virtual void setBusyCursor(bool busy) = 0;

    // Modal boxes, caption "Error" with the error icon / "Information".
    virtual void showError(const QString &message) = 0;
    virtual void showInformation(const QString &message) = 0;
};

// One exchange: the steps of one range of step numbers.
class IExchange
{
public:
    virtual ~IExchange() = default;
    virtual bool handles(int step) const = 0;
    virtual void tick(ExchangeSequencer &seq) = 0;
};

// A step that follows the common pattern: send, wait under a status, resend
// at most twice, then give up with a message or skip.
struct CommonStep
{
    enum class Silence { GiveUp, Skip };

    QString command;
    int timeoutMs = 1000;
    quint8 waitStatus = rs::WaitAck;
    bool armBeforeSend = true;  // read-out steps arm first; write steps send first
    bool resetRetries = true;   // the closing MMSI query keeps the count it finds
    int pauseAfterFirstSendMs = 0;
    bool busyCursorOnFirstSend = false;
    Silence silence = Silence::GiveUp;
    QString giveUpMessage;      // empty: give up without a message
    int giveUpArmMs = 10;
    std::function<void()> onAnswer; // follow-up before advancing
    std::function<void()> onSkip;   // hides the optional feature's controls
    // Replaces both ways of ending a silent step (the step decides).
    std::function<void()> silenceOverride;
    // Replaces the advance on answer (the step decides where to go next).
    std::function<void()> answerOverride;
};

class ExchangeSequencer
{
public:
    static constexpr int kProgressMaximum = 30;

    ExchangeSequencer(ISequencerTimer &timer, ISequencerHost &host);
    ~ExchangeSequencer();

    ExchangeSequencer(const ExchangeSequencer &) = delete;
    ExchangeSequencer &operator=(const ExchangeSequencer &) = delete;

    int ExchangeStep = 0;
    int RetryCount = 0;
    quint8 ResponseStatus = rs::Start;
    int ConnectTries = 0;
    bool VerifyAfterWrite = false;
    int HistIndex = 0;

    // Shows the progress bars at step modulo 30 (hidden at step 0), sets
    // the status and starts the timer.
    void ArmSequencer(int intervalMs, quint8 status);
    void HaltSequencer();

    // Starts an exchange at `firstStep`.
    void start(int firstStep, int intervalMs, quint8 status = rs::Start);

    // Ends the running exchange: step 0, status "finished".
    void finish(int armMs = 10);

    // Moves on to the next step.
    void advance();

    // A parser or the dispatcher saw the awaited answer.
    void reportAnswer(int armMs = 1) { ArmSequencer(armMs, rs::Answered); }

    // Timer_ScanTimer.
    void tick();

    // Runs one tick of a common-pattern step.
    void runCommonStep(const CommonStep &step);

    void addExchange(std::shared_ptr<IExchange> exchange);

    ISequencerHost &host() { return m_host; }
    ISequencerTimer &timer() { return m_timer; }

private:
    ISequencerTimer &m_timer;
    ISequencerHost &m_host;
    std::vector<std::shared_ptr<IExchange>> m_exchanges;
};
