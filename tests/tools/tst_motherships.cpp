/*
 * Tests the device session's mothership read and write exchanges against either a hand-made device
 * or a SimDevice, on a virtual clock stepped 1 ms at a time. Harness gives the session a FakeLine
 * and a FakeSequencerTimer, then records the session's message and exchangeEnded signals into
 * infos, errors, shown, read and written. run() advances the clock and picks up each new write
 * from the line. It hands each write to fakeDevice or to the simulated device, then feeds the
 * answers back onto the line once they are due. Each test checks the bodies and spacing of what
 * was sent, when the window fill happened, the session's slot store, and the per-slot lists in the
 * write result.
 */
#include "support/FakeLine.h"
#include "support/FakeSequencerTimer.h"
#include "support/SessionProbe.h"
#include "support/TestCase.h"

#include "session/DeviceSession.h"
#include "link/NmeaCodec.h"
#include "sim/SimDevice.h"
#include "exchange/MothershipExchanges.h"
#include "exchange/MothershipSteps.h"

#include <QTest>

#include <deque>

namespace {

// One write of the session as the harness took it: the virtual time it was taken, and the sentence
// body between "$" and "*".
struct MothershipSent
{
    // The value of timer->now() when takeWrites picked the write up, so it has 1 ms granularity.
    qint64 at;
    QString body;
};

using mothership::Slots;

// The device session on a fake line and a virtual clock, its mothership
// exchanges followed through its signals, and a device on the same clock.
class Harness
{
public:
    // line and timer are initialised before session because they are declared first. Ownership
    // passes to the session, so these raw pointers stay valid only as long as session lives.
    Harness()
        : line(new FakeLine),
          timer(new FakeSequencerTimer),
          session(std::unique_ptr<IDeviceLine>(line), std::unique_ptr<ISequencerTimer>(timer))
    {
        // Set before any exchange starts, so the fake line counts as open without a port being
        // opened.
        line->opened = true;
        QObject::connect(&session, &DeviceSession::message,
                         [this](MessageKind kind, const QString &, const QString &m) {
                             (kind == MessageKind::Information ? infos : errors) << m;
                         });
        // The fill (a read that was not stopped) and the write's verdict,
        // whose message the windows show.
        QObject::connect(&session, &DeviceSession::exchangeEnded, [this](const ExchangeResult &result) {
            // A read that was interrupted or lost its line is not a fill. Any other read adds one
            // (time, values) entry to shown and replaces read, which save() then passes on.
            if (const auto *r = std::get_if<MothershipReadResult>(&result)) {
                if (r->outcome.end == ExchangeEnd::Interrupted || r->outcome.end == ExchangeEnd::LineLost)
                    return;
                shown.push_back({timer->now(), r->values});
                read = r->read;
            } else if (const auto *w = std::get_if<MothershipWriteResult>(&result)) {
                // The outcome's reason is recorded only when the outcome is told: completed ones
                // go to infos, the rest to errors. Every write result goes into written, told or
                // not.
                if (w->outcome.told())
                    (w->outcome.completed() ? infos : errors) << w->outcome.reason;
                written.push_back(*w);
            }
        });
    }

    // As the mothership window opens and saves: the fields count as read
    // as the last fill (or knowAll) left them.
    bool startQueries() { return session.readMotherships(); }
    // The per-slot read flags come from the last fill or knowAll. This lets the write plan leave
    // out slots that were never read, which unreadSlotIsLeftOutAndNamed checks.
    bool save(const Slots &fields) { return session.writeMotherships(fields, read); }
    int step() const { return session.exchangeStep(); }
    // The session's own slot store, reached through SessionProbe so tests can seed it and inspect
    // it.
    MothershipSlots &store() { return SessionProbe::motherships(session); }
    // As if the window had read every slot from the device.
    void knowAll(const Slots &values)
    {
        // Reports every slot into the store and marks each one as read, so the next save treats
        // all eight fields as known.
        for (int n = 0; n < mothership::kSlotCount; ++n)
            store().report(n, values[size_t(n)]);
        read.fill(true);
    }

