#pragma once

// A map programming or verification run on the virtual clock against a
// scripted device: the device stores what reaches it and answers after a
// delay; a fate per send decides whether the sentence reaches it, whether
// and when its answer comes back, and whether the answer comes twice.

#include "support/FakeSequencerTimer.h"

#include "MapExamples.h"

#include "device/FieldParsers.h"
#include "support/ScriptedDispatcher.h"
#include "exchange/MapTransferSequence.h"
#include "domain/MapChecksum.h"
#include "map/MapVerification.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

// The device end of the line, as far as a map run needs it.
class ScriptedMapDevice
{
public:
    // What the device does with a sentence that comes again right after
    // itself (a resend): store it again, or keep it once.
    enum class Repeats { Append, StoreOnce };

    Repeats repeats = Repeats::Append;
    std::array<QList<quint32>, WirePageCount> pages;
    std::array<bool, WirePageCount> replaceOnWrite{};
    QString reference = QString(mapref::AllZero.data());
    QString lastStored;
    QStringList received;

    ScriptedMapDevice()
    {
        for (auto &p : pages)
            p = {mapword::EndMarker};
    }

    // Stores one body and gives the answer; empty for what it does not answer.
    QString take(const QString &body)
    {
        received << body;
        if (body == QLatin1String("PKVX,VEND,X")) {
            replaceOnWrite.fill(true);
            return QStringLiteral("PKVX,RES,ACK");
        }
        if (body == QLatin1String("PKVX,VEND,W") || body.startsWith(QLatin1String("PKVX,SET,ADM,")))
            return QStringLiteral("PKVX,RES,ACK");
        if (body.startsWith(QLatin1String("PKVX,SET,REF,"))) {
            reference = body.mid(13);
            return QStringLiteral("PKVX,RES,MAP,ACK");
        }
        if (body.startsWith(QLatin1String("PKVX,SET,MAP,"))) {
            if (repeats == Repeats::StoreOnce && body == lastStored)
                return QStringLiteral("PKVX,RES,MAP,ACK");
            lastStored = body;
            const QStringList fields = body.split(QLatin1Char(','));
            const auto page = static_cast<std::size_t>(fields.at(3).toInt());
            if (replaceOnWrite[page]) {
                pages[page].clear();
                replaceOnWrite[page] = false;
            }
            for (const QString &w : fields.mid(4))
                pages[page].append(w.toUInt(nullptr, 16));
            return QStringLiteral("PKVX,RES,MAP,ACK");
        }
        if (body == QLatin1String("PKVX,GET,REF"))
            return QStringLiteral("PKVX,RES,REF,") + reference;
        if (body == QLatin1String("PKVX,GET,MCS"))
            return QStringLiteral("PKVX,RES,MCS,") + checksumText(sums());
        return {};
    }

    std::array<int, WirePageCount> sums() const
    {
        std::array<int, WirePageCount> out{};
        for (std::size_t p = 0; p < pages.size(); ++p) {
            quint32 sum = 0;
            for (quint32 w : pages[p])
                sum += w;
            out[p] = int(sum & 0xFFFFu);
        }
        return out;
    }

    // Programs `bodies` as a clean run would.
    void program(const QStringList &bodies)
    {
        take(QStringLiteral("PKVX,VEND,X"));
        for (const QString &b : bodies)
            take(b);
        received.clear();
        lastStored.clear();
    }
};

// What happens to one send.
struct Fate
{
    bool reaches = true;  // the device receives the sentence
    bool answered = true; // its answer comes back
    int delayMs = 5;      // when; 0: already there while the send runs
    bool twice = false;   // the answer comes a second time 2 ms later
};

class MapRun : public ISequencerHost, public IMapTransferHost, public IResponseSink
{
public:
    struct Sent
    {
        qint64 at;
        QString body;
    };
    struct Message
    {
        qint64 at;
        QString text;
    };

    MapRun() : seq(timer, *this), dispatcher(seq, *this), exchange(std::make_shared<MapTransferSequence>(*this))
    {
        seq.addExchange(exchange);
        content = mapexample::small();
        pages = mapexample::africa();
    }

    // ---- driving ----
    void run(qint64 ms)
    {
        const qint64 end = timer.now() + ms;
        while (timer.now() < end) {
            deliverDue();
            timer.advance(1);
        }
    }

    // Runs until the exchange has ended (step 0, finished, timer stopped).
    bool runToEnd(qint64 maxMs = 600000)
    {
        const qint64 end = timer.now() + maxMs;
        while (timer.now() < end) {
            run(1);
            if (seq.step() == 0 && seq.status() == rs::Finished && !timer.isActive() && pending.isEmpty())
                return true;
        }
        return false;
    }

