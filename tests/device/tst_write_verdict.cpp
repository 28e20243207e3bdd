/*
 * Tests judgeWrite, which turns one IndicatorState per indicator into a success flag, a caption,
 * lists of differing and unconfirmed group captions, and a message text. Each case starts from
 * allUp and changes one or a few entries by IndicatorId. The expected texts pin down the exact
 * wording, the "\r\n" line breaks and the order of the sections.
 */
#include "device/WriteVerdict.h"
#include "support/TestCase.h"

#include <QTest>

// The verdict after a write: success only when every group that takes part
// was set by the read-back from an answer and found equal.
namespace {

// Up leaves the state from allUp, Down sets {true, true, true}, and NotSet sets {false, false,
// false}.
enum class Case { Up, Down, NotSet };

// Every indicator gets {true, false, true}, the state under which judgeWrite reports success.
std::array<IndicatorState, IndicatorCount> allUp()
{
    std::array<IndicatorState, IndicatorCount> states;
    states.fill(IndicatorState{true, false, true});
    return states;
}

} // namespace

class TestWriteVerdict : public QObject
{
    Q_OBJECT

private slots:
    void everyIndicatorEveryState_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("state");
        // One row per indicator and case, named by the indicator's objectName and the case name.
        for (const IndicatorRow &row : indicatorTable())
            for (const auto &[c, name] : {std::pair{Case::Up, "up"}, {Case::Down, "down"}, {Case::NotSet, "not set"}})
                QTest::addRow("%s %s", row.objectName, name) << int(row.id) << int(c);
    }

    void everyIndicatorEveryState()
    {
        QFETCH(int, id);
        QFETCH(int, state);
        const IndicatorRow &row = indicatorRow(IndicatorId(id));
        auto states = allUp();
        IndicatorState &s = states[std::size_t(id)];
        switch (Case(state)) {
        case Case::Up:
            break;
        case Case::Down:
            s = {true, true, true};
            break;
        case Case::NotSet:
            s = {false, false, false};
            break;
        }
        const WriteVerdict v = judgeWrite(states);
        // Only an indicator in the verdict that is not Up makes the write fail; the others give
        // success even when down or not set.
        const bool counts = row.inVerdict && Case(state) != Case::Up;
        QCOMPARE(v.success, !counts);
        if (!counts) {
            QCOMPARE(v.caption, QStringLiteral("Information"));
            QCOMPARE(v.text, QStringLiteral("Programming was successful"));
            return;
        }
        QCOMPARE(v.caption, QStringLiteral("Error"));
        const QString caption = QString::fromLatin1(row.caption);
        if (Case(state) == Case::Down) {
            QCOMPARE(v.differing, QStringList{caption});
            QVERIFY(v.unconfirmed.isEmpty());
        } else {
            QCOMPARE(v.unconfirmed, QStringList{caption});
            QVERIFY(v.differing.isEmpty());
        }
        QVERIFY(v.text.startsWith(QStringLiteral("Programming failed!")));
        // Here the whole text is compared, so it must hold nothing but the first line and the MMSI
        // sentence.
        if (row.id == IndicatorId::ID && Case(state) == Case::Down) {
            // Only the identifiers differ: the device refuses them.
            QCOMPARE(v.text, QStringLiteral("Programming failed!\n\rYou cannot change MMSI. Send unit back to your "
                                            "distributor for programming MMSI!"));
        } else {
            // Otherwise the caption must stand on a line of its own between "\r\n" pairs.
            QVERIFY2(v.text.contains(QStringLiteral("\r\n") + caption + QStringLiteral("\r\n")), qPrintable(v.text));
            QVERIFY(!v.text.contains(QStringLiteral("You cannot change MMSI")));
        }
    }

    // An indicator enabled from an answer that lacked what the comparison
    // needs is down but not confirmed: it is listed as not confirmed.
    void enabledButUnconfirmedIsNotSuccess()
    {
        auto states = allUp();
        // With the third flag false, Prox is listed as unconfirmed under "Coastal Zone" and not as
        // differing.
        states[std::size_t(IndicatorId::Prox)] = {true, true, false};
        const WriteVerdict v = judgeWrite(states);
        QVERIFY(!v.success);
        QCOMPARE(v.unconfirmed, QStringList{QStringLiteral("Coastal Zone")});
    }

    // Several groups: each named once, one per line, in the window's order;
    // the identifier sentence only because the identifiers differ.
    void severalGroupsAreListed()
    {
        // Identifiers come before Geofence Zone even though Geof is set first, so the list follows
        // the indicator order, not the order of the changes.
        auto states = allUp();
        states[std::size_t(IndicatorId::Geof)] = {true, true, true};
        states[std::size_t(IndicatorId::ID)] = {true, true, true};
        states[std::size_t(IndicatorId::Admin)] = {false, false, false};
        const WriteVerdict v = judgeWrite(states);
        QCOMPARE(v.differing, (QStringList{QStringLiteral("Identifiers"), QStringLiteral("Geofence Zone")}));
        QCOMPARE(v.unconfirmed, QStringList{QStringLiteral("Administrator ID")});
        QCOMPARE(v.text, QStringLiteral("Programming failed!\r\nThe device reports other values for:\r\nIdentifiers\r\n"
                                        "Geofence Zone\r\nThe device did not confirm:\r\nAdministrator ID\r\n"
                                        "You cannot change MMSI. Send unit back to your distributor for programming "
                                        "MMSI!\r\nCheck the device and the connection, then press \"Save to Device\" "
                                        "again."));
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_write_verdict, TestWriteVerdict)
#include "tst_write_verdict.moc"