    // Lets `ms` pass in steps of 1 ms, delivering the device's answers.
    void run(qint64 ms)
    {
        // Within each millisecond the clock moves first. Writes made at that tick are then taken,
        // the simulated device runs and emits its output, and finally any answers of the hand-made
        // device that are due are fed.
        for (qint64 i = 0; i < ms; ++i) {
            timer->advance(1);
            takeWrites();
            if (sim) {
                sim->advance(1);
                // The line paces its bytes: keep a sentence until its LF is in.
                simLine += sim->takeOutput();
                qsizetype lf;
                while ((lf = simLine.indexOf('\n')) >= 0) {
                    // The last "$" before the LF starts the sentence, and anything before it is
                    // dropped. The text fed runs from after the "$" up to the LF, so a CR before
                    // the LF stays in. A line with no "$" is discarded.
                    const qsizetype dollar = simLine.lastIndexOf('$', lf);
                    if (dollar >= 0)
                        line->feed(QString::fromLatin1(simLine.mid(dollar + 1, lf - dollar - 1)));
                    simLine.remove(0, lf + 1);
                }
            }
            // With a single latency, answers are queued in due order, so looking only at the front
            // is enough. An answer taken at 110 ms with 20 ms latency is fed once now() reaches
            // 130.
            while (!pending.empty() && pending.front().first <= timer->now()) {
                const QString text = pending.front().second;
                pending.pop_front();
                line->feed(text);
            }
        }
    }

    // Bodies in write order since sent was last cleared. Tests clear sent between a read and a
    // save so they can look at the save alone.
    QStringList sentBodies() const
    {
        QStringList bodies;
        for (const MothershipSent &s : sent)
            bodies << s.body;
        return bodies;
    }

    std::vector<qint64> sendTimes() const
    {
        std::vector<qint64> times;
        for (const MothershipSent &s : sent)
            times.push_back(s.at);
        return times;
    }

    FakeLine *line;
    FakeSequencerTimer *timer;
    DeviceSession session;

    // The hand-made device: its slots, its answer delay, the slots whose
    // queries it ignores, and the slots whose settings it loses (they keep
    // their value). It never answers a setting.
    Slots device;
    // Delay in ms between the time a query is taken and the time its answer is fed.
    int latencyMs = 20;
    QList<int> silentQueries;
    QList<int> lostSets;
    // When set, writes go to this device instead of fakeDevice, and its output reaches the line
    // through simLine.
    std::unique_ptr<SimDevice> sim;
    // Output of the simulated device that does not yet end in an LF.
    QByteArray simLine;

    std::vector<MothershipSent> sent;
    QStringList errors, infos;
    std::vector<std::pair<qint64, Slots>> shown;
    // Value-initialised to all false, so no slot counts as read before a fill or knowAll.
    mothership::ReadSlots read{};
    std::vector<MothershipWriteResult> written;

private:
    // What the session wrote since the last look, to the device.
    void takeWrites()
    {
        // written_ counts the writes already taken, so each entry of the growing line->written is
        // handled exactly once.
        for (; written_ < line->written.size(); ++written_) {
            const QByteArray &bytes = line->written[written_];
            // For example, "$PKVX,GET,NSHID,3*hh\r\n" is cut before "*" to "$PKVX,GET,NSHID,3",
            // and mid(1) drops the "$", leaving "PKVX,GET,NSHID,3".
            const QString body = QString::fromLatin1(bytes).section(QLatin1Char('*'), 0, 0).mid(1);
            sent.push_back({timer->now(), body});
            if (sim)
                sim->receive(bytes);
            else
                fakeDevice(body);
        }
    }

    // The answer becomes due latencyMs after the query was taken and is stored with its checksum
    // and a trailing CR.
    void answer(const QString &body) { pending.push_back({timer->now() + latencyMs, nmea::withChecksum(body) + '\r'}); }

