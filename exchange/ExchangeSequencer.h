#pragma once

#include "device/RecognitionTable.h"
#include "device/ResponseKind.h"
#include "device/ResponseStatus.h"
#include "exchange/ExchangeOutcome.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class ISequencerTimer;
class ExchangeSequencer;

// What the step machine needs from whoever runs it (DeviceExchanges).
class ISequencerHost
{
public:
    virtual ~ISequencerHost() = default;

    // Frames and sends one sentence. An answer is never handled inside this
    // call: it is dispatched after the step's code has returned, under the
    // status the step armed.
    virtual void sendNMEA(const QString &body) = 0;

    // The step machine was armed at `step` (0: at rest after an exchange).
    virtual void armed(int step) = 0;

    // The tick at step 0: the step machine is at rest after an exchange.
    virtual void sequencerIdle() {}

    // The running exchange has ended by itself (finish, giveUp): how, and
    // why in the words the windows show.
    virtual void exchangeEnded(const ExchangeOutcome &outcome) = 0;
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
    Silence silence = Silence::GiveUp;
    QString giveUpMessage; // the reason of the give-up; empty: no message
    int giveUpArmMs = 10;
    std::function<void()> onAnswer; // follow-up before advancing
    std::function<void()> onSkip;   // the optional feature is missing
    // Replaces both ways of ending a silent step (the step decides).
    std::function<void()> silenceOverride;
    // Replaces the advance on answer (the step decides where to go next).
    std::function<void()> answerOverride;
};

// The timer-driven step machine. Its state (the step, the response status
// and the sends left) is its own: the exchanges change it through the calls
// below, everyone else reads it.
class ExchangeSequencer
{
public:
    // ProgressBar_Connect and ProgressBar_Save show the step modulo this.
    static constexpr int kProgressMaximum = 30;
    static constexpr int kSends = 3;

    ExchangeSequencer(ISequencerTimer &timer, ISequencerHost &host);
    ~ExchangeSequencer();

    ExchangeSequencer(const ExchangeSequencer &) = delete;
    ExchangeSequencer &operator=(const ExchangeSequencer &) = delete;

    // ExchangeStep: the current step, 0 when idle.
    int step() const { return m_step; }
    // ResponseStatus: what the current step waits for, or what happened.
    quint8 status() const { return m_status; }
    // RetryCount: sends left for the current step.
    int retries() const { return m_retries; }

    // ArmSequencer: reports the step (the progress bars show it modulo 30,
    // hidden at step 0), sets the status and starts the timer.
    void ArmSequencer(int intervalMs, quint8 status);
    // HaltSequencer: stops the timer.
    void HaltSequencer();

    // Starts an exchange at `firstStep`; also a jump within an exchange to
    // `firstStep` with the same arm.
    void start(int firstStep, int intervalMs, quint8 status = rs::Start);

    // Ends the running exchange: step 0, status "finished" after `armMs`;
    // the host is told how it ended.
    void finish(int armMs = 10, const ExchangeOutcome &outcome = {});

    // Moves on to the next step.
    void advance();

    // Ends the running exchange at once (a failed handshake): the timer
    // stopped, step 0, the status as it is; the host is told how.
    void giveUp(const ExchangeOutcome &outcome);

    // Whoever runs the exchanges ends them from outside (a stop, a
    // Disconnect, a lost line): the timer stopped, step 0, `status`. The
    // host is not told: the one who stops them knows.
    void reset(quint8 status);

    // Sets the status without arming: what an answer that arrives now is
    // taken as (a greeting expected after a restart, a failed handshake).
    void expect(quint8 status) { m_status = status; }

    // RetryCount after a send that is not to be repeated more than
    // `sends` times in all.
    void setRetries(int sends) { m_retries = sends; }
    // One timeout: the sends left go down by one. True while the command
    // may go out again.
    bool spendRetry() { return --m_retries > 0; }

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
    friend struct SequencerProbe; // tests set up a state the steps leave behind

    ISequencerTimer &m_timer;
    ISequencerHost &m_host;
    std::vector<std::shared_ptr<IExchange>> m_exchanges;

    int m_step = 0;
    int m_retries = 0;
    quint8 m_status = rs::Start;
};
