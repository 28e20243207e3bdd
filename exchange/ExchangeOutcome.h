#pragma once

#include <QString>

// How an exchange ended: the part every exchange's result has.
enum class ExchangeEnd {
    Completed,   // the device did what was asked and confirmed it
    Refused,     // the device refused it or did not confirm it, or what it
                 //   was asked for could not be sent (a map it cannot hold)
    NoAnswer,    // the device stopped answering: the exchange gave up
    Interrupted, // stopped by the user (stop(), Disconnect)
    LineLost,    // the serial line went away
};

struct ExchangeOutcome
{
    ExchangeEnd end = ExchangeEnd::Completed;
    // Why, in the words the windows show it (caption "Information" when the
    // exchange completed, "Error" otherwise); empty where they show nothing.
    QString reason;

    bool completed() const { return end == ExchangeEnd::Completed; }
    // Whether the windows tell the reason: a stop and a Disconnect are the
    // user's own doing, and a lost line is told once for the line.
    bool told() const { return !reason.isEmpty() && end != ExchangeEnd::Interrupted && end != ExchangeEnd::LineLost; }

    friend bool operator==(const ExchangeOutcome &, const ExchangeOutcome &) = default;
};

// The end as a word for a script: "completed", "refused", "no answer",
// "interrupted", "line lost".
const char *endName(ExchangeEnd end);
