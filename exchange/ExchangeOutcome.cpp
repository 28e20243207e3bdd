/*
 * Maps each way an exchange can end to the word a script reads.
 */
#include "exchange/ExchangeOutcome.h"

const char *endName(ExchangeEnd end)
{
    switch (end) {
    case ExchangeEnd::Completed:
        return "completed";
    case ExchangeEnd::Refused:
        return "refused";
    case ExchangeEnd::NoAnswer:
        return "no answer";
    case ExchangeEnd::Interrupted:
        return "interrupted";
    case ExchangeEnd::LineLost:
        return "line lost";
    }
    // A value matching no enumerator gets an empty word.
    return "";
}
