/*
 * Checks the device layer's fixed tables against literal data: the channel list and its MHz texts,
 * the code-to-position tables used for responses, the ship-type items, and the numtext parsing and
 * formatting helpers. Each `_data` slot fills a QTest table, and the paired slot runs once per
 * row, fetching the columns by name and type. initTestCase sets a German default locale before any
 * slot runs, so a helper that followed the locale would produce a decimal comma and fail the text
 * comparisons. Apart from that default locale and the tables under test, the slots share no state.
 */
#include "device/ChannelTable.h"
#include "device/FixedLists.h"
#include "device/NumberText.h"
#include "support/TestCase.h"

#include <QSet>
#include <limits>
#include <QLocale>
#include <QTest>

class TestFixedLists : public QObject
{
    Q_OBJECT

private slots:
    // Whatever the system locale says, numbers use ".".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // Both ends of every frequency rule, and every single channel.
    void channels_data()
    {
        // The column order must match the order of the values streamed in by addRow below, because
        // QFETCH reads each column by name and type.
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("mhz");
        // Each row sits at one end of a run of consecutive codes: 1001 at 0 and 1028 at 27 close
        // one run, and 1060 at 28 opens the next. Positions need not be in order. 3002 at 116 and
        // 3005 at 119 differ in code but share "169.450" with 3003, because only the codes must be
        // unique. 3004 is the one four-decimal text.
        const struct
        {
            int position;
            const char *channel;
            const char *mhz;
        } rows[] = {
            {0, "1001", "156.050"},   {27, "1028", "157.400"},  {28, "1060", "156.025"},   {56, "1088", "157.425"},
            {57, "2001", "160.650"},  {61, "2005", "160.850"},  {62, "2006", "156.300"},   {63, "2007", "160.950"},
            {64, "2008", "156.400"},  {73, "2017", "156.850"},  {74, "2018", "161.500"},   {84, "2028", "162.000"},
            {85, "2060", "160.625"},  {91, "2066", "160.925"},  {92, "2067", "156.375"},   {102, "2077", "156.875"},
            {103, "2078", "161.525"}, {113, "2088", "162.025"}, {114, "3000", "155.450"},  {115, "3001", "155.475"},
            {116, "3002", "169.425"}, {117, "3003", "169.450"}, {118, "3004", "169.4375"}, {119, "3005", "169.450"},
            {120, "3006", "160.900"}, {121, "3007", "155.550"}, {101, "2076", "156.825"},  {72, "2016", "156.800"},
            {112, "2087", "161.975"},
        };
        // Each row is named by its channel code, so a failure names the channel.
        for (const auto &r : rows)
            QTest::addRow("%s", r.channel)
                << r.position << QString::fromLatin1(r.channel) << QString::fromLatin1(r.mhz);
    }

    // For one position, checks the lookup in both directions and both label paths; channelLabel
    // adds " MHz" to the list text, so position 118 must give "169.4375 MHz".
    void channels()
    {
        QFETCH(int, position);
        QFETCH(QString, channel);
        QFETCH(QString, mhz);
        QCOMPARE(ChannelList().at(position), channel);
        QCOMPARE(ChannelMHz().at(position), mhz);
        QCOMPARE(channelPosition(channel), std::optional<int>(position));
        QCOMPARE(channelLabel(position), mhz + " MHz");
        // chooseChannel must agree with channelPosition and channelLabel for the same code.
        const ChannelChoice choice = chooseChannel(channel);
        QCOMPARE(choice.position, std::optional<int>(position));
        QCOMPARE(choice.label, mhz + " MHz");
    }

