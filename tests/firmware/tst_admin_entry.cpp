// Steps 150 and 151: PKVX,VEND,X and the administrator command before the
// update window opens, answered or not; the exchange ends when the window
// closes.

#include "support/FakeSequencerTimer.h"
#include "support/TestCase.h"

#include "exchange/AdminEntrySequence.h"

#include <QTest>

namespace {

struct EntrySent
{
    qint64 at;
    QString body;
};

class EntryHost : public ISequencerHost, public IAdminEntryHost
{
public:
    explicit EntryHost(FakeSequencerTimer &timer) : timer(timer) {}

    void sendNMEA(const QString &body) override { sent.push_back({timer.now(), body}); }
    // Busy while a step runs.
    void armed(int step) override { busy = step != 0; }
    void exchangeEnded(const ExchangeOutcome &outcome) override
    {
        ++ended;
        if (!outcome.reason.isEmpty())
            errors << outcome.reason;
    }

    AdminStamp stamp() const { return AdminStamp{QStringLiteral("ADMIN01"), progDateText}; }
    // The update window opens once the device is in vendor mode.
    void vendorModeEntered() override
    {
        ++windowOpened;
        openedAt = timer.now();
        if (onOpen)
            onOpen();
    }

    QStringList bodies() const
    {
        QStringList out;
        for (const EntrySent &s : sent)
            out << s.body;
        return out;
    }

    FakeSequencerTimer &timer;
    std::vector<EntrySent> sent;
    QStringList errors;
    bool busy = false;
    int ended = 0;
    int windowOpened = 0;
    qint64 openedAt = -1;
    std::function<void()> onOpen;
    QString progDateText = QStringLiteral("12.12.2026 21:00:00");
};

const QString kEntryVendX = QStringLiteral("PKVX,VEND,X");
const QString kAdm = QStringLiteral("PKVX,SET,ADM,ADMIN01,12.12.2026 21:00:00");

struct EntryRig
{
    EntryRig()
    {
        seq.addExchange(entry);
        // As the "Update" entry starts it: step 150 with a 10 ms tick.
        entry->start(seq, host.stamp());
    }
    FakeSequencerTimer timer;
    EntryHost host{timer};
    ExchangeSequencer seq{timer, host};
    std::shared_ptr<AdminEntrySequence> entry = std::make_shared<AdminEntrySequence>(host);
};

} // namespace

class TestAdminEntry : public QObject
{
    Q_OBJECT

private slots:
    void answeredEntryOpensTheWindow()
    {
        EntryRig r;
        r.timer.advance(10);
        QVERIFY(r.host.busy);
        QCOMPARE(r.host.bodies(), QStringList{kEntryVendX});
        QCOMPARE(r.seq.status(), quint8(rs::WaitAck));
        r.seq.reportAnswer();
        r.timer.advance(20);
        QCOMPARE(r.seq.step(), AdminEntrySequence::kAdminStep);
        QCOMPARE(r.host.bodies(), (QStringList{kEntryVendX, kAdm}));
        QCOMPARE(r.host.windowOpened, 0);
        r.seq.reportAnswer();
        r.timer.advance(1);
        QCOMPARE(r.host.windowOpened, 1);

        // The exchange waits for the window as long as it is open.
        r.timer.advance(60000);
        QCOMPARE(r.seq.step(), AdminEntrySequence::kAdminStep);
        QCOMPARE(r.host.sent.size(), std::size_t(2));
        QCOMPARE(r.host.windowOpened, 1);
        QVERIFY(r.entry->entered());

        r.entry->end(r.seq);
        QCOMPARE(r.seq.step(), 0);
        QCOMPARE(r.seq.status(), quint8(rs::Finished));
        r.timer.advance(10);
        QVERIFY(!r.host.busy);
        QVERIFY(r.host.errors.isEmpty());
        // The entry ended once, completed, both commands acknowledged.
        QCOMPARE(r.host.ended, 1);
        QVERIFY(r.entry->vendAcknowledged() && r.entry->adminAcknowledged());
        // A second report of the closing changes nothing.
        r.entry->end(r.seq);
        QCOMPARE(r.seq.step(), 0);
        QCOMPARE(r.host.ended, 1);
    }

    // A silent device: each command three times 200 ms apart, no message,
    // and the window opens all the same 10 ms after the last timeout.
    void silentDeviceStillOpensTheWindow()
    {
        EntryRig r;
        r.timer.advance(10 + 600 + 10 + 600 + 10);
        QCOMPARE(r.host.bodies(), (QStringList{kEntryVendX, kEntryVendX, kEntryVendX, kAdm, kAdm, kAdm}));
        const qint64 times[] = {10, 210, 410, 620, 820, 1020};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(r.host.sent[std::size_t(i)].at, times[i]);
        QCOMPARE(r.host.windowOpened, 1);
        QCOMPARE(r.host.openedAt, qint64(1230));
        QVERIFY(r.host.errors.isEmpty());
    }

    // A modal window reports its closing before openUpdateWindow returns.
    void modalWindowClosesInsideTheCall()
    {
        EntryRig r;
        r.host.onOpen = [&r] { r.entry->end(r.seq); };
        r.timer.advance(10);
        r.seq.reportAnswer();
        r.timer.advance(20);
        r.seq.reportAnswer();
        r.timer.advance(1);
        QCOMPARE(r.host.windowOpened, 1);
        QCOMPARE(r.seq.step(), 0);
        QCOMPARE(r.seq.status(), quint8(rs::Finished));
        r.timer.advance(100);
        QVERIFY(!r.entry->entered());
        QCOMPARE(r.host.windowOpened, 1);
    }

    void resendRepeatsTheFirstCommand()
    {
        EntryRig r;
        r.timer.advance(10);
        r.seq.reportAnswer();
        r.timer.advance(20);
        r.host.progDateText = QStringLiteral("13.12.2026 08:00:00");
        r.timer.advance(200); // one timeout: the same text again
        QCOMPARE(r.host.bodies().mid(1), (QStringList{kAdm, kAdm}));
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_admin_entry, TestAdminEntry)
#include "tst_admin_entry.moc"
