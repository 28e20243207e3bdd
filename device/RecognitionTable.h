#pragma once

#include "device/FieldParsers.h"
#include "device/ResponseKind.h"

#include <QLatin1String>
#include <QString>
#include <QtGlobal>

#include <span>

// What the dispatcher does after the parser.
enum class ArmAfter {
    Answered1,   // ArmSequencer(1, 2)
    Answered100, // ArmSequencer(100, 2)
    HaltThen1,   // stop the timer, then ArmSequencer(1, 2)
    Nothing,     // the status stays as it is (the identity greeting)
    Exchange,    // the running exchange decides (track data)
};

// The parser a row names: the captured text to its values, or nothing with
// the reason in `failure`.
using ResponseParser = std::optional<ResponseValues> (*)(const QString &captured, ParseFailure *failure);

// One row: under `status`, the text matches when the characters at
// `position` equal one of the keywords.
struct RecognitionRow
{
    quint8 status;
    int position;
    std::span<const QLatin1String> keywords;
    ResponseKind kind;
    ArmAfter arm;
    ResponseParser parser;
};

// The rows in test order; the first row whose status and keyword match wins.
std::span<const RecognitionRow> recognitionTable();

// The row that recognises `captured` under `status`, or nullptr.
const RecognitionRow *recogniseResponse(quint8 status, const QString &captured);
