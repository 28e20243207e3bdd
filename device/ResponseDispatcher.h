#pragma once

#include "device/RecognitionTable.h"

#include <QString>

class ExchangeSequencer;

// Receives a recognised response. Returns false when a field did not
// convert: the answer is then not reported and the step times out.
class IResponseSink
{
public:
    virtual ~IResponseSink() = default;
    virtual bool applyResponse(ResponseKind kind, const QString &captured) = 0;
};

// Recognises each captured text under the current response status, hands it
// to its parser and reports the answer to the sequencer.
class ResponseDispatcher
{
public:
    ResponseDispatcher(ExchangeSequencer &sequencer, IResponseSink &sink) : m_seq(sequencer), m_sink(sink) {}

    // Returns the kind handled, if any row matched.
    const RecognitionRow *dispatch(const QString &captured);

private:
    ExchangeSequencer &m_seq;
    IResponseSink &m_sink;
};