    QStringList sentBodies() const
    {
        QStringList out;
        for (const Sent &s : sent)
            out << s.body;
        return out;
    }
    QList<qint64> sentTimes(const QString &body) const
    {
        QList<qint64> out;
        for (const Sent &s : sent)
            if (s.body == body)
                out << s.at;
        return out;
    }
    QStringList texts(const QList<Message> &messages) const
    {
        QStringList out;
        for (const Message &m : messages)
            out << m.text;
        return out;
    }
    // The verdict shown last, if any was shown after the labels were hidden.
    std::optional<MapVerdict> verdict() const
    {
        if (verdicts.isEmpty() || verdicts.last() == MapVerdict::Hidden)
            return std::nullopt;
        return verdicts.last();
    }
    // The device holds the map the run was about.
    bool deviceHoldsTheMap() const
    {
        return mapverify::checksumsMatch(device.sums(), expectedChecksums)
            && mapverify::referenceMatches(device.reference, expectedReference);
    }

    // ---- ISequencerHost ----
    void sendNMEA(const QString &body) override
    {
        sent.push_back({timer.now(), body});
        const int sendNo = ++sendsOf[body];
        const Fate f = fate ? fate(body, sendNo) : Fate{};
        if (!f.reaches)
            return;
        const QString answer = device.take(body);
        if (answer.isEmpty() || !f.answered)
            return;
        if (f.delayMs == 0)
            dispatcher.dispatch(answer + QStringLiteral("*00\r"));
        else
            pending.append({timer.now() + f.delayMs, answer});
        if (f.twice)
            pending.append({timer.now() + f.delayMs + 2, answer});
    }
    void armed(int) override {}
    // How a run ended, as the windows tell it.
    void exchangeEnded(const ExchangeOutcome &outcome) override
    {
        ++ended;
        if (outcome.reason.isEmpty())
            return;
        (outcome.completed() ? infos : errors).push_back({timer.now(), outcome.reason});
    }

    // ---- IResponseSink: what the window does with the answers ----
    bool applyResponse(ResponseKind kind, const QString &captured) override
    {
        if (kind == ResponseKind::MapReference) {
            const std::optional<MapReferenceValues> v = parseMapReference(captured);
            if (!v)
                return false;
            if (const auto r = mapverify::afterReferenceAnswer(v->reference, expectedReference, mapVerifyActive))
                result = *r;
            seq.reportAnswer(100);
        } else if (kind == ResponseKind::MapChecksums) {
            const std::optional<MapChecksumValues> v = parseMapChecksums(captured);
            if (!v)
                return false;
            if (const auto r = mapverify::afterChecksumAnswer(v->words, expectedChecksums, mapVerifyActive))
                result = *r;
            seq.reportAnswer(100);
        } else if (kind == ResponseKind::MapAck) {
            ++mapAcksTaken;
        }
        return true;
    }

    // ---- starting, as the session does ----
    // The map as `content` and `pages` hold it when the run is asked for.
    MapSnapshot snapshot() const { return MapSnapshot{content, pages, mapref::encode(pages).value_or(QString())}; }
    void startProgramming()
    {
        exchange->startProgramming(seq, snapshot(),
                                   AdminStamp{QStringLiteral("ADMIN01"), QStringLiteral("12.12.2026 21:00:00")});
    }
    void startVerification() { exchange->startVerification(seq, snapshot()); }

    // ---- IMapTransferHost ----
    void pageProgress(const TPageProgress &values) override { progress = values; }
    void expectReference(const QString &reference) override { expectedReference = reference; }
    void expectChecksums(const std::array<int, WirePageCount> &sums) override
    {
        expectedChecksums = sums;
        mapVerifyActive = true;
    }
    bool deviceMatches() override { return result; }
    void verdictReached(MapVerdict v) override { verdicts << v; }
    void mapHandedOver() override
    {
        ++editorOpened;
        if (onOpenEditor)
            onOpenEditor();
    }

    FakeSequencerTimer timer;
    ExchangeSequencer seq;
    ScriptedDispatcher dispatcher;
    std::shared_ptr<MapTransferSequence> exchange;
    ScriptedMapDevice device;
    std::function<Fate(const QString &body, int sendNo)> fate;
    std::function<void()> onOpenEditor;

    TMapContent content;
    TMapReference pages;

    std::vector<Sent> sent;
    QHash<QString, int> sendsOf;
    QList<QPair<qint64, QString>> pending;
    QList<Message> errors, infos;
    QList<MapVerdict> verdicts;
    TPageProgress progress{};
    QString expectedReference;
    std::array<int, WirePageCount> expectedChecksums{};
    bool mapVerifyActive = false;
    bool result = false;
    int ended = 0;
    int editorOpened = 0;
    int mapAcksTaken = 0;

private:
    void deliverDue()
    {
        for (qsizetype i = 0; i < pending.size();) {
            if (pending[i].first <= timer.now()) {
                const QString text = pending[i].second;
                pending.removeAt(i);
                dispatcher.dispatch(text + QStringLiteral("*00\r"));
            } else {
                ++i;
            }
        }
    }
};
