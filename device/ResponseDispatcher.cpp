#include "device/ResponseDispatcher.h"

#include "exchange/ExchangeSequencer.h"

const RecognitionRow *ResponseDispatcher::dispatch(const QString &captured)
{
    const RecognitionRow *row = recogniseResponse(m_seq.ResponseStatus, captured);
    if (!row)
        return nullptr;
    if (row->arm == ArmAfter::HaltThen1)
        m_seq.HaltSequencer();
    if (!m_sink.applyResponse(row->kind, captured))
        return row;
    switch (row->arm) {
    case ArmAfter::Answered1:
    case ArmAfter::HaltThen1:
        m_seq.reportAnswer(1);
        break;
    case ArmAfter::Answered100:
        m_seq.reportAnswer(100);
        break;
    case ArmAfter::ParserDecides:
        break;
    }
    return row;
}
