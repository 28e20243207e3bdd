// The track download as an exchange of the device session: against the
// simulated device on a virtual clock (the built-in trip, a silent device,
// a deleted log), and against answers fed by hand where their timing or
// their content matters.

#include "support/SessionProbe.h"
#include "support/FakeLine.h"
#include "support/TestCase.h"
#include "support/TestFiles.h"
#include "support/FakeSequencerTimer.h"
#include "support/SimRig.h"

#include "link/NmeaCodec.h"
#include "track/TrackDecoder.h"
#include "exchange/TrackDownloadSequence.h"
#include "track/TrackFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Outcome = TrackDownloadResult::Outcome;

// The session's download results, recorded, and the map editor opened as
// the main window opens it: on a download whose track was written whole
// with points.
struct Host
{
    void listen(DeviceSession &session)
    {
        QObject::connect(&session, &DeviceSession::exchangeEnded, [this](const ExchangeResult &result) {
            if (const auto *download = std::get_if<TrackDownloadResult>(&result)) {
                trackDownloadEnded(*download);
                if (download->opensEditor())
                    openMapEditor(download->mapPath);
            }
        });
    }
    void trackDownloadEnded(const TrackDownloadResult &result)
    {
        ended << result;
        if (onEnded)
            onEnded(result);
    }
    void openMapEditor(const QString &mapPath)
    {
        editors << mapPath;
        if (onEditor)
            onEditor();
    }

    QList<TrackDownloadResult> ended;
    QStringList editors;
    std::function<void(const TrackDownloadResult &)> onEnded;
    std::function<void()> onEditor;
};

QList<QByteArray> lines(const QByteArray &file)
{
    QList<QByteArray> out = file.split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

const QDate kToday(2026, 3, 14);

// A session on the simulated device with a download registered.
struct SimDownload
{
    explicit SimDownload(SimOptions options = SimRig::quick()) : rig(options)
    {
        download->setToday([] { return kToday; });
        host.listen(rig.session);
        mapPath = QDir(dir.path()).filePath(QStringLiteral("Africa.za"));
        QObject::connect(&rig.session, &DeviceSession::traffic, [this](const QString &line, TrafficDirection d) {
            if (d == TrafficDirection::Transmitted && line.contains(QLatin1String("PKVX,GET,TRACK")))
                getSentAt << rig.timer->now();
            if (d == TrafficDirection::Received && line.contains(QLatin1String("PKVX,RES,TRACK")))
                lastAnswerAt = rig.timer->now();
        });
        host.onEnded = [this](const TrackDownloadResult &) { endedAt << rig.timer->now(); };
        host.onEditor = [this] {
            editorAt << rig.timer->now();
            stepAtEditor = rig.session.exchangeStep();
        };
    }

    bool start() { return rig.session.downloadTrack(mapPath, region::pages(cyAfrica)); }

    QTemporaryDir dir;
    SimRig rig;
    Host host;
    TrackDownloadSequence *download = &SessionProbe::trackDownload(rig.session);
    QString mapPath;
    QList<qint64> getSentAt;
    qint64 lastAnswerAt = -1;
    QList<qint64> endedAt;
    QList<qint64> editorAt;
    int stepAtEditor = -1;
};

// A session whose device is played by the test: each answer is fed when
// the test says so, on a clock moved by hand.
struct ScriptedDownload
{
    ScriptedDownload()
    {
        auto fakeLine = std::make_unique<FakeLine>();
        line = fakeLine.get();
        line->opened = true;
        auto fakeTimer = std::make_unique<FakeSequencerTimer>();
        timer = fakeTimer.get();
        session = std::make_unique<DeviceSession>(std::move(fakeLine), std::move(fakeTimer));
        QObject::connect(session.get(), &DeviceSession::message,
                         [this](MessageKind, const QString &caption, const QString &text) {
                             messages << caption + QStringLiteral(": ") + text;
                         });
        QObject::connect(session.get(), &DeviceSession::exchangeEnded, [this](const ExchangeResult &result) {
            const ExchangeOutcome &outcome = outcomeOf(result);
            if (outcome.told())
                messages << (outcome.completed() ? QStringLiteral("Information: ") : QStringLiteral("Error: "))
                                + outcome.reason;
        });
        download = &SessionProbe::trackDownload(*session);
        download->setToday([] { return kToday; });
        host.listen(*session);
        mapPath = QDir(dir.path()).filePath(QStringLiteral("Trip.za"));
    }

    void start()
    {
        QVERIFY(session->downloadTrack(mapPath, region::pages(cyAfrica)));
        timer->advance(10);
        QCOMPARE(line->written.size(), 1);
        QCOMPARE(line->written.last(), nmea::frame(QStringLiteral("PKVX,GET,TRACK")));
        line->written.clear();
    }

    // A track answer of the device: its body with checksum and CR.
    void answer(const QString &body) { line->feed(nmea::withChecksum(body) + u'\r'); }

    quint8 status() const { return session->responseStatus(); }
    int step() const { return session->exchangeStep(); }

    QTemporaryDir dir;
    FakeLine *line = nullptr;
    FakeSequencerTimer *timer = nullptr;
    std::unique_ptr<DeviceSession> session;
    Host host;
    TrackDownloadSequence *download = nullptr;
    QString mapPath;
    QStringList messages;
};

} // namespace

