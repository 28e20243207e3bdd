/*
 * Maps each alternative of the result variant to its exchange kind and to its outcome by passing
 * one of two visitors to std::visit. Results that can stand for several exchanges keep their kind
 * in a field, and the rest always mean one fixed kind. Every alternative needs an overload in
 * KindOf, or a matching member for OutcomeOf, or the visit does not compile.
 */
#include "session/ExchangeResult.h"

namespace {

struct KindOf
{
    ExchangeKind operator()(const ReadOutResult &r) const { return r.kind; }
    ExchangeKind operator()(const WriteResult &) const { return ExchangeKind::Write; }
    ExchangeKind operator()(const CommandListResult &) const { return ExchangeKind::CommandList; }
    ExchangeKind operator()(const MothershipReadResult &) const { return ExchangeKind::MothershipRead; }
    ExchangeKind operator()(const MothershipWriteResult &) const { return ExchangeKind::MothershipWrite; }
    ExchangeKind operator()(const AdminEntryResult &) const { return ExchangeKind::AdminEntry; }
    ExchangeKind operator()(const MapRunResult &r) const { return r.kind; }
    ExchangeKind operator()(const TrackDownloadResult &) const { return ExchangeKind::TrackDownload; }
    ExchangeKind operator()(const ServiceCommandResult &r) const { return r.kind; }
    ExchangeKind operator()(const BootloaderRunResult &r) const { return r.kind; }
};

// TrackDownloadResult keeps its outcome in `common`. The exact non-template overload is preferred
// over the template for it, and the template reads `outcome` from every other alternative.
struct OutcomeOf
{
    const ExchangeOutcome &operator()(const TrackDownloadResult &r) const { return r.common; }
    template<typename Result> const ExchangeOutcome &operator()(const Result &r) const { return r.outcome; }
};

} // namespace

ExchangeKind kindOf(const ExchangeResult &result)
{
    return std::visit(KindOf{}, result);
}

// The reference points into `result`, so it must not be kept after that variant is destroyed or
// reassigned.
const ExchangeOutcome &outcomeOf(const ExchangeResult &result)
{
    return std::visit(OutcomeOf{}, result);
}
