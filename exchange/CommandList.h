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
// its acknowledgement.
class CommandListSequence final : public IExchange
{
public:
    static constexpr int kStep = 200;

    // `progress` receives index x 100 / (count - 1) after each answer.
    CommandListSequence(const QStringList &commands, std::function<void(int)> progress)
        : m_commands(commands), m_progress(std::move(progress))
    {}

    bool handles(int step) const override { return step == kStep; }
    void tick(ExchangeSequencer &seq) override;

    void restart() { m_index = 0; }
    int index() const { return m_index; }

private:
    const QStringList &m_commands;
    std::function<void(int)> m_progress;
    int m_index = 0;
};
