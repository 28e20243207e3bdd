#include "exchange/ExchangeSequencer.h"

#include "exchange/SequencerTimer.h"

ExchangeSequencer::ExchangeSequencer(ISequencerTimer &timer, ISequencerHost &host) : m_timer(timer), m_host(host)
{
    m_timer.setTickHandler([this] { tick(); });
}

ExchangeSequencer::~ExchangeSequencer()
{
    m_timer.setTickHandler({});
}

void ExchangeSequencer::ArmSequencer(int intervalMs, quint8 status)
{
    m_host.armed(m_step);
    m_status = status;
    // A wait for an answer runs from now, from the command just sent. The
    // short waits between steps run from the event that began them (the
    // tick's due time, the answer's arrival), so that a tick that came late
    // or an answer's handling does not delay every step after it.
    if (status == rs::Start || status == rs::Answered || status == rs::Finished)
        m_timer.startFromEvent(intervalMs);
    else
        m_timer.start(intervalMs);
}

ExchangeSequencer::Arrival::Arrival(ExchangeSequencer &seq) : m_timer(seq.m_timer)
{
    m_timer.beginEvent();
}

ExchangeSequencer::Arrival::~Arrival()
{
    m_timer.endEvent();
}

void ExchangeSequencer::HaltSequencer()
{
    m_timer.stop();
}

void ExchangeSequencer::start(int firstStep, int intervalMs, quint8 status)
{
    m_step = firstStep;
    ArmSequencer(intervalMs, status);
}

void ExchangeSequencer::finish(int armMs, const ExchangeOutcome &outcome)
{
    m_step = 0;
    ArmSequencer(armMs, rs::Finished);
    m_host.exchangeEnded(outcome);
}

void ExchangeSequencer::advance()
{
    ++m_step;
    ArmSequencer(10, rs::Start);
}

void ExchangeSequencer::giveUp(const ExchangeOutcome &outcome)
{
    HaltSequencer();
    m_step = 0;
    m_host.exchangeEnded(outcome);
}

void ExchangeSequencer::reset(quint8 status)
{
    HaltSequencer();
    m_step = 0;
    m_status = status;
}

void ExchangeSequencer::addExchange(std::shared_ptr<IExchange> exchange)
{
    m_exchanges.push_back(std::move(exchange));
}

bool ExchangeSequencer::reportRecognised(ArmAfter arm)
{
    switch (arm) {
    case ArmAfter::HaltThen1:
        HaltSequencer();
        reportAnswer(1);
        return true;
    case ArmAfter::Answered1:
        reportAnswer(1);
        return true;
    case ArmAfter::Answered100:
        reportAnswer(100);
        return true;
    case ArmAfter::Nothing:
    case ArmAfter::Exchange:
        break;
    }
    return false;
}

IExchange *ExchangeSequencer::exchangeFor(int step) const
{
    for (const auto &exchange : m_exchanges)
        if (exchange->handles(step))
            return exchange.get();
    return nullptr;
}

void ExchangeSequencer::tick()
{
    m_timer.stop();
    if (m_step == 0) {
        m_host.sequencerIdle();
        return;
    }
    for (const auto &exchange : m_exchanges) {
        if (exchange->handles(m_step)) {
            exchange->tick(*this);
            return;
        }
    }
    // Any other step number does nothing and leaves the timer stopped.
}

void ExchangeSequencer::runCommonStep(const CommonStep &step)
{
    // The order decides under which status an answer that is already
    // waiting during the send is seen.
    auto sendAndArm = [&] {
        if (step.armBeforeSend) {
            ArmSequencer(step.timeoutMs, step.waitStatus);
            m_host.sendNMEA(step.command);
        } else {
            m_host.sendNMEA(step.command);
            ArmSequencer(step.timeoutMs, step.waitStatus);
        }
    };
    const quint8 status = m_status;
    if (status == rs::Start) {
        if (step.resetRetries)
            m_retries = kSends;
        sendAndArm();
        if (step.pauseAfterFirstSendMs > 0)
            m_timer.pause(step.pauseAfterFirstSendMs);
        return;
    }
    if (status == rs::Answered) {
        if (step.onAnswer)
            step.onAnswer();
        if (step.answerOverride)
            step.answerOverride();
        else
            advance();
        return;
    }
    if (status == step.waitStatus) {
        if (spendRetry()) {
            sendAndArm();
            return;
        }
        if (step.silenceOverride) {
            step.silenceOverride();
            return;
        }
        if (step.silence == CommonStep::Silence::Skip) {
            if (step.onSkip)
                step.onSkip();
            advance();
            return;
        }
        // The exchange has ended before the user reads why.
        finish(step.giveUpArmMs, ExchangeOutcome{ExchangeEnd::NoAnswer, step.giveUpMessage});
        return;
    }
    // A status the step does not expect: ignored, the timer stays stopped.
}