    void fakeDevice(const QString &body)
    {
        // A query has four fields, as in "PKVX,GET,NSHID,3", and is answered as
        // "PKVX,RES,NSHID,03,value". A setting has five fields, as in
        // "PKVX,SET,NSHID,3,211000004", and never gets a reply.
        const QStringList p = body.split(',');
        if (p.size() == 4 && p[1] == "GET" && p[2] == "NSHID") {
            const int slot = p[3].toInt();
            if (!silentQueries.contains(slot))
                answer(QStringLiteral("PKVX,RES,NSHID,0%1,%2").arg(slot).arg(device[size_t(slot)]));
        } else if (p.size() == 5 && p[1] == "SET" && p[2] == "NSHID") {
            const int slot = p[3].toInt();
            if (!lostSets.contains(slot))
                device[size_t(slot)] = p[4];
        }
    }

    // Answers not yet fed, each with its due time.
    std::deque<std::pair<qint64, QString>> pending;
    qsizetype written_ = 0;
};

// Fills the slots from index 0 in order. Slots after the last text given keep an empty QString.
Slots slotsOf(std::initializer_list<const char *> texts)
{
    Slots s;
    size_t i = 0;
    for (const char *t : texts)
        s[i++] = QString::fromLatin1(t);
    return s;
}

// Expected query bodies, built with the code's own queryCommand.
QStringList queries(std::initializer_list<int> slotNumbers)
{
    QStringList q;
    for (int n : slotNumbers)
        q << mothership::queryCommand(n);
    return q;
}

// The eight clearing settings, written out literally rather than built by the code under test.
QStringList clearCommands()
{
    QStringList c;
    for (int n = 0; n < 8; ++n)
        c << QStringLiteral("PKVX,SET,NSHID,%1,000000000").arg(n);
    return c;
}

} // namespace

Q_DECLARE_METATYPE(Slots)

class TestMotherships : public QObject
{
    Q_OBJECT

private slots:
    void validity_data();
    void validity();
    void queriesAreSpacedAndTheWindowFilledAfterwards();
    void unansweredQueryKeepsThePreviousSlot();
    void emptyFieldsClearEverySlotThenReadThemBack();
    void unconfirmedSlotsAreNamed();
    void unansweredReadBackIsNotConfirmed();
    void unreadSlotIsLeftOutAndNamed();
    void answerAfterTheFillIsNotRead();
    void nonNumberIsRefusedBeforeAnythingIsSent_data();
    void nonNumberIsRefusedBeforeAnythingIsSent();
    void rangeBoundsSendNothingForThatSlot();
    void busySequencerStartsNothing();
    void roundTripWithSimulatedDevice();
};

// Each row puts one field in slot 0. The command column holds the expected setting body, or is
// empty when planWrite sends nothing for that slot. The rows cover the excluded bounds, trimmed
// blanks, a ten-digit text whose leading zero is dropped, and empty or blank text clearing the
// slot with zeros.
void TestMotherships::validity_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("command"); // empty: nothing sent
    QTest::newRow("lower bound") << "100000000"
                                 << "";
    QTest::newRow("just above") << "100000001"
                                << "PKVX,SET,NSHID,0,100000001";
    QTest::newRow("just below upper") << "999999998"
                                      << "PKVX,SET,NSHID,0,999999998";
    QTest::newRow("upper bound") << "999999999"
                                 << "";
    QTest::newRow("zeros from the device") << "000000000"
                                           << "";
    QTest::newRow("short number") << "12345"
                                  << "";
    QTest::newRow("negative") << "-211000000"
                              << "";
    QTest::newRow("blanks around") << " 211000000 "
                                   << "PKVX,SET,NSHID,0,211000000";
    QTest::newRow("plus sign") << "+21100000"
                               << "";
    QTest::newRow("leading zero kept out") << "0211000000"
                                           << "PKVX,SET,NSHID,0,211000000";
    QTest::newRow("empty clears") << ""
                                  << "PKVX,SET,NSHID,0,000000000";
    QTest::newRow("blanks clear") << "   "
                                  << "PKVX,SET,NSHID,0,000000000";
}