    // Both lists have kChannelCount entries, and the three default positions must land on fixed
    // codes.
    void channelListShape()
    {
        QCOMPARE(ChannelList().size(), kChannelCount);
        QCOMPARE(ChannelMHz().size(), kChannelCount);
        // A duplicate code would make the set smaller than kChannelCount.
        QCOMPARE(QSet<QString>(ChannelList().begin(), ChannelList().end()).size(), kChannelCount);
        QCOMPARE(ChannelList().at(kDefaultFreq1Position), QStringLiteral("2076"));
        QCOMPARE(ChannelList().at(kDefaultFreq2Position), QStringLiteral("2078"));
        // The loop below requires exactly three digits after the point: in "156.050" the point is
        // at index 3 and the size is 7.
        QCOMPARE(ChannelList().at(kDefaultAsmPosition), QStringLiteral("2016"));
        // Three decimals everywhere but the one channel that needs four.
        for (const QString &mhz : ChannelMHz())
            QVERIFY2(mhz.indexOf('.') == mhz.size() - 4 || mhz == "169.4375", qPrintable(mhz));
        // The 3000 range in order.
        QCOMPARE(ChannelList().mid(114), QStringList({"3000", "3001", "3002", "3003", "3004", "3005", "3006", "3007"}));
    }

    // Codes just outside each run (1000 and 1029 around 1001..1028, and so on), the empty text,
    // too short or too long codes, a leading blank and a letter O in place of a zero; none of them
    // may resolve.
    void unknownChannels_data()
    {
        QTest::addColumn<QString>("code");
        for (const char *c : {"1000", "1029", "1059", "1089", "2000", "2029", "2059", "2089", "2999", "3008", "", "208",
                              "20870", " 2087", "2O87"})
            QTest::addRow("'%s'", c) << QString::fromLatin1(c);
    }

    void unknownChannels()
    {
        QFETCH(QString, code);
        QVERIFY(!channelPosition(code));
        const ChannelChoice choice = chooseChannel(code);
        // An unknown code is kept in the choice exactly as given, with an empty label.
        QCOMPARE(choice.code, code);
        QVERIFY(choice.label.isEmpty());
        // These two out-of-range checks, one below position 0 and one just past the end, do not
        // depend on the row.
        QVERIFY(channelLabel(-1).isEmpty());
        QVERIFY(channelLabel(kChannelCount).isEmpty());
    }

