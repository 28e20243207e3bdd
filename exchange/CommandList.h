#pragma once

#include "exchange/ExchangeSequencer.h"

#include <QStringList>

#include <functional>

// "Track =>": a text file of logged track words turned into TRACK commands.
namespace trackupload {

// Splits a line at every '*' and ','; blanks at the start of a part are
// dropped, empty parts are not counted, text in quotes is not split.
QStringList splitParts(const QString &line);

struct Result
{
    QStringList commands; // "PKVX,SET,TRACK,1,0x<a>,0x<b>"
    QStringList gldLines; // "    LONG( 0x<a>);" and "    LONG( 0x<b>);"
};

// Lines of 7, 9, 11 or 13 parts carry 1 to 4 value pairs (parts 4+2j and
// 5+2j); any other line carries none.
Result fromLines(const QStringList &lines);

} // namespace trackupload

// Step 200: sends a prepared list of commands one by one, each waiting for
// its acknowledgement. Unanswered after three sends, the list ends there,
// without a message.
class CommandListSequence final : public IExchange
{
public:
    static constexpr int kStep = 200;
    static constexpr int kStartMs = 100;

    // `progress` receives the command index after each answer that moves on
    // to the next command, and the index of the last command
    // (ProgressBar_TrackProg: index x 100 / last).
    explicit CommandListSequence(std::function<void(int index, int last)> progress) : m_progress(std::move(progress)) {}

    bool handles(int step) const override { return step == kStep; }
    void tick(ExchangeSequencer &seq) override;

    // Starts the list (step 200, 100 ms).
    void start(ExchangeSequencer &seq, const QStringList &commands);

    int index() const { return m_index; }
    const QStringList &commands() const { return m_commands; }
    // The commands the device acknowledged so far.
    int acknowledged() const { return m_acknowledged; }

private:
    QStringList m_commands;
    std::function<void(int, int)> m_progress;
    int m_index = 0;
    int m_acknowledged = 0;
};