void TestMotherships::validity()
{
    QFETCH(QString, field);
    QFETCH(QString, command);
    Slots fields;
    fields[0] = field;
    const mothership::WritePlan plan = mothership::planWrite(fields);
    // No row is refused as a whole: a bad range only drops that slot's command.
    QCOMPARE(plan.error, QString());
    QCOMPARE(plan.commands[0].value_or(QString()), command);
    // isValidMmsi holds exactly where a real number is sent. "0211000000" sends ",211000000" and
    // counts as valid. An empty field sends ",000000000" and does not.
    QCOMPARE(mothership::isValidMmsi(field), command.startsWith("PKVX") && !command.endsWith(",000000000"));
}

// Slot 2 answers with zeros, yet it still counts as reported, just like the slots holding numbers.
void TestMotherships::queriesAreSpacedAndTheWindowFilledAfterwards()
{
    Harness h;
    h.device = slotsOf(
        {"211000001", "211000002", "000000000", "211000004", "211000005", "211000006", "211000007", "211000008"});
    QVERIFY(h.startQueries());
    h.run(3000);
    QStringList expected;
    for (int n = 0; n < 8; ++n)
        expected << QStringLiteral("PKVX,GET,NSHID,%1").arg(n);
    QCOMPARE(h.sentBodies(), expected);
    const std::vector<qint64> t = h.sendTimes();
    for (size_t i = 1; i < t.size(); ++i)
        QCOMPARE(t[i] - t[i - 1], qint64(160));
    QCOMPARE(h.shown.size(), size_t(1));
    // With eight queries 160 ms apart, the single fill comes 7*160+200 = 1320 ms after the first
    // query.
    QCOMPARE(h.shown[0].first, t.back() + 200);
    QCOMPARE(h.shown[0].second, h.device);
    QCOMPARE(h.step(), 0);
    QVERIFY(h.errors.isEmpty() && h.infos.isEmpty());
    for (int n = 0; n < 8; ++n)
        QVERIFY(h.store().reported(n));
}

// The store is seeded with slot 3's earlier value. Because slot 3's query gets no answer, the fill
// shows that earlier value and slot 3 is not marked as reported.
void TestMotherships::unansweredQueryKeepsThePreviousSlot()
{
    Harness h;
    h.store().setValues(slotsOf({"", "", "", "211000099", "", "", "", ""}));
    h.device = slotsOf(
        {"211000001", "211000002", "211000003", "211000004", "211000005", "211000006", "211000007", "211000008"});
    h.silentQueries = {3};
    QVERIFY(h.startQueries());
    h.run(3000);
    QCOMPARE(h.shown.size(), size_t(1));
    Slots expected = h.device;
    expected[3] = QStringLiteral("211000099");
    QCOMPARE(h.shown[0].second, expected);
    QVERIFY(!h.store().reported(3));
    QVERIFY(h.store().reported(2));
}

void TestMotherships::emptyFieldsClearEverySlotThenReadThemBack()
{
    Harness h;
    h.device = slotsOf(
        {"211000001", "211000002", "211000003", "211000004", "211000005", "211000006", "211000007", "211000008"});
    h.knowAll(h.device);
    // All eight fields are empty and all count as read, so every slot gets a clearing setting.
    QVERIFY(h.save(Slots{}));
    h.run(5000);
    // Each command once (the device answers none of them), 100 ms apart,
    // then each slot read back, 160 ms apart.
    QCOMPARE(h.sentBodies(), clearCommands() + queries({0, 1, 2, 3, 4, 5, 6, 7}));
    const std::vector<qint64> t = h.sendTimes();
    QCOMPARE(t.front(), qint64(10)); // the first at once
    for (size_t i = 1; i < 8; ++i)
        QCOMPARE(t[i] - t[i - 1], qint64(100));
    // The first read-back query follows the last setting at the 100 ms setting spacing, not at the
    // 160 ms query spacing.
    QCOMPARE(t[8] - t[7], qint64(100));
    for (size_t i = 9; i < t.size(); ++i)
        QCOMPARE(t[i] - t[i - 1], qint64(160));
    QCOMPARE(h.device, slotsOf({"000000000", "000000000", "000000000", "000000000", "000000000", "000000000",
                                "000000000", "000000000"}));
    QCOMPARE(h.store().values(), h.device); // as read back
    QCOMPARE(h.infos, QStringList({"Programming of ship MMSIs successful"}));
    QVERIFY(h.errors.isEmpty());
    QCOMPARE(h.written.size(), size_t(1));
    QVERIFY(h.written[0].success());
    QCOMPARE(h.step(), 0);
}