class TestTrackDownloadSession : public QObject
{
    Q_OBJECT

private slots:
    void builtInTrip();
    void silentDeviceEndsAfterFiveSeconds();
    void deletedLogDownloadsEmpty();
    void unwritableTrackFile();

    void eachAnswerGivesFiveSecondsMore();
    void lateAnswerIsNotTaken();
    void damagedAnswerShownOnce();
    void secondDownloadRefusedWhileOneRuns();
    void damagedLastAnswerStillEnds();
    void timeWordCarriedToTheNextDownload();
    void editorStepWaitsForItsStatus();

    void damagedAnswerKeepsThePointsBefore();
    void damagedLastAnswerEndsAfterTheSilence();
    void damagedFirstAnswerLeavesTheFileAlone();
    void unrecognisedSentences_data();
    void unrecognisedSentences();
    void corruptingLineKeepsOnlyGoodPoints();
};

// The whole trip of the simulated device lands in the track file beside
// the map file, point for point, and the map editor opens on it.
void TestTrackDownloadSession::builtInTrip()
{
    SimDownload d;
    QVERIFY(d.rig.connectAndRead());
    const qsizetype sentBefore = d.rig.device.receivedBodies().size();
    QVERIFY(d.start());
    QVERIFY(d.rig.runUntilIdle());

    QCOMPARE(d.rig.received(sentBefore), QStringList{"PKVX,GET,TRACK"});
    const qsizetype pointCount = d.rig.device.track().words().size() / 2;
    QVERIFY(pointCount > 10);

    QCOMPARE(d.host.ended.size(), 1);
    const TrackDownloadResult &result = d.host.ended.first();
    QCOMPARE(result.outcome, Outcome::Complete);
    QCOMPARE(result.points, pointCount);
    QVERIFY(!result.noData());
    const QString trackFile = QDir(d.dir.path()).filePath(QStringLiteral("Africa_Track.dat"));
    QCOMPARE(result.trackFile, trackFile);

    // The trip leaves Cape Town harbour two days before the device's clock
    // start at 09:00 and ends off Mossel Bay, one point every half hour;
    // positions lie on the 1/120-degree grid of their page's corner.
    const QList<QByteArray> file = lines(readAll(trackFile));
    QCOMPARE(file.size(), pointCount);
    for (const QByteArray &line : file)
        QVERIFY2(line.endsWith("\r"), line.constData());
    QCOMPARE(file.first(), QByteArray("2026-03-12T09:00:00Z\t18.433330\t-33.908330\t0\r"));
    const QDateTime lastTime = QDateTime(QDate(2026, 3, 12), QTime(9, 0), Qt::UTC).addSecs((pointCount - 1) * 30 * 60);
    QCOMPARE(file.last(),
             lastTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:00Z")).toLatin1() + "\t22.150000\t-34.183330\t0\r");

    // The editor opens 100 ms after the last answer, once the exchange has
    // ended and released the status: with its result.
    QCOMPARE(d.host.editors, QStringList{d.mapPath});
    QCOMPARE(d.endedAt.size(), 1);
    QCOMPARE(d.editorAt.first() - d.lastAnswerAt, qint64(TrackDownloadSequence::kEditorDelayMs));
    QCOMPARE(d.editorAt.first(), d.endedAt.first());
    QCOMPARE(d.stepAtEditor, 0);
    QCOMPARE(d.rig.session.responseStatus(), quint8(rs::Finished));
    QCOMPARE(d.download->track().Path.size(), pointCount);
    QVERIFY(d.rig.messages.isEmpty());
}

void TestTrackDownloadSession::silentDeviceEndsAfterFiveSeconds()
{
    SimOptions options = SimRig::quick();
    options.silent = QStringList{QStringLiteral("TRACK")};
    SimDownload d(options);
    QVERIFY(d.rig.connectAndRead());
    QVERIFY(d.start());

    d.rig.run(4000);
    QVERIFY(d.rig.session.isBusy());
    QCOMPARE(d.rig.session.responseStatus(), quint8(rs::WaitTrack));
    QVERIFY(d.host.ended.isEmpty());

    QVERIFY(d.rig.runUntilIdle(2000));
    QCOMPARE(d.getSentAt.size(), 1); // asked once, not again
    QCOMPARE(d.endedAt.size(), 1);
    QCOMPARE(d.endedAt.first() - d.getSentAt.first(), qint64(5000));
    QCOMPARE(d.host.ended.first().outcome, Outcome::NoAnswer);
    QVERIFY(d.host.ended.first().noData());
    QCOMPARE(d.rig.session.responseStatus(), quint8(rs::Finished));
    QCOMPARE(d.rig.session.exchangeStep(), 0);
    QCOMPARE(d.rig.messages, QStringList{QStringLiteral("Error: ") + QLatin1String(trackdownload::kNoAnswerMessage)});
    QVERIFY(QString::fromLatin1(trackdownload::kNoAnswerMessage).contains(QLatin1String("did not answer")));
    QVERIFY(!QFile::exists(QDir(d.dir.path()).filePath(QStringLiteral("Africa_Track.dat"))));
    QVERIFY(d.host.editors.isEmpty());

    // The session is free for the next exchange.
    QVERIFY(d.rig.session.startReadOut());
    QVERIFY(d.rig.runUntilIdle());
}

// "Delete" then "Download": the device acknowledges the delete outside any
// exchange, and the next download is empty and opens no editor.
void TestTrackDownloadSession::deletedLogDownloadsEmpty()
{
    SimDownload d;
    QVERIFY(d.rig.connectAndRead());
    QList<UnsolicitedAnswer> unsolicited;
    QObject::connect(&d.rig.session, &DeviceSession::unsolicited,
                     [&](const UnsolicitedAnswer &a) { unsolicited << a; });

    SessionProbe::trackDeleteFlag(d.rig.session) = true;
    SessionProbe::sendNMEA(d.rig.session, QStringLiteral("PKVX,SET,TRACK,0"));
    d.rig.run(50);
    QVERIFY(!SessionProbe::trackDeleteFlag(d.rig.session));
    QCOMPARE(unsolicited.size(), 1);
    QVERIFY(unsolicited.first().trackDeleted);
    QVERIFY(d.rig.device.track().words().isEmpty());

    // A track file left from before is replaced by the empty one.
    const QString trackFile = QDir(d.dir.path()).filePath(QStringLiteral("Africa_Track.dat"));
    {
        QFile old(trackFile);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("2026-03-12T09:00:00Z\t18.433330\t-33.908330\t0\r\n");
    }
    QVERIFY(d.start());
    QVERIFY(d.rig.runUntilIdle());
    QCOMPARE(d.host.ended.size(), 1);
    QCOMPARE(d.host.ended.first().outcome, Outcome::Complete);
    QCOMPARE(d.host.ended.first().points, 0);
    QVERIFY(d.host.ended.first().noData());
    QVERIFY(QFile::exists(trackFile));
    QCOMPARE(readAll(trackFile), QByteArray());
    QVERIFY(d.host.editors.isEmpty());
    QVERIFY(d.rig.messages.isEmpty());
}

void TestTrackDownloadSession::unwritableTrackFile()
{
    SimDownload d;
    QVERIFY(d.rig.connectAndRead());
    d.mapPath = QDir(d.dir.path()).filePath(QStringLiteral("no such folder/Africa.za"));
    QVERIFY(d.start());
    QVERIFY(d.rig.runUntilIdle());
    QCOMPARE(d.host.ended.size(), 1);
    QCOMPARE(d.host.ended.first().outcome, Outcome::WriteFailed);
    QVERIFY(!d.host.ended.first().noData()); // the device has data; it was not saved
    QVERIFY(d.host.editors.isEmpty());
    QCOMPARE(d.rig.messages.size(), 1);
    QVERIFY(d.rig.messages.first().startsWith(QLatin1String("Error: ")));
    QVERIFY(d.rig.messages.first().contains(QLatin1String("Africa_Track.dat")));
    QVERIFY(d.rig.messages.first().contains(QLatin1String("press \"Download\" again")));
    QCOMPARE(d.rig.session.responseStatus(), quint8(rs::Finished));
}

// Answers 4.9 s apart keep the download going; the silence is counted from
// the last answer, not from the start.
void TestTrackDownloadSession::eachAnswerGivesFiveSecondsMore()
{
    ScriptedDownload s;
    s.start();
    QCOMPARE(s.status(), quint8(rs::WaitTrack));
    s.timer->advance(4900);
    s.answer(QStringLiteral("PKVX,RES,TRACK,1,033B85,8FB19C"));
    s.timer->advance(4900);
    s.answer(QStringLiteral("PKVX,RES,TRACK,1,033BA3,8FB29D"));
    s.timer->advance(4999);
    QCOMPARE(s.step(), TrackDownloadSequence::kStep);
    QCOMPARE(s.status(), quint8(rs::WaitTrack));
    QVERIFY(s.host.ended.isEmpty());
    s.timer->advance(1);
    QCOMPARE(s.host.ended.size(), 1);
    QCOMPARE(s.host.ended.first().outcome, Outcome::NoAnswer);
    QCOMPARE(s.step(), 0);
    QCOMPARE(s.status(), quint8(rs::Finished));
    // Without its last answer the log is incomplete: nothing is written.
    QVERIFY(!QFile::exists(trackfile::fileName(s.mapPath)));
    QVERIFY(s.line->written.isEmpty());
}

// After the five seconds the status is released: a late answer goes to the
// second parser and changes nothing.
void TestTrackDownloadSession::lateAnswerIsNotTaken()
{
    ScriptedDownload s;
    s.start();
    s.timer->advance(5000);
    QCOMPARE(s.host.ended.size(), 1);
    s.answer(QStringLiteral("PKVX,RES,TRACK,0,033B85,8FB19C"));
    s.timer->advance(1000);
    QCOMPARE(s.host.ended.size(), 1);
    QVERIFY(s.download->track().Path.isEmpty());
    QVERIFY(s.host.editors.isEmpty());
    QVERIFY(!QFile::exists(trackfile::fileName(s.mapPath)));
}

// A word that is not hexadecimal loses the rest of its answer and is shown
// once per download; the download goes on and ends with its last answer.
void TestTrackDownloadSession::damagedAnswerShownOnce()
{
    ScriptedDownload s;
    s.start();
    s.answer(QStringLiteral("PKVX,RES,TRACK,1,033B85,8FB19C,0G3BA3,8FB29D"));
    s.answer(QStringLiteral("PKVX,RES,TRACK,1,033BA3,XYZ123"));
    s.answer(QStringLiteral("PKVX,RES,TRACK,0,033BA3,8FB29D"));
    QCoreApplication::processEvents();
    QCOMPARE(s.messages.size(), 1);
    QVERIFY(s.messages.first().contains(QLatin1String("0G3BA3")));
    // The last answer ended the download; its result comes when the editor
    // step has ended the exchange.
    QCOMPARE(s.step(), TrackDownloadSequence::kOpenEditorStep);
    s.timer->advance(TrackDownloadSequence::kEditorDelayMs);
    QCOMPARE(s.messages.size(), 1);
    QCOMPARE(s.host.ended.size(), 1);
    QCOMPARE(s.host.ended.first().outcome, Outcome::Complete);
    QCOMPARE(s.host.ended.first().points, 2);
    const QList<QByteArray> file = lines(readAll(trackfile::fileName(s.mapPath)));
    QCOMPARE(file.size(), 2);
    QVERIFY(file.at(0).startsWith("2026-03-07T14:05:00Z\t"));
    QVERIFY(file.at(1).startsWith("2026-03-07T14:35:00Z\t"));
}

// "Download" asked for again while a download runs is refused and changes
// nothing: the running one still writes beside its own map file, and the
// track it reports is its own.
void TestTrackDownloadSession::secondDownloadRefusedWhileOneRuns()
{
    ScriptedDownload s;
    QList<TTrack> tracks;
    QObject::connect(s.session.get(), &DeviceSession::exchangeEnded, [&](const ExchangeResult &result) {
        if (const auto *download = std::get_if<TrackDownloadResult>(&result))
            tracks << download->track;
    });
    s.start();
    const QString other = QDir(s.dir.path()).filePath(QStringLiteral("Other.za"));
    QVERIFY(!s.session->downloadTrack(other, region::pages(cyAfrica)));
    QVERIFY(s.line->written.isEmpty()); // nothing more was sent
    s.answer(QStringLiteral("PKVX,RES,TRACK,0,033B85,8FB19C,033BA3,8FB29D"));
    QCoreApplication::processEvents();
    s.timer->advance(TrackDownloadSequence::kEditorDelayMs);
    QCOMPARE(s.host.ended.size(), 1);
    QCOMPARE(s.host.ended.first().mapPath, s.mapPath);
    QCOMPARE(s.host.ended.first().points, 2);
    QCOMPARE(lines(readAll(trackfile::fileName(s.mapPath))).size(), 2);
    QVERIFY(!QFile::exists(trackfile::fileName(other)));
    QCOMPARE(tracks.size(), 1);
    QCOMPARE(tracks.first().Path.size(), 2);
    QCOMPARE(tracks.first().Path, s.download->track().Path);
}

// The last answer ends the download also when one of its words is damaged:
// the points before that word are kept.
void TestTrackDownloadSession::damagedLastAnswerStillEnds()
{
    ScriptedDownload s;
    s.start();
    s.answer(QStringLiteral("PKVX,RES,TRACK,0,033B85,8FB19C,XYZ123"));
    QCoreApplication::processEvents();
    QCOMPARE(s.messages.size(), 1);
    QVERIFY(s.messages.first().contains(QLatin1String("XYZ123")));
    QCOMPARE(s.step(), TrackDownloadSequence::kOpenEditorStep); // ended: the editor step follows
    s.timer->advance(TrackDownloadSequence::kEditorDelayMs);
    QCOMPARE(s.host.ended.size(), 1);
    QCOMPARE(s.host.ended.first().outcome, Outcome::Complete);
    QCOMPARE(s.host.ended.first().points, 1);
    s.timer->advance(10000);
    QCOMPARE(s.host.ended.size(), 1);
    QCOMPARE(s.host.editors.size(), 1);
    const QList<QByteArray> file = lines(readAll(trackfile::fileName(s.mapPath)));
    QCOMPARE(file.size(), 1);
    QVERIFY(file.first().startsWith("2026-03-07T14:05:00Z\t"));
}

// A log that starts with a position word takes the time word of the
// download before it.
void TestTrackDownloadSession::timeWordCarriedToTheNextDownload()
{
    ScriptedDownload s;
    s.start();
    s.answer(QStringLiteral("PKVX,RES,TRACK,0,033B85,8FB19C"));
    s.timer->advance(200);
    QCOMPARE(s.host.editors.size(), 1);

    s.start();
    s.answer(QStringLiteral("PKVX,RES,TRACK,0,FFFFFF,8FB29D"));
    s.timer->advance(TrackDownloadSequence::kEditorDelayMs);
    QCOMPARE(s.host.ended.size(), 2);
    QCOMPARE(s.host.ended.last().points, 1);
    const QList<QByteArray> file = lines(readAll(trackfile::fileName(s.mapPath)));
    QCOMPARE(file.size(), 1);
    QVERIFY(file.first().startsWith("2026-03-07T14:05:00Z\t"));
}

// The editor step acts on its own status only: it does nothing when the
// tick finds another one, and it ends the exchange before opening.
void TestTrackDownloadSession::editorStepWaitsForItsStatus()
{
    ScriptedDownload s;
    s.start();
    s.answer(QStringLiteral("PKVX,RES,TRACK,0,033B85,8FB19C"));
    QCOMPARE(s.step(), TrackDownloadSequence::kOpenEditorStep);
    QCOMPARE(s.status(), quint8(rs::OpenMapEditor));
    QVERIFY(s.session->isBusy());
    QVERIFY(s.host.editors.isEmpty());
    s.timer->advance(99);
    QVERIFY(s.host.editors.isEmpty());
    s.timer->advance(1);
    QCOMPARE(s.host.editors, QStringList{s.mapPath});
    QCOMPARE(s.step(), 0);

    // Entered under another status, the step leaves the timer stopped.
    SessionProbe::sequencer(*s.session).start(TrackDownloadSequence::kOpenEditorStep, 10, rs::Answered);
    s.timer->advance(10);
    QCOMPARE(s.host.editors.size(), 1);
    QVERIFY(!s.timer->isActive());
}

namespace {

// A track answer with one character of its body changed on the way.
QString damagedAnswer(const QString &body, qsizetype at, char16_t to)
{
    QString text = nmea::withChecksum(body) + u'\r';
    text[at] = QChar(to);
    return text;
}

} // namespace

// A damaged answer ends the taking of points; the device's later answers
// are followed to the end but not used. The points before it are written,
// the editor does not open, and the message says how many were kept.
void TestTrackDownloadSession::damagedAnswerKeepsThePointsBefore()
{
    ScriptedDownload s;
    s.start();
    s.answer(QStringLiteral("PKVX,RES,TRACK,1,033B85,8FB19C,8FB29D"));
    s.line->feed(damagedAnswer(QStringLiteral("PKVX,RES,TRACK,1,033BA3,8FB29D"), 20, u'7'));
    QCOMPARE(s.status(), quint8(rs::WaitTrack));
    QVERIFY(s.host.ended.isEmpty());
    s.answer(QStringLiteral("PKVX,RES,TRACK,1,033BC1,8FB39E"));
    s.answer(QStringLiteral("PKVX,RES,TRACK,0,033BD0,8FB49F"));
    QCoreApplication::processEvents();

    QCOMPARE(s.host.ended.size(), 1);
    const TrackDownloadResult &r = s.host.ended.first();
    QCOMPARE(r.outcome, Outcome::Damaged);
    QCOMPARE(r.points, 2);
    QCOMPARE(r.damagedAnswer, 2);
    QVERIFY(!r.noData());
    QCOMPARE(s.step(), 0);
    QCOMPARE(s.status(), quint8(rs::Finished));
    QCOMPARE(readAll(trackfile::fileName(s.mapPath)), QByteArray("2026-03-07T14:05:00Z\t18.433330\t-33.908330\t0\r\n"
                                                                 "2026-03-07T14:05:00Z\t20.575000\t-33.908330\t0\r\n"));
    const QString file = QDir::toNativeSeparators(trackfile::fileName(s.mapPath));
    QCOMPARE(s.messages,
             QStringList{QStringLiteral("Error: Track answer 2 from KORVEX (R210/215) arrived damaged (wrong "
                                        "checksum); the download stopped there.\r\n"
                                        "2 points before it were kept and written to \"%1\".\r\n"
                                        "Nothing of the damaged answer or of those after it was used. Press "
                                        "\"Download\" again to fetch the whole track.")
                             .arg(file)});
    s.timer->advance(1000);
    QVERIFY(s.host.editors.isEmpty());
    QVERIFY(s.line->written.isEmpty());
}

// A damaged answer may have been the last: the download ends with the
// silence, as damaged, not as unanswered.
void TestTrackDownloadSession::damagedLastAnswerEndsAfterTheSilence()
{
    ScriptedDownload s;
    s.start();
    s.answer(QStringLiteral("PKVX,RES,TRACK,1,033B85,8FB19C"));
    s.timer->advance(3000);
    s.line->feed(damagedAnswer(QStringLiteral("PKVX,RES,TRACK,0,033BA3,8FB29D"), 15, u'1'));
    s.timer->advance(4999);
    QVERIFY(s.host.ended.isEmpty());
    QCOMPARE(s.status(), quint8(rs::WaitTrack));
    s.timer->advance(1);
    QCoreApplication::processEvents();
    QCOMPARE(s.host.ended.size(), 1);
    QCOMPARE(s.host.ended.first().outcome, Outcome::Damaged);
    QCOMPARE(s.host.ended.first().points, 1);
    QCOMPARE(s.messages.size(), 1);
    QVERIFY2(s.messages.first().contains(QLatin1String("1 point before it was kept")), qPrintable(s.messages.first()));
    QCOMPARE(lines(readAll(trackfile::fileName(s.mapPath))).size(), 1);
    QCOMPARE(s.status(), quint8(rs::Finished));
}

// Nothing came before the damaged answer: nothing is kept, and a track
// file of that map stays as it was.
void TestTrackDownloadSession::damagedFirstAnswerLeavesTheFileAlone()
{
    ScriptedDownload s;
    const QString trackFile = trackfile::fileName(s.mapPath);
    QVERIFY(writeAll(trackFile, "2026-01-01T00:00:00Z\t18.000000\t-34.000000\t0\r\n"));
    s.start();
    s.line->feed(damagedAnswer(QStringLiteral("PKVX,RES,TRACK,0,033B85,8FB19C"), 28, u'0'));
    s.timer->advance(5000);
    QCoreApplication::processEvents();
    QCOMPARE(s.host.ended.size(), 1);
    QCOMPARE(s.host.ended.first().outcome, Outcome::Damaged);
    QCOMPARE(s.host.ended.first().points, 0);
    QVERIFY(!s.host.ended.first().noData()); // the device has data; it did not arrive whole
    QCOMPARE(readAll(trackFile), QByteArray("2026-01-01T00:00:00Z\t18.000000\t-34.000000\t0\r\n"));
    QCOMPARE(s.messages.size(), 1);
    QVERIFY2(s.messages.first().contains(QStringLiteral("No point came before it, so no point was kept; \"%1\" was "
                                                        "left as it was.")
                                             .arg(QDir::toNativeSeparators(trackFile))),
             qPrintable(s.messages.first()));
    QVERIFY(s.host.editors.isEmpty());
}

// Other sentences during a download: one with a good checksum that the
// dispatcher does not recognise is some other sentence and changes
// nothing; one with a bad checksum may be an answer whose keyword or
// address was damaged.
void TestTrackDownloadSession::unrecognisedSentences_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<bool>("damages");

    QTest::newRow("a fix report") << nmea::withChecksum(QStringLiteral("GPRMC,120000,A,3354.50,S,01826.00,E,0.0,0.0,"
                                                                       "140326,,"))
                                         + u'\r'
                                  << false;
    QTest::newRow("a damaged keyword") << damagedAnswer(QStringLiteral("PKVX,RES,TRACK,1,033BA3,8FB29D"), 10, u'X')
                                       << true;
    // Recognised by its keyword alone, then found damaged.
    QTest::newRow("a damaged address") << damagedAnswer(QStringLiteral("PKVX,RES,TRACK,1,033BA3,8FB29D"), 1, u'Q')
                                       << true;
}

