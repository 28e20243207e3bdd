#pragma once

#include "device/RecognitionTable.h"
#include "device/ResponseKind.h"
#include "device/ResponseStatus.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class ISequencerTimer;
class ExchangeSequencer;

// What the step machine needs from the device session that hosts it.
class ISequencerHost
{
public:
    virtual ~ISequencerHost() = default;

    // Frames and sends one sentence. An answer is never handled inside this
    // call: it is dispatched after the step's code has returned, under the
    // status the step armed.
    virtual void sendNMEA(const QString &body) = 0;

    // The progress the session reports; called at every arm.
    virtual void showProgress(bool visible, int value) = 0;
    virtual void setBusyCursor(bool busy) = 0;

    // The tick at step 0: the step machine is at rest after an exchange.
    virtual void sequencerIdle() {}

    // Messages the session passes on, caption "Error" or "Information".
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

// An exchange that reads answers itself (the recognition table says so for
// the kind), such as the track data of a download.
class IResponseConsumer
{
public:
    virtual ~IResponseConsumer() = default;
    virtual void takeResponse(ResponseKind kind, const QString &captured, ExchangeSequencer &seq) = 0;
    // A sentence that arrived while the exchange waited and matched no row
    // of the recognition table (another sentence, or a damaged one).
    virtual void takeUnrecognised(const QString &captured, ExchangeSequencer &seq)
    {
        (void)captured;
        (void)seq;
    }
};

// A step that follows the common pattern: send, wait under a status, resend
// at most twice, then give up with a message or skip.
struct CommonStep
{
    enum class Silence { GiveUp, Skip };

    QString command;
    int timeoutMs = 1000;
    quint8 waitStatus = rs::WaitAck;
    bool armBeforeSend = true; // read-out steps arm first; write steps send first
    bool resetRetries = true;  // the closing MMSI query keeps the count it finds
    int pauseAfterFirstSendMs = 0;
    bool busyCursorOnFirstSend = false;
    Silence silence = Silence::GiveUp;
    QString giveUpMessage; // empty: give up without a message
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
    // The dispatcher recognised and parsed the awaited answer: report it as
    // its recognition row says. True when the step machine was told.
    bool reportRecognised(ArmAfter arm);

    // Timer_ScanTimer.
    void tick();

    // While it lives, an answer that has just arrived is being handled:
    // the wait the step machine starts on it runs from its arrival, however
    // long the handling takes.
    class Arrival
    {
    public:
        explicit Arrival(ExchangeSequencer &seq);
        ~Arrival();
        Arrival(const Arrival &) = delete;
        Arrival &operator=(const Arrival &) = delete;

    private:
        ISequencerTimer &m_timer;
    };

    // Runs one tick of a common-pattern step.
    void runCommonStep(const CommonStep &step);

    void addExchange(std::shared_ptr<IExchange> exchange);
    // The exchange that runs `step`, if any.
    IExchange *exchangeFor(int step) const;

    ISequencerHost &host() { return m_host; }
    ISequencerTimer &timer() { return m_timer; }

private:
    ISequencerTimer &m_timer;
    ISequencerHost &m_host;
    std::vector<std::shared_ptr<IExchange>> m_exchanges;
};
