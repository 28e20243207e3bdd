// The download on a hand-driven clock: how it ends, the five-second
// silence, the word kept between downloads; and the delete flag.

#include "support/FakeSequencerTimer.h"

#include "device/UnsolicitedAnswer.h"
#include "map/RegionCatalogue.h"
#include "track/ITrackLine.h"
#include "track/TrackDelete.h"
#include "track/TrackDownload.h"

#include <QTest>

#include <functional>

using State = TrackDownload::State;

namespace {

// Stands in for the device line: records each NMEA body sent and, when onSend is set, runs it
// before sendNMEA returns, so a test can answer from inside the send.
class FakeLine : public ITrackLine
{
public:
    void sendNMEA(const QString &body) override
    {
        sent << body;
        if (onSend)
            onSend(body);
    }
    QStringList sent;
    std::function<void(const QString &)> onSend;
};

// A download with its line, clock and the outcomes it reported.
struct Fixture
{
    // line and timer are declared before download, so they are constructed first and already exist
    // when download takes references to them.
    FakeLine line;
    FakeSequencerTimer timer;
    TrackDownload download{line, timer};
    // Every state passed to the ended handler, in order; tests check both the value and that only
    // one end is reported.
    QList<State> ended;

    Fixture()
    {
        // A fixed today makes the year rule date the test words in 2024.
        download.setToday([] { return QDate(2024, 3, 10); });
        download.setEndedHandler([this](State s) { ended << s; });
    }
    void start() { download.start(region::pages(cyAfrica)); }
};

// kFirst holds a time word and a position word with flag 1, kLast one position word with flag 0,
// and kNothing no words with flag 0.
const QString kFirst = QStringLiteral("PKVX,RES,TRACK,1,033B85,8FB19C*12\r");
const QString kLast = QStringLiteral("PKVX,RES,TRACK,0,8FB29D*4A\r");
const QString kNothing = QStringLiteral("PKVX,RES,TRACK,0*3C\r");

} // namespace

class TestTrackDownload : public QObject {
    Q_OBJECT

private slots:
    void startSendsAndWaits();
    void silenceEndsAsNoAnswer();
    void eachAnswerRestartsTheSilence();
    void finishedDownloadStopsTheTimer();
    void emptyLog();
    void answerInsideTheSend();
    void badWordStillEnds();
    void wordsSurviveTheNextDownload();
    void cancel();

    void deleteAcknowledged();
};

void TestTrackDownload::startSendsAndWaits()
{
    Fixture f;
    f.start();
    QCOMPARE(f.line.sent, QStringList{"PKVX,GET,TRACK"});
    QVERIFY(f.download.loading());
    QVERIFY(f.timer.isActive());
    // The silence limit is 5000 ms.
    QCOMPARE(f.timer.interval(), 5000);
}

void TestTrackDownload::silenceEndsAsNoAnswer()
{
    Fixture f;
    f.start();
    // One millisecond short of the limit, nothing has ended.
    f.timer.advance(4999);
    QVERIFY(f.ended.isEmpty());
    QVERIFY(f.download.loading());
    f.timer.advance(1);
    QCOMPARE(f.ended, QList<State>{State::NoAnswer});
    QCOMPARE(f.download.state(), State::NoAnswer);
    QVERIFY(!f.timer.isActive());

    // A late answer changes nothing.
    const TrackDownload::Received late = f.download.receive(kLast);
    // After NoAnswer, later answers are ignored: no end and no points.
    QVERIFY(!late.ended);
    QVERIFY(f.download.points().isEmpty());
    f.timer.advance(10000);
    QCOMPARE(f.ended.size(), 1);
}

void TestTrackDownload::eachAnswerRestartsTheSilence()
{
    Fixture f;
    f.start();
    // The answer at 3000 ms restarts the 5000 ms wait, moving the deadline from 5000 to 8000 ms.
    f.timer.advance(3000);
    QVERIFY(!f.download.receive(kFirst).ended);
    f.timer.advance(4999); // 7999 ms after the start
    QVERIFY(f.ended.isEmpty());
    QCOMPARE(f.download.points().size(), 1);
    f.timer.advance(1);
    QCOMPARE(f.ended, QList<State>{State::NoAnswer});
    // The points that came are kept for the window to decide.
    QCOMPARE(f.download.points().size(), 1);
}

void TestTrackDownload::finishedDownloadStopsTheTimer()
{
    Fixture f;
    f.start();
    f.download.receive(kFirst);
    const TrackDownload::Received last = f.download.receive(kLast);
    QVERIFY(last.ended);
    QCOMPARE(f.ended, QList<State>{State::Complete});
    QVERIFY(!f.timer.isActive());
    QVERIFY(!f.download.empty());
    QCOMPARE(f.download.points().size(), 2);
    // kLast's position word is dated by kFirst's time word, 14:05, so Minute is 5.
    QCOMPARE(f.download.points()[1].Minute, 5);

    // After Complete the timer stays off: a minute later there is still only one end.
    f.timer.advance(60000);
    QCOMPARE(f.ended.size(), 1);
    QCOMPARE(f.download.state(), State::Complete);
}

