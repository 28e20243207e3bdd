/*
 * Maps how a bootloader run ended onto the common end of an exchange, keeping the given reason as
 * the outcome's text.
 */
#include "session/BootloaderRunResult.h"

ExchangeOutcome outcomeOfRun(RunOutcome run, const QString &reason)
{
    switch (run) {
    case RunOutcome::UpdateConfirmed:
    case RunOutcome::ConfigSent:
        return ExchangeOutcome{ExchangeEnd::Completed, reason};
    case RunOutcome::UpdateUnconfirmed:
    case RunOutcome::RestartedEarly:
    case RunOutcome::Cancelled:
        return ExchangeOutcome{ExchangeEnd::Refused, reason};
    case RunOutcome::Stalled:
    case RunOutcome::NoBootloaderAnswer:
        return ExchangeOutcome{ExchangeEnd::NoAnswer, reason};
    case RunOutcome::LineLost:
        return ExchangeOutcome{ExchangeEnd::LineLost, reason};
    }
    // Only reached with a value outside the listed enumerators, which is then treated as refused.
    return ExchangeOutcome{ExchangeEnd::Refused, reason};
}