// The device loses the settings for slots 2 and 5, so their read-backs still show zeros. Those two
// slots end up unconfirmed, and the write is not a success.
void TestMotherships::unconfirmedSlotsAreNamed()
{
    Harness h;
    h.lostSets = {2, 5};
    h.device = slotsOf(
        {"000000000", "000000000", "000000000", "000000000", "000000000", "000000000", "000000000", "000000000"});
    h.knowAll(h.device);
    const Slots fields = slotsOf(
        {"211000001", "211000002", "211000003", "211000004", "211000005", "211000006", "211000007", "211000008"});
    QVERIFY(h.save(fields));
    h.run(5000);
    QStringList expected;
    for (int n = 0; n < 8; ++n)
        expected << mothership::setCommand(n, fields[size_t(n)]);
    QCOMPARE(h.sentBodies(), expected + queries({0, 1, 2, 3, 4, 5, 6, 7}));
    QVERIFY(h.infos.isEmpty());
    QCOMPARE(h.errors.size(), 1);
    // Slot numbers in messages are one-based: indices 2 and 5 appear as "#3" and "#6".
    QVERIFY2(h.errors[0].contains("ShipID #3, ShipID #6") && !h.errors[0].contains("ShipID #1"),
             qPrintable(h.errors[0]));
    QCOMPARE(h.written.size(), size_t(1));
    QCOMPARE(h.written[0].unconfirmed, QList<int>({2, 5}));
    QVERIFY(!h.written[0].success());
    QCOMPARE(h.device[7], QStringLiteral("211000008"));
    QCOMPARE(h.store().values()[2], QStringLiteral("000000000")); // what the device holds
    QCOMPARE(h.step(), 0);
}

// h.device is default empty, so after knowAll the other seven fields are empty and get cleared.
// Their read-backs are answered, so only slot 4 is left unconfirmed.
void TestMotherships::unansweredReadBackIsNotConfirmed()
{
    Harness h;
    h.knowAll(h.device);
    const Slots fields = slotsOf({"", "", "", "", "211000005", "", "", ""});
    h.silentQueries = {4};
    QVERIFY(h.save(fields));
    h.run(5000);
    // The device took it, but nothing says so.
    QCOMPARE(h.device[4], QStringLiteral("211000005"));
    QVERIFY(h.infos.isEmpty());
    QCOMPARE(h.errors.size(), 1);
    QVERIFY2(h.errors[0].contains("ShipID #5"), qPrintable(h.errors[0]));
    QCOMPARE(h.written[0].unconfirmed, QList<int>({4}));
}

// Slot 3 is never read, so the save sends no setting for it. It lands in notRead and is named in
// the success message as "#4 left unchanged".
void TestMotherships::unreadSlotIsLeftOutAndNamed()
{
    Harness h;
    h.device = slotsOf(
        {"211000001", "211000002", "211000003", "211000004", "211000005", "211000006", "211000007", "211000008"});
    h.silentQueries = {3};
    QVERIFY(h.startQueries());
    h.run(3000);
    QCOMPARE(h.shown.size(), size_t(1));
    // Saved as shown: slot 3's field is empty only because it was not read.
    h.silentQueries.clear();
    // Cleared so that only the save's bodies are checked.
    h.sent.clear();
    QVERIFY(h.save(h.shown[0].second));
    h.run(5000);
    for (const QString &body : h.sentBodies())
        QVERIFY2(!body.startsWith(QLatin1String("PKVX,SET,NSHID,3,")), qPrintable(body));
    QCOMPARE(h.device[3], QStringLiteral("211000004")); // never cleared
    QCOMPARE(h.written.size(), size_t(1));
    QCOMPARE(h.written[0].notRead, QList<int>({3}));
    QVERIFY(h.written[0].success());
    QVERIFY(h.errors.isEmpty());
    QCOMPARE(h.infos.size(), 1);
    QVERIFY2(h.infos[0].startsWith(QLatin1String("Programming of ship MMSIs successful"))
                 && h.infos[0].contains(QLatin1String("ShipID #4 left unchanged")),
             qPrintable(h.infos[0]));
}

