#pragma once

// For tests of one exchange without a device session: the session's
// receive path in small. A recognised and parsed answer goes to the sink;
// when the sink takes it, the step machine is told as the recognition row
// says.

#include "device/ResponseDispatcher.h"
#include "exchange/ExchangeSequencer.h"

class IResponseSink
{
public:
    virtual ~IResponseSink() = default;
    // False when the answer is not to be reported (the step times out).
    virtual bool applyResponse(ResponseKind kind, const QString &captured) = 0;
};

class ScriptedDispatcher
{
public:
    ScriptedDispatcher(ExchangeSequencer &seq, IResponseSink &sink) : m_seq(seq), m_sink(sink) {}

    const RecognitionRow *dispatch(const QString &captured)
    {
        const DispatchResult result = dispatchResponse(m_seq.status(), captured);
        if (!result.recognised())
            return nullptr;
        if (result.parsed() && m_sink.applyResponse(result.row->kind, captured))
            m_seq.reportRecognised(result.row->arm);
        return result.row;
    }

private:
    ExchangeSequencer &m_seq;
    IResponseSink &m_sink;
};
