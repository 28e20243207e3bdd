#pragma once

#include "device/FieldParsers.h"
#include "device/RecognitionTable.h"

#include <QString>

#include <optional>

// What the dispatcher made of one captured text under a response status.
struct DispatchResult
{
    const RecognitionRow *row = nullptr;  // nullptr: not the awaited answer, dropped
    std::optional<ResponseValues> values; // the row's parser result; empty when it failed
    ParseFailure failure;                 // why the parser failed

    bool recognised() const { return row != nullptr; }
    bool parsed() const { return values.has_value(); }
};

// Recognises `captured` under `status` by the recognition table and runs
// the parser its row names. Stateless: reporting the answer to the
// sequencer is the caller's part (the row says how).
DispatchResult dispatchResponse(quint8 status, const QString &captured);