// The simulated device answers every query 400 ms late: the answers for
// the last two slots come after the fill. Their slots are known to the
// session then, but their fields were never filled: saved empty, they are
// left out, not cleared.
void TestMotherships::answerAfterTheFillIsNotRead()
{
    // GET,NSHID answers are delayed 400 ms, and the fill comes 200 ms after the last query. Slot
    // 5's answer arrives about 80 ms after that query, which is before the fill. Slot 6's arrives
    // about 240 ms after and slot 7's about 400 ms after, both too late.
    Harness h;
    SimOptions options;
    options.lineRate = 19200;
    options.latencyMs = 5;
    options.delayed = {{QStringLiteral("GET,NSHID"), 400}};
    h.sim = std::make_unique<SimDevice>(options);
    h.sim->motherships()[0] = QStringLiteral("211000001");
    h.sim->motherships()[7] = QStringLiteral("235000007");
    QVERIFY(h.startQueries());
    h.run(3000);
    QCOMPARE(h.shown.size(), size_t(1));
    QCOMPARE(h.shown[0].second[0], QStringLiteral("211000001"));
    QCOMPARE(h.shown[0].second[7], QString()); // not in yet
    // Only the answers that arrived before the fill count as read.
    QCOMPARE(h.read, (mothership::ReadSlots{true, true, true, true, true, true, false, false}));
    QVERIFY(h.store().reported(7)); // it came later
    QCOMPARE(h.store().values()[7], QStringLiteral("235000007"));

    h.sent.clear();
    // The shown fields 6 and 7 are empty but were never read, so saving them sends no clearing
    // setting.
    QVERIFY(h.save(h.shown[0].second));
    h.run(5000);
    QVERIFY2(!h.sentBodies().contains(mothership::clearCommand(7)), qPrintable(h.sentBodies().join('|')));
    QVERIFY(!h.sentBodies().contains(mothership::clearCommand(6)));
    QCOMPARE(h.sim->motherships()[7], QStringLiteral("235000007"));
    QCOMPARE(h.written.size(), size_t(1));
    QCOMPARE(h.written[0].notRead, QList<int>({6, 7}));
}

void TestMotherships::nonNumberIsRefusedBeforeAnythingIsSent_data()
{
    // Texts that are not numbers at all, as opposed to numbers out of range, in various slots.
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text");
    QTest::newRow("letters in slot 4") << 4 << "21100a001";
    QTest::newRow("decimal in slot 0") << 0 << "2.11e8";
    QTest::newRow("sign only in slot 7") << 7 << "-";
    QTest::newRow("inner blank in slot 2") << 2 << "211 000001";
}

void TestMotherships::nonNumberIsRefusedBeforeAnythingIsSent()
{
    QFETCH(int, slot);
    QFETCH(QString, text);
    Harness h;
    const Slots before = slotsOf({"211000001", "", "", "", "", "", "", ""});
    h.knowAll(before);
    Slots fields = slotsOf({"211000009", "211000002", "", "", "", "", "", ""});
    fields[size_t(slot)] = text;
    // save() refuses the whole write: nothing is sent, no write result appears, and there is one
    // error naming the one-based slot.
    QVERIFY(!h.save(fields));
    h.run(3000);
    QVERIFY(h.sent.empty());
    QCOMPARE(h.errors, QStringList({QStringLiteral("ShipID #%1 is not a number !").arg(slot + 1)}));
    QVERIFY(h.infos.isEmpty());
    QVERIFY(h.written.empty()); // the window stays open
    QCOMPARE(h.store().values(), before);
    QCOMPARE(h.step(), 0);
}

