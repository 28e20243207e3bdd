/*
 * Turns logged track lines into TRACK commands with their GLD lines, and sends a command list one
 * command per acknowledgement. splitParts feeds fromLines. CommandListSequence keeps the list, the
 * index of the command being sent and the count of acknowledged ones, and moves on only from its
 * answer handler.
 */
#include "exchange/CommandList.h"

namespace trackupload {

QStringList splitParts(const QString &line)
{
    QStringList parts;
    QString current;
    QChar quote;
    // Only leading blanks are trimmed; a part that is then empty, as between ",,", is dropped, so
    // the part count sees only non-empty fields.
    auto flush = [&] {
        qsizetype start = 0;
        while (start < current.size() && current.at(start) == QLatin1Char(' '))
            ++start;
        const QString part = current.mid(start);
        if (!part.isEmpty())
            parts.append(part);
        current.clear();
    };
    for (QChar c : line) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                current.append(c);
            continue;
        }
        // The opening quote, single or double, is not kept, and only the same character closes it,
        // so commas and stars inside stay in the part.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        if (c == QLatin1Char(',') || c == QLatin1Char('*')) {
            flush();
            continue;
        }
        current.append(c);
    }
    flush();
    return parts;
}

Result fromLines(const QStringList &lines)
{
    Result result;
    for (const QString &line : lines) {
        const QStringList parts = splitParts(line);
        int pairs = 0;
        // The count sets how many pairs there are: 7 parts give parts 4 and 5, and 13 give parts 4
        // to 11. Pairs always start at part 4, and the last part is never read.
        switch (parts.size()) {
        case 7:
            pairs = 1;
            break;
        case 9:
            pairs = 2;
            break;
        case 11:
            pairs = 3;
            break;
        case 13:
            pairs = 4;
            break;
        default:
            break;
        }
        for (int j = 0; j < pairs; ++j) {
            // "0x" is put in front of the part as it stands; the part is not checked for hex
            // digits.
            const QString a = QStringLiteral("0x") + parts.at(4 + 2 * j);
            const QString b = QStringLiteral("0x") + parts.at(5 + 2 * j);
            result.commands.append(QStringLiteral("PKVX,SET,TRACK,1,") + a + QLatin1Char(',') + b);
            result.gldLines.append(QStringLiteral("    LONG( ") + a + QStringLiteral(");"));
            result.gldLines.append(QStringLiteral("    LONG( ") + b + QStringLiteral(");"));
        }
    }
    return result;
}

} // namespace trackupload

void CommandListSequence::start(ExchangeSequencer &seq, const QStringList &commands)
{
    m_commands = commands;
    m_index = 0;
    m_acknowledged = 0;
    seq.start(kStep, kStartMs);
}

void CommandListSequence::tick(ExchangeSequencer &seq)
{
    if (m_commands.isEmpty()) {
        // Nothing to send: end at once.
        seq.finish(10);
        return;
    }
    CommonStep common;
    // qBound keeps the index inside the list.
    common.command = m_commands.at(qBound(0, m_index, int(m_commands.size()) - 1));
    common.timeoutMs = 1000;
    common.waitStatus = rs::WaitAck;
    common.armBeforeSend = false;
    common.silence = CommonStep::Silence::GiveUp; // without a message
    // Counts the answer, then either moves on, reports progress and rearms Start 10 ms later so
    // the next tick sends the next command, or finishes after the last one. For 3 commands the
    // calls are (1, 2) and then (2, 2).
    common.answerOverride = [this, &seq] {
        ++m_acknowledged;
        if (m_index < m_commands.size() - 1) {
            ++m_index;
            if (m_progress)
                m_progress(m_index, int(m_commands.size()) - 1);
            seq.ArmSequencer(10, rs::Start);
        } else {
            seq.finish(10);
        }
    };
    seq.runCommonStep(common);
}