void TestTrackDownloadSession::unrecognisedSentences()
{
    QFETCH(QString, sentence);
    QFETCH(bool, damages);

    ScriptedDownload s;
    s.start();
    s.answer(QStringLiteral("PKVX,RES,TRACK,1,033B85,8FB19C"));
    s.line->feed(sentence);
    s.answer(QStringLiteral("PKVX,RES,TRACK,0,033BA3,8FB29D"));
    QCoreApplication::processEvents();
    s.timer->advance(TrackDownloadSequence::kEditorDelayMs); // the editor step of a whole track
    QCOMPARE(s.host.ended.size(), 1);
    QCOMPARE(s.host.ended.first().outcome, damages ? Outcome::Damaged : Outcome::Complete);
    QCOMPARE(s.host.ended.first().points, damages ? 1 : 2);
    QCOMPARE(lines(readAll(trackfile::fileName(s.mapPath))).size(), damages ? 1 : 2);
    QCOMPARE(s.messages.size(), damages ? 1 : 0);
}

// The simulated device on a line that damages answers: whichever answer is
// damaged first, the file holds exactly the points of the answers before
// it, each as a whole download would give it.
void TestTrackDownloadSession::corruptingLineKeepsOnlyGoodPoints()
{
    SimDownload d;
    QVERIFY(d.rig.connectAndRead());
    SimOptions faulty = SimRig::quick();
    faulty.corruptProbability = 0.25;
    faulty.seed = 7;
    d.rig.device.setOptions(faulty);
    const qsizetype logBefore = d.rig.device.log().size();
    QVERIFY(d.start());
    QVERIFY(d.rig.runUntilIdle());

    // Where the line damaged the first answer, and the points before it.
    int answer = 0;
    int damagedAt = 0;
    qsizetype before = 0;
    for (qsizetype i = logBefore; i < d.rig.device.log().size(); ++i) {
        const SimLogEntry &e = d.rig.device.log().at(i);
        if (e.direction != SimLogEntry::Direction::Sent)
            continue;
        ++answer;
        if (e.note == QLatin1String("corrupted")) {
            damagedAt = answer;
            break;
        }
        const QString body = e.text.mid(1, e.text.lastIndexOf(u'*') - 1);
        const QStringList words = body.split(u',').mid(4);
        for (const QString &w : words)
            before += (w.toUInt(nullptr, 16) & 0x800000u) ? 1 : 0;
    }
    QVERIFY2(damagedAt > 1, "the seed damages an answer after the first");

    QCOMPARE(d.host.ended.size(), 1);
    const TrackDownloadResult &r = d.host.ended.first();
    QCOMPARE(r.outcome, Outcome::Damaged);
    QCOMPARE(r.damagedAnswer, damagedAt);
    QCOMPARE(r.points, before);

    TTrack whole;
    trackword::decode(whole, d.rig.device.track().words(), region::pages(cyAfrica), kToday);
    QCOMPARE(readAll(trackfile::fileName(d.mapPath)), trackfile::encode(whole.Path.mid(0, before)));
    QCOMPARE(d.rig.messages.size(), 1);
    QVERIFY(d.rig.messages.first().startsWith(QStringLiteral("Error: Track answer %1 ").arg(damagedAt)));
    QVERIFY(d.host.editors.isEmpty());
    QCOMPARE(d.rig.session.responseStatus(), quint8(rs::Finished));
}

KORVEX_TEST_GUILESS_MAIN(tst_track_download_session, TestTrackDownloadSession)
#include "tst_track_download_session.moc"