void TestTrackDownload::emptyLog()
{
    Fixture f;
    f.start();
    // Flag 0 with no words ends at once as Complete, with an empty log.
    QVERIFY(f.download.receive(kNothing).ended);
    QCOMPARE(f.ended, QList<State>{State::Complete});
    QVERIFY(f.download.empty());
    QVERIFY(!f.timer.isActive());
}

void TestTrackDownload::answerInsideTheSend()
{
    // The session's send lets the event loop run: the whole answer can be
    // handled before start() returns, and must not leave a timer behind.
    Fixture f;
    // The answer arrives inside start()'s send; start must not arm the timer afterwards, or a
    // NoAnswer would follow the Complete.
    f.line.onSend = [&f](const QString &) { f.download.receive(kNothing); };
    f.start();
    QCOMPARE(f.ended, QList<State>{State::Complete});
    QVERIFY(!f.timer.isActive());
    f.timer.advance(10000);
    QCOMPARE(f.ended.size(), 1);
}

void TestTrackDownload::badWordStillEnds()
{
    Fixture f;
    f.start();
    // XYZ123 fails to convert after 033B85 and 8FB19C have made one point; flag 0 still ends the
    // download.
    const TrackDownload::Received r = f.download.receive(QStringLiteral("PKVX,RES,TRACK,0,033B85,8FB19C,XYZ123*12\r"));
    QVERIFY(r.conversionError);
    QVERIFY(r.ended);
    QCOMPARE(f.download.points().size(), 1);
    QCOMPARE(f.ended, QList<State>{State::Complete});
}

void TestTrackDownload::wordsSurviveTheNextDownload()
{
    Fixture f;
    f.start();
    f.download.receive(kFirst);
    f.download.receive(kLast);
    QCOMPARE(f.download.points().size(), 2);

    // The next log starts with a position word: it takes the time word of
    // the previous download; the old points are gone.
    f.start();
    // start clears the points but keeps Word1 and Word2.
    QVERIFY(f.download.points().isEmpty());
    QVERIFY(f.download.receive(QStringLiteral("PKVX,RES,TRACK,0,8FB19C*12\r")).ended);
    QCOMPARE(f.download.points().size(), 1);
    const TTrackData &p = f.download.points()[0];
    QCOMPARE(p.Month, 3);
    QCOMPARE(p.Day, 7);
    QCOMPARE(p.Hour, 14);
    QCOMPARE(p.Minute, 5);
    // Word1 is still 033B85 from the previous download; Word2 is the new position word.
    QCOMPARE(f.download.track().Word1, 0x033B85);
    QCOMPARE(f.download.track().Word2, 0x8FB19C);
}

void TestTrackDownload::cancel()
{
    Fixture f;
    f.start();
    // cancel stops the timer and never calls the ended handler.
    f.download.cancel();
    QVERIFY(!f.timer.isActive());
    QVERIFY(!f.download.loading());
    f.timer.advance(10000);
    QVERIFY(f.ended.isEmpty());
    QVERIFY(!f.download.receive(kLast).ended);
}

void TestTrackDownload::deleteAcknowledged()
{
    const QString ack = QStringLiteral("PKVX,RES,ACK*3C\r");
    const QString freq = QStringLiteral("PKVX,RES,FREQ,2087,2088*3C\r");

    TrackDelete del;
    FakeLine line;
    bool pendingDuringSend = false;
    // Records whether the delete is already pending while its command is being sent, so an ACK
    // handled inside the send would be claimed.
    line.onSend = [&](const QString &) { pendingDuringSend = del.pending(); };

    // An acknowledgement before any delete is someone else's.
    QVERIFY(!del.takeAnswer(parseUnsolicited(ack, del.pending())));

    // begin sends the delete command with argument 0.
    del.begin(line);
    QCOMPARE(line.sent, QStringList{"PKVX,SET,TRACK,0"});
    QVERIFY(pendingDuringSend);
    // parseUnsolicited is given pending(); an unrelated FREQ answer is not taken and leaves the
    // delete pending.
    QVERIFY(!del.takeAnswer(parseUnsolicited(freq, del.pending())));
    QVERIFY(del.pending());
    // The ACK is taken once and clears pending, so a repeated ACK is left for others.
    QVERIFY(del.takeAnswer(parseUnsolicited(ack, del.pending())));
    QVERIFY(!del.pending());
    QVERIFY(!del.takeAnswer(parseUnsolicited(ack, del.pending())));
}

QTEST_GUILESS_MAIN(TestTrackDownload)
#include "tst_trackdownload.moc"
