/*
 * Builds the channel list from a table of runs on first use and serves it as two parallel string
 * lists, channel numbers and MHz texts, so that one position indexes both. channelPosition
 * searches the numbers, channelLabel reads the frequencies, and chooseChannel combines the two so
 * that a received code comes back with its position and label. Both lists are built together,
 * once, inside channels(), so they always have the same length and order.
 */
#include "device/ChannelTable.h"

#include <vector>

namespace {

// One run of consecutive channel numbers with evenly spaced frequencies.
// Frequencies are kept in units of 100 Hz so that no rounding creeps in.
struct ChannelRun
{
    int first;
    int last;
    int firstFreq; // units of 100 Hz
    int step;      // units of 100 Hz
};

constexpr int kStep = 500; // 50 kHz

// Runs are listed in ascending channel number, so list positions follow that order while
// frequencies jump between runs. A run with step 0 holds one channel. For example, in run {2008,
// 2017, 1564000, 500}, channel 2010 gets 1564000 + 500 * 2 = 1565000 units, which is shown as
// "156.500".
constexpr ChannelRun kRuns[] = {
    {1001, 1028, 1560500, kStep}, {1060, 1088, 1560250, kStep}, {2001, 2005, 1606500, kStep},
    {2006, 2006, 1563000, 0},     {2007, 2007, 1609500, 0},     {2008, 2017, 1564000, kStep},
    {2018, 2028, 1615000, kStep}, {2060, 2066, 1606250, kStep}, {2067, 2077, 1563750, kStep},
    {2078, 2088, 1615250, kStep}, {3000, 3000, 1554500, 0},     {3001, 3001, 1554750, 0},
    {3002, 3002, 1694250, 0},     {3003, 3003, 1694500, 0},     {3004, 3004, 1694375, 0},
    {3005, 3005, 1694500, 0},     {3006, 3006, 1609000, 0},     {3007, 3007, 1555500, 0},
};

// "161.975"; a fourth decimal only where the frequency needs it ("169.4375").
QString frequencyText(int units)
{
    // Worked example: 1694375 units gives 169, then (4375 / 10) = 437 padded to three digits, and
    // since 1694375 % 10 is 5 the text becomes "169.4375".
    QString text =
        QString::number(units / 10000) + u'.' + QStringLiteral("%1").arg((units % 10000) / 10, 3, 10, QChar(u'0'));
    if (units % 10 != 0)
        text += QString::number(units % 10);
    return text;
}

struct Channels
{
    QStringList numbers;
    QStringList mhz;
};

const Channels &channels()
{
    // The static local is built on the first call only, and C++ makes that initialisation
    // thread-safe; later calls return the same lists.
    static const Channels table = [] {
        Channels c;
        for (const ChannelRun &run : kRuns)
            for (int n = run.first; n <= run.last; ++n) {
                c.numbers << QString::number(n);
                c.mhz << frequencyText(run.firstFreq + run.step * (n - run.first));
            }
        return c;
    }();
    return table;
}

} // namespace

const QStringList &ChannelList()
{
    return channels().numbers;
}

const QStringList &ChannelMHz()
{
    return channels().mhz;
}

std::optional<int> channelPosition(QStringView code)
{
    const QStringList &list = ChannelList();
    // Linear search over 122 entries, returning the first match; an unknown or malformed code
    // gives nothing.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i] == code)
            return int(i);
    return std::nullopt;
}

QString channelLabel(int position)
{
    const QStringList &mhz = ChannelMHz();
    if (position < 0 || position >= mhz.size())
        return {};
    return mhz[position] + QStringLiteral(" MHz");
}

ChannelChoice chooseChannel(QStringView code)
{
    ChannelChoice choice;
    choice.code = code.toString();
    choice.position = channelPosition(code);
    // An unknown code keeps the received text in code but leaves position empty and label blank.
    if (choice.position)
        choice.label = channelLabel(*choice.position);
    return choice;
}