    // The code tables of the responses: code text to list position.
    void codeTables_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("position");
        // The enum order must match the lists array in codeTables, because the list column indexes
        // that array.
        enum { Distance, Interval, Moving, NonMoving, Sat };
        // Known codes map to fixed positions, and any text no entry has falls back to 0. For
        // example, Distance "0500" and "10" both give 0, like "0200", and Sat "1" gives 0 rather
        // than the position of "01", so the comparison is on the exact text.
        const struct
        {
            int list;
            const char *code;
            int position;
        } rows[] = {
            {Distance, "0010", 4},  {Distance, "0025", 3}, {Distance, "0050", 2}, {Distance, "0100", 1},
            {Distance, "0200", 0},  {Distance, "0500", 0}, {Distance, "10", 0},   {Interval, "0001", 11},
            {Interval, "0002", 10}, {Interval, "0006", 9}, {Interval, "0010", 8}, {Interval, "0030", 7},
            {Interval, "0060", 6},  {Interval, "0180", 5}, {Interval, "0300", 4}, {Interval, "0600", 3},
            {Interval, "0900", 2},  {Interval, "1800", 1}, {Interval, "0000", 0}, {Interval, "3600", 0},
            {Moving, "010", 2},     {Moving, "005", 1},    {Moving, "002", 0},    {Moving, "020", 0},
            {NonMoving, "030", 4},  {NonMoving, "020", 3}, {NonMoving, "010", 2}, {NonMoving, "005", 1},
            {NonMoving, "002", 0},  {NonMoving, "060", 0}, {Sat, "01", 7},        {Sat, "02", 6},
            {Sat, "03", 5},         {Sat, "06", 4},        {Sat, "12", 3},        {Sat, "24", 2},
            {Sat, "48", 1},         {Sat, "72", 0},        {Sat, "96", 0},        {Sat, "1", 0},
        };
        for (const auto &r : rows)
            QTest::addRow("%d %s", r.list, r.code) << r.list << QString::fromLatin1(r.code) << r.position;
    }

    void codeTables()
    {
        QFETCH(int, list);
        QFETCH(QString, code);
        QFETCH(int, position);
        // Indexed by the list column in the enum order used in codeTables_data.
        const FixedList *lists[] = {&distanceList(), &intervalList(), &marPinMovingList(), &marPinNonMovingList(),
                                    &satIntervalList()};
        QCOMPARE(lists[list]->positionOfCode(code), position);
    }

    // The interval list holds kIntervalItemsService entries; its first kIntervalItemsAdmin entries
    // end at "2 sec", and the full list ends at "1 sec".
    void listsAndValues()
    {
        QCOMPARE(intervalList().items.size(), kIntervalItemsService);
        QCOMPARE(intervalList().items.mid(0, kIntervalItemsAdmin).last(), QStringLiteral("2 sec"));
        QCOMPARE(intervalList().items.last(), QStringLiteral("1 sec"));
        QCOMPARE(intervalList().values, std::vector<int>(IntervalSeconds.begin(), IntervalSeconds.end()));
        // The trailing blank in "360 min " is part of the expected text.
        QCOMPARE(satIntervalList().items.first(), QStringLiteral("360 min "));
        for (const FixedList *l :
             {&intervalList(), &distanceList(), &satIntervalList(), &marPinMovingList(), &marPinNonMovingList()}) {
            // For every list: no value and an empty item one step past either end, and
            // positionOfValue inverting valueAt at every position, which requires that no two
            // entries of a list share a value.
            QCOMPARE(l->items.size(), l->size());
            QVERIFY(!l->valueAt(-1));
            QVERIFY(!l->valueAt(l->size()));
            QVERIFY(l->itemAt(-1).isEmpty());
            QVERIFY(l->itemAt(l->size()).isEmpty());
            for (int i = 0; i < l->size(); ++i)
                QCOMPARE(l->positionOfValue(*l->valueAt(i)), i);
        }
        // A value no entry has shows the first entry.
        QCOMPARE(intervalList().positionOfValue(7), 0);
        // A value of 0 also gives position 0.
        QCOMPARE(distanceList().positionOfValue(0), 0);
        // Staging the distance entries and reading their texts agree.
        for (int i = 0; i < distanceList().size(); ++i)
            QCOMPARE(numtext::parseHundredths(distanceList().items.at(i)), distanceList().valueAt(i));
    }

    // Codes 030..039 take positions 0..9, 040 is 10, 060 is 21 and 200 is 23, the last of the 24
    // items; "070" has no entry and falls back to 0.
    void shipTypes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("position");
        QTest::newRow("030") << "030" << 0;
        QTest::newRow("039") << "039" << 9;
        QTest::newRow("040") << "040" << 10;
        QTest::newRow("060") << "060" << 21;
        QTest::newRow("200") << "200" << 23;
        QTest::newRow("two digits") << "30" << 0;
        QTest::newRow("two digits, second") << "31" << 1;
        QTest::newRow("unknown") << "070" << 0;
    }

    void shipTypes()
    {
        QFETCH(QString, code);
        QFETCH(int, position);
        QCOMPARE(shipTypeItems().size(), 24);
        // toInt drops leading zeros, so "30" and "030" both become type 30 and give position 0.
        QCOMPARE(shipTypePositionForType(code.toInt()), position);
        // Round trip: the item text at the expected position must parse back to a type that maps
        // to the same position.
        const std::optional<int> type = shipTypeOfItem(shipTypeItems().at(position));
        QVERIFY(type);
        QCOMPARE(shipTypePositionForType(*type), position);
        // Texts that do not start with three digits yield no type.
        QVERIFY(!shipTypeOfItem(u"ab"));
        QVERIFY(!shipTypeOfItem(u"x30 = ?"));
        // Every entry names its type by three digits.
        for (const QString &item : shipTypeItems())
            QVERIFY2(shipTypeOfItem(item) && item.at(3) == u' ', qPrintable(item));
    }

    // A dot is the only separator. Digits past the second decimal are cut off, not rounded (2.579
    // gives 257, 1.005 gives 100). A sign and surrounding blanks are accepted. "21474836.47" is
    // exactly 2147483647 hundredths, so ".48" overflows int and must fail.
    void parseHundredths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hundredths"); // INT_MIN: nothing
        // No row expects INT_MIN as a real result, so it can mark the rows that must fail.
        const int none = std::numeric_limits<int>::min();
        QTest::newRow("6") << "6" << 600;
        QTest::newRow("2.57") << "2.57" << 257;
        QTest::newRow("2.579 truncates") << "2.579" << 257;
        QTest::newRow("0.29 exact") << "0.29" << 29;
        QTest::newRow("1.005") << "1.005" << 100;
        QTest::newRow("-0.5") << "-0.5" << -50;
        QTest::newRow(".5") << ".5" << 50;
        QTest::newRow("6.") << "6." << 600;
        QTest::newRow("blanks") << " 3.0 " << 300;
        QTest::newRow("+1") << "+1" << 100;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("point") << "." << none;
        QTest::newRow("comma") << "1,5" << none;
        QTest::newRow("letters") << "abc" << none;
        QTest::newRow("exponent") << "1e2" << none;
        QTest::newRow("two points") << "1.2.3" << none;
        QTest::newRow("too large") << "99999999999" << none;
        QTest::newRow("largest") << "21474836.47" << 2147483647;
        QTest::newRow("just too large") << "21474836.48" << none;
    }

    void parseHundredths()
    {
        QFETCH(QString, text);
        QFETCH(int, hundredths);
        const std::optional<int> v = numtext::parseHundredths(text);
        // Failing rows only require an empty result; the others compare the exact value.
        if (hundredths == std::numeric_limits<int>::min())
            QVERIFY(!v);
        else
            QCOMPARE(v, std::optional<int>(hundredths));
    }

    // oneDecimal rounds halves away from zero (25 gives "0.3", -25 gives "-0.3", 24 gives "0.2",
    // 9999 gives "100.0"), and twoDecimals pads with zeros (5 gives "0.05").
    void formatting()
    {
        // The locale of the test run uses a decimal comma; the texts do not.
        QCOMPARE(numtext::oneDecimal(600), QStringLiteral("6.0"));
        QCOMPARE(numtext::oneDecimal(25), QStringLiteral("0.3"));
        QCOMPARE(numtext::oneDecimal(24), QStringLiteral("0.2"));
        QCOMPARE(numtext::oneDecimal(0), QStringLiteral("0.0"));
        QCOMPARE(numtext::oneDecimal(9999), QStringLiteral("100.0"));
        QCOMPARE(numtext::oneDecimal(-25), QStringLiteral("-0.3"));
        QCOMPARE(numtext::twoDecimals(368), QStringLiteral("3.68"));
        QCOMPARE(numtext::twoDecimals(5), QStringLiteral("0.05"));
        QCOMPARE(numtext::twoDecimals(0), QStringLiteral("0.00"));
        // parseDigits accepts any number of leading zeros. It fails on nineteen nines, which
        // exceed the qint64 maximum of about 9.22e18, on empty text, on a sign and on non-ASCII
        // digits.
        QCOMPARE(numtext::parseDigits(u"0000000870"), std::optional<qint64>(870));
        QCOMPARE(numtext::parseDigits(u"0000000000000000000000001"), std::optional<qint64>(1));
        QVERIFY(!numtext::parseDigits(u"9999999999999999999"));
        QVERIFY(!numtext::parseDigits(u""));
        QVERIFY(!numtext::parseDigits(u"-1"));
        QVERIFY(!numtext::parseDigits(u"\u0661")); // an Arabic-Indic digit is no digit here
        // parseHex accepts mixed case but not a "0x" prefix.
        QCOMPARE(numtext::parseHex(u"fFfF"), std::optional<qint64>(0xFFFF));
        QVERIFY(!numtext::parseHex(u"0x10"));
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_fixed_lists, TestFixedLists)
#include "tst_fixedlists.moc"
