#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The VHF channels the device can use: four-digit channel numbers, which the
// device receives, and their frequencies in MHz, which are only shown.
inline constexpr int kChannelCount = 122;

// Positions chosen when the main window is created.
inline constexpr int kDefaultFreq1Position = 101; // "2076"
inline constexpr int kDefaultFreq2Position = 103; // "2078"
inline constexpr int kDefaultAsmPosition = 72;    // "2016"

// The 122 channel numbers in list order ("1001" ... "3007").
const QStringList &ChannelList();

// The frequency of each channel, three decimals ("161.975"), "169.4375" with four.
const QStringList &ChannelMHz();

// The position of the channel whose number equals `code`; nothing when no
// channel has that number.
std::optional<int> channelPosition(QStringView code);

// ChannelMHz[position] + " MHz"; empty outside the list.
QString channelLabel(int position);

// A channel as a response names it: the received number, its list position
// if it is known, and the label text (empty for an unknown channel).
struct ChannelChoice
{
    QString code;
    std::optional<int> position;
    QString label;

    bool operator==(const ChannelChoice &) const = default;
};

ChannelChoice chooseChannel(QStringView code);
