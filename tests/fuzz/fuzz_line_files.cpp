// The readers of the production line's files under arbitrary bytes: the
// profile's text, the MMSI list and the MMSI ledger. Called by the fuzzer's
// entry point with the input after its first byte, and by
// tst_fuzz_line_seeds over the reference files in every test build.

#include "FuzzLineFiles.h"

#include "config/IniText.h"
#include "line/MmsiLedger.h"
#include "line/MmsiLedgerFile.h"
#include "line/MmsiList.h"
#include "line/ProfileFile.h"

#include <QSet>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void hold(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Lines the bytes hold as the readers count them (CR LF one end, a lone CR or LF one each).
int lineCount(QByteArrayView bytes)
{
    int lines = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++lines;
    return lines;
}

} // namespace

LineFilesRead fuzzLineFiles(const std::uint8_t *data, std::size_t size)
{
    LineFilesRead out;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const int lines = lineCount(bytes);

    // INI lines: the same entries as the plain reader, on rising lines.
    const QList<ini::TLineEntry> entries = ini::readLines(bytes);
    const TSettingEntries plain = ini::read(bytes);
    hold(entries.size() == plain.size(), "line entries and entries agree");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        hold(entries.at(i).entry == plain.at(i), "line entries and entries agree");
        hold(entries.at(i).line >= 1 && entries.at(i).line <= lines, "entry line in the file");
        hold(i == 0 || entries.at(i).line > entries.at(i - 1).line, "entry lines rise");
    }

    // The profile's text: each value given once, from a line of the file.
    const profilefile::TProfileText profile = profilefile::parse(bytes, QStringLiteral("fuzz.ini"));
    for (const auto &value : profile.values) {
        if (!value)
            continue;
        ++out.profileValues;
        hold(!value->text.isEmpty() && value->line >= 1 && value->line <= lines, "profile value and line");
    }
    for (const FileProblem &p : profile.problems)
        hold(p.line >= 0 && p.line <= lines && !p.text.isEmpty(), "profile problem line");

    // The MMSI list: nine digits each, none twice, or refused at a line of the file.
    const mmsilist::TMmsiListRead list = mmsilist::parse(bytes, QStringLiteral("fuzz.txt"));
    if (list.problem) {
        hold(list.problem->line >= 0 && list.problem->line <= lines, "list problem line");
        out.mmsis = -1;
    } else {
        hold(!list.mmsis.isEmpty() && list.mmsis.size() == list.lines.size(), "list read");
        hold(QSet<QString>(list.mmsis.cbegin(), list.mmsis.cend()).size() == list.mmsis.size(), "no MMSI twice");
        for (qsizetype i = 0; i < list.mmsis.size(); ++i) {
            hold(mmsilist::isMmsi(list.mmsis.at(i)), "MMSI of nine digits");
            hold(list.lines.at(i) >= 1 && list.lines.at(i) <= lines, "MMSI line");
        }
        out.mmsis = int(list.mmsis.size());
    }

    // The ledger: each event written again reads as itself; what it says
    // of the MMSIs agrees with itself.
    const mmsiledgerfile::TLedgerRead ledger = mmsiledgerfile::parse(bytes, QStringLiteral("fuzz.ledger"));
    hold(ledger.wholeBytes >= 0 && ledger.wholeBytes <= bytes.size(), "whole bytes within the file");
    if (ledger.problem) {
        hold(ledger.problem->line >= 1 && ledger.problem->line <= lines, "ledger problem line");
        out.events = -1;
        return out;
    }
    hold(ledger.events.size() == ledger.lines.size(), "a line per event");
    for (const MmsiLedgerEvent &e : ledger.events) {
        const mmsiledgerfile::TLedgerRead again = mmsiledgerfile::parse(mmsiledgerfile::lineOf(e), QString());
        hold(!again.problem && again.events.size() == 1 && again.events.first() == e, "event round trip");
        hold(mmsilist::isMmsi(e.mmsi), "event MMSI");
    }
    const MmsiLedgerState state(ledger.events);
    for (const MmsiLedgerEvent &e : state.undecided())
        hold(state.used(e.mmsi), "undecided MMSIs are used");
    for (const MmsiLedgerEvent &e : ledger.events)
        hold(state.last(e.mmsi).has_value(), "every MMSI has its last event");
    out.events = int(ledger.events.size());
    return out;
}