void TestMotherships::rangeBoundsSendNothingForThatSlot()
{
    Harness h;
    h.device = slotsOf(
        {"211000001", "211000002", "211000003", "211000004", "211000005", "211000006", "211000007", "211000008"});
    h.knowAll(h.device);
    const Slots fields =
        slotsOf({"100000000", "100000001", "999999999", "999999998", "000000000", "", "12345", "211000008"});
    QVERIFY(h.save(fields));
    h.run(5000);
    // Only the slots written are read back.
    QCOMPARE(h.sentBodies(), QStringList({"PKVX,SET,NSHID,1,100000001", "PKVX,SET,NSHID,3,999999998",
                                          "PKVX,SET,NSHID,5,000000000", "PKVX,SET,NSHID,7,211000008"})
                                 + queries({1, 3, 5, 7}));
    // A slot with nothing to send still keeps its pause: slot 1 comes
    // 100 ms after slot 0's turn.
    QCOMPARE(h.sendTimes().front(), qint64(10 + 100));
    // The device keeps what it had where nothing was sent.
    QCOMPARE(h.device, slotsOf({"211000001", "100000001", "211000003", "999999998", "211000005", "000000000",
                                "211000007", "211000008"}));
    // The window's texts are kept as the slots, the written ones as read back.
    Slots kept = fields;
    // Slot 5 was sent empty and read back as the zeros the device now holds.
    kept[5] = QStringLiteral("000000000");
    QCOMPARE(h.store().values(), kept);
    QCOMPARE(h.infos, QStringList({"Programming of ship MMSIs successful"}));
    QCOMPARE(h.written.size(), size_t(1));
    QCOMPARE(h.written[0].unchanged, QList<int>({0, 2, 4, 6}));
    QVERIFY(h.written[0].unconfirmed.isEmpty());
}

void TestMotherships::busySequencerStartsNothing()
{
    Harness h;
    QVERIFY(h.session.startReadOut()); // a read-out is running: its first tick is 100 ms away
    QVERIFY(!h.startQueries());
    QVERIFY(!h.save(Slots{}));
    // The step stays where the read-out put it: neither refused call changed it.
    QCOMPARE(h.step(), 2);
    QCOMPARE(h.timer->interval(), 100); // the read-out's own arm, nothing else
    QVERIFY(h.sent.empty());
    QVERIFY(h.line->written.isEmpty());
}

// A read, then a save, then a second read, all against the simulated device. The empty fields are
// cleared to zeros, and the second fill shows what the device now holds.
void TestMotherships::roundTripWithSimulatedDevice()
{
    Harness h;
    SimOptions options;
    options.lineRate = 19200;
    options.latencyMs = 5;
    h.sim = std::make_unique<SimDevice>(options);
    QVERIFY(h.startQueries());
    h.run(3000);
    const Slots fields = slotsOf({"211000001", "", "366999001", "", "", "", "", "999999998"});
    QVERIFY(h.save(fields));
    h.run(5000);
    QVERIFY2(h.errors.isEmpty(), qPrintable(h.errors.join('|') + h.sentBodies().join('|')));
    QCOMPARE(h.infos, QStringList({"Programming of ship MMSIs successful"}));
    // The simulated device answers no setting: every one went out once.
    for (int n = 0; n < 8; ++n)
        QCOMPARE(h.sentBodies().count(mothership::setCommand(n, n == 0   ? "211000001"
                                                                : n == 2 ? "366999001"
                                                                : n == 7 ? "999999998"
                                                                         : "000000000")),
                 1);

    // The store is emptied so that the second fill's values can only come from the device's
    // answers.
    h.store().setValues(Slots{});
    h.sent.clear();
    QVERIFY(h.startQueries());
    h.run(3000);
    // shown counts both fills, the first read and this one.
    QCOMPARE(h.shown.size(), size_t(2));
    QCOMPARE(h.shown[1].second, slotsOf({"211000001", "000000000", "366999001", "000000000", "000000000", "000000000",
                                         "000000000", "999999998"}));
}

KORVEX_TEST_GUILESS_MAIN(tst_motherships, TestMotherships)
#include "tst_motherships.moc"
