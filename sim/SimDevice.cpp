/*
 * Simulates the device on a virtual microsecond clock. receiveFromLine delays incoming bytes by
 * their time on the line, then receive splits them into lines for the sentence framer or, in
 * bootloader mode, hands them to a SimBootloader. Checked sentences go from handleBody to the
 * query, set, history and vendor handlers, whose answers reach the transmitter through
 * sendSentence. Every delayed event is an entry in one ordered timer map, including latent
 * answers, restarts, boot windows, block gaps and fix reports. advanceToUs runs these timers, and
 * the owner collects output through a handler or takeOutput. The live configuration, committed
 * history, map, track, mothership slots, battery and production record are saved and loaded as
 * JSON.
 */
#include "sim/SimDevice.h"

#include "link/Cp1252.h"
#include "link/NmeaCodec.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

// When the log reaches this size, the oldest half (50000 entries) is dropped at once, so trimming
// is rare rather than happening on every line.
constexpr qsizetype kMaxLogEntries = 100000;

bool isDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// One digit within [min, max].
std::optional<int> digit(const QString &s, int min, int max)
{
    // Exactly one character, so "10" and "" fail even where the value would be in range.
    if (s.size() != 1 || !isDigits(s))
        return std::nullopt;
    const int v = s.toInt();
    if (v < min || v > max)
        return std::nullopt;
    return v;
}

// A track word as the upload writes it: "0x" and up to six hex digits.
std::optional<quint32> trackWord(const QString &s)
{
    // The prefix is optional, and one to six hex digits give at most 0xFFFFFF.
    static const QRegularExpression re(QStringLiteral("^(?:0[xX])?([0-9A-Fa-f]{1,6})$"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toUInt(nullptr, 16);
}

// The page corners of a map reference: south and west edge of each page.
QList<TrackLog::Corner> pageCorners(const QString &reference)
{
    QList<TrackLog::Corner> corners;
    const QStringList words = reference.split(QLatin1Char(','));
    // Every fourth word starts a page, south then west, for up to three pages; a last word without
    // a partner is skipped. Example: "0078,FF88" read as signed 16-bit values gives 120 and -120,
    // which become a corner at 1.0 and -1.0 after dividing by 120.
    for (int p = 0; p + 1 < words.size() && corners.size() < 3; p += 4) {
        const auto south = static_cast<qint16>(words.at(p).toUShort(nullptr, 16));
        const auto west = static_cast<qint16>(words.at(p + 1).toUShort(nullptr, 16));
        corners.append({south / 120.0, west / 120.0});
    }
    return corners;
}

QString nextVersion(const QString &current)
{
    // The trailing number is bumped while keeping its width: "1.09" becomes "1.10" and "1.99"
    // becomes "1.100". A version with no trailing digits gets ".1" appended.
    static const QRegularExpression lastNumber(QStringLiteral("(\\d+)$"));
    const auto m = lastNumber.match(current);
    if (!m.hasMatch())
        return current + QStringLiteral(".1");
    const QString digits = m.captured(1);
    const QString bumped =
        QStringLiteral("%1").arg(digits.toULongLong() + 1, static_cast<int>(digits.size()), 10, QLatin1Char('0'));
    return current.left(m.capturedStart(1)) + bumped;
}

QString bodyOf(const QString &line)
{
    // Skips the leading '$' and cuts at the last '*', so "$ABC*1F" gives "ABC". With no '*', it
    // returns everything after the first character.
    const qsizetype star = line.lastIndexOf(QLatin1Char('*'));
    return line.mid(1, star < 0 ? -1 : star - 1);
}

QStringList withoutTrailingEmpty(QStringList params)
{
    // Empty trailing fields, as in "PKVX,GET,SSD,", are dropped, so a query with stray commas
    // counts as having no parameters.
    while (!params.isEmpty() && params.constLast().isEmpty())
        params.removeLast();
    return params;
}

} // namespace

SimDevice::SimDevice(SimOptions options) : m_options(std::move(options)), m_faults(m_options.seed)
{
    m_tx.setLineRate(m_options.lineRate);
    // An invalid clock start in the options means the real current time; either way the start is
    // kept in UTC.
    m_clockStart = m_options.clockStart.isValid() ? m_options.clockStart.toUTC() : QDateTime::currentDateTimeUtc();
    resetToFactoryState();
    scheduleFixReport();
}

SimDevice::~SimDevice() = default;

void SimDevice::setOptions(const SimOptions &options)
{
    // Compared before m_options is overwritten. The random source is reseeded only when the seed
    // changes, so unrelated option changes do not restart its sequence.
    const bool reseed = options.seed != m_options.seed;
    const bool fixChanged = options.gprmcSeconds != m_options.gprmcSeconds;
    m_options = options;
    m_tx.setLineRate(m_options.lineRate);
    if (reseed)
        m_faults.reseed(m_options.seed);
    // A new fix interval drops the pending report. In normal mode a new report is scheduled at
    // once; otherwise finishBoot schedules it later.
    if (fixChanged) {
        if (m_fixTimer)
            cancel(*m_fixTimer);
        m_fixTimer.reset();
        if (m_mode == Mode::Normal)
            scheduleFixReport();
    }
}

// ---------------------------------------------------------------- clock

SimDevice::TimerKey SimDevice::schedule(qint64 delayUs, Action action)
{
    // Keys order by time and then by a rising sequence number, so timers due at the same
    // microsecond run in the order they were scheduled. A negative delay counts as zero.
    const TimerKey key{m_nowUs + qMax<qint64>(0, delayUs), m_nextSeq++};
    m_timers.emplace(key, std::move(action));
    return key;
}

void SimDevice::cancel(const TimerKey &key)
{
    // Erasing a key that has already run or been cancelled does nothing.
    m_timers.erase(key);
}

void SimDevice::advanceToUs(qint64 us)
{
    while (!m_timers.empty()) {
        auto it = m_timers.begin();
        // Timers are taken one at a time from the front. A timer that an action schedules for a
        // time not after `us` therefore still runs in this call.
        if (it->first.atUs > us)
            break;
        // The clock never moves backwards. Output due by the timer's time is flushed before its
        // action runs, which keeps bytes in order on the line.
        m_nowUs = qMax(m_nowUs, it->first.atUs);
        flushOutput();
        // The action is moved out and erased before it runs. It can then schedule or cancel
        // timers, even its own key, without touching a removed map node.
        Action action = std::move(it->second);
        m_timers.erase(it);
        action();
    }
    m_nowUs = qMax(m_nowUs, us);
    flushOutput();
}

std::optional<qint64> SimDevice::nextWakeUs() const
{
    // Returns the earlier of the transmitter's next due byte and the first timer, or nothing when
    // both are idle.
    std::optional<qint64> next = m_tx.nextDueUs();
    if (!m_timers.empty()) {
        const qint64 t = m_timers.begin()->first.atUs;
        next = next ? qMin(*next, t) : t;
    }
    return next;
}

void SimDevice::flushOutput()
{
    const QByteArray due = m_tx.takeDue(m_nowUs);
    if (due.isEmpty())
        return;
    // Without a handler, bytes collect in m_output until takeOutput swaps them out.
    if (m_outputHandler)
        m_outputHandler(due);
    else
        m_output.append(due);
}

QByteArray SimDevice::takeOutput()
{
    QByteArray out;
    out.swap(m_output);
    return out;
}

QDateTime SimDevice::clock() const
{
    // Only whole milliseconds reach the wall clock; sub-millisecond time is dropped.
    return m_clockStart.addMSecs(m_nowUs / 1000);
}

// ---------------------------------------------------------------- log

void SimDevice::logLine(SimLogEntry::Direction dir, const QString &text, const QString &note)
{
    if (m_log.size() >= kMaxLogEntries)
        m_log.remove(0, kMaxLogEntries / 2);
    m_log.append({m_nowUs, dir, text, note});
    if (m_logHandler)
        m_logHandler(m_log.constLast());
}

void SimDevice::noteLast(const QString &note)
{
    // Searches back for the latest received entry and does nothing if there is none. The handler
    // gets a fresh entry with empty text and only the note, so a listener has to pair it with the
    // line it already saw.
    for (qsizetype i = m_log.size() - 1; i >= 0; --i) {
        if (m_log.at(i).direction == SimLogEntry::Direction::Received) {
            m_log[i].note = note;
            if (m_logHandler)
                m_logHandler({m_nowUs, SimLogEntry::Direction::Received, QString(), note});
            return;
        }
    }
}

QStringList SimDevice::receivedSentences() const
{
    QStringList out;
    for (const SimLogEntry &e : m_log) {
        if (e.direction == SimLogEntry::Direction::Received && e.text.startsWith(QLatin1Char('$')))
            out.append(e.text);
    }
    return out;
}

QStringList SimDevice::receivedBodies() const
{
    QStringList out;
    for (const QString &s : receivedSentences())
        out.append(bodyOf(s));
    return out;
}

QStringList SimDevice::sentBodies() const
{
    QStringList out;
    for (const SimLogEntry &e : m_log) {
        // Dropped sentences are logged but never reached the line, so they are left out.
        if (e.direction == SimLogEntry::Direction::Sent && e.note != QLatin1String("dropped"))
            out.append(bodyOf(e.text));
    }
    return out;
}

// ---------------------------------------------------------------- receive

void SimDevice::receiveFromLine(const QByteArray &bytes)
{
    // A zero or negative line rate delivers the bytes at once.
    if (m_options.lineRate <= 0 || bytes.isEmpty()) {
        receive(bytes);
        return;
    }
    // Start bit, 8 data bits, stop bit.
    const qint64 byteUs = 10'000'000LL / m_options.lineRate;
    // Each chunk ends one line time after the previous chunk or after now, whichever is later, so
    // chunks queue back to back. Example at 9600 baud: 1041 us per byte, so 10 bytes arriving
    // together are received 10410 us later.
    m_receiveLineFreeUs = qMax(m_receiveLineFreeUs, m_nowUs) + byteUs * bytes.size();
    schedule(m_receiveLineFreeUs - m_nowUs, [this, bytes] { receive(bytes); });
}

void SimDevice::receive(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    // Any bytes in bootloader mode cancel the image-end wait and restart the idle timer. If
    // nothing arrives for bootIdleMs, the device restarts.
    if (m_mode == Mode::Bootloader) {
        if (m_imageEndTimer)
            cancel(*m_imageEndTimer);
        m_imageEndTimer.reset();
        if (m_bootIdleTimer)
            cancel(*m_bootIdleTimer);
        m_bootIdleTimer = schedule(qint64(m_options.bootIdleMs) * 1000, [this] {
            m_bootIdleTimer.reset();
            restart(bootreason::kResetCommand);
        });
        m_bootloader->receive(bytes);
        return;
    }
    // Line by line, so that bytes after the line that starts the bootloader
    // reach the bootloader.
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', start);
        const qsizetype end = lf < 0 ? bytes.size() : lf + 1;
        receiveLine(bytes.mid(start, end - start));
        start = end;
        // Once a line has switched to the bootloader, the rest of the chunk goes to the recursive
        // call. That call feeds it straight to the bootloader instead of the framer.
        if (m_mode == Mode::Bootloader && start < bytes.size()) {
            receive(bytes.mid(start));
            return;
        }
    }
}

void SimDevice::receiveLine(const QByteArray &bytes)
{
    for (const QString &captured : m_framer.feed(bytes))
        handleCaptured(captured, false);
}

void SimDevice::handleCaptured(const QString &captured, bool inBootloader)
{
    QString text = captured;
    // The trailing '\r' of the line end is removed before the line is logged and checked.
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    logLine(SimLogEntry::Direction::Received, QLatin1Char('$') + text);

    const qsizetype star = text.lastIndexOf(QLatin1Char('*'));
    // There must be exactly two characters after the last '*'.
    if (star < 0 || text.size() - star != 3) {
        noteLast(QStringLiteral("no checksum"));
        return;
    }
    const QString body = text.left(star);
    bool ok = false;
    const uint sum = text.mid(star + 1).toUInt(&ok, 16);
    // The checksum covers the CP1252 bytes of the body, not its UTF-16 text.
    if (!ok || sum != nmea::checksum(cp1252::encode(body))) {
        noteLast(QStringLiteral("bad checksum"));
        return;
    }
    // A '$' or '*' inside the body is refused even when the checksum is correct.
    if (body.contains(QLatin1Char('$')) || body.contains(QLatin1Char('*'))) {
        noteLast(QStringLiteral("reserved character"));
        return;
    }
    if (inBootloader) {
        // The bootloader knows two sentences; a restart must not pull the
        // bootloader away from under its own receive call, so it is queued.
        if (body == QLatin1String("PKVX,BOO,KVbootload"))
            sendSentence(QStringLiteral("PKVX,BOO,Initialized"), false);
        else if (body == QLatin1String("PKVX,SET,RESET"))
            schedule(0, [this] { restart(bootreason::kResetCommand); });
        else
            noteLast(QStringLiteral("ignored by the bootloader"));
        return;
    }
    handleBody(body);
}

// A --silent or --delay key names a keyword ("MCS"), a verb ("SET") or both
// ("SET,IMO").
static bool keyMatches(const QString &key, const QString &verb, const QString &keyword)
{
    // Example: the key "SET,IMO" matches only that command, "SET" matches every SET, and "MCS"
    // matches the keyword MCS under any verb.
    return key == keyword || key == verb || key == verb + QLatin1Char(',') + keyword;
}

bool SimDevice::isSilent(const QString &verb, const QString &keyword) const
{
    // The first matching entry wins.
    for (const QString &s : m_options.silent)
        if (keyMatches(s, verb, keyword))
            return true;
    return false;
}

int SimDevice::extraDelayMs(const QString &verb, const QString &keyword) const
{
    // The first matching entry gives the delay, and later matches are ignored.
    for (const auto &[key, ms] : m_options.delayed)
        if (keyMatches(key, verb, keyword))
            return ms;
    return 0;
}

void SimDevice::handleBody(const QString &body)
{
    // During the boot window only the bootloader request is acted on; any other sentence is logged
    // with a note.
    if (m_mode == Mode::Restarting) {
        if (body == QLatin1String("PKVX,BOO,KVbootload"))
            enterBootloader();
        else
            noteLast(QStringLiteral("restarting"));
        return;
    }

    const QStringList fields = body.split(QLatin1Char(','));
    const QString head = fields.constFirst();
    QString verb;
    QString keyword;
    // Any five-character head ending in "AIQ" is a standard query, whatever its first two
    // characters. It must carry exactly one field, SSD or VSD.
    if (head.size() == 5 && head.endsWith(QLatin1String("AIQ"))) {
        verb = QStringLiteral("GET");
        keyword = fields.value(1);
        if (fields.size() != 2 || !(keyword == QLatin1String("SSD") || keyword == QLatin1String("VSD"))) {
            noteLast(QStringLiteral("unknown query"));
            return;
        }
    } else if (head == QLatin1String("AISSD") || head == QLatin1String("AIVSD")) {
        verb = QStringLiteral("SET");
        // "AISSD" becomes keyword "SSD" under the verb SET.
        keyword = head.right(3);
    } else if (head == QLatin1String("PKVX") && fields.size() >= 3) {
        verb = fields.at(1);
        keyword = fields.at(2);
    } else {
        noteLast(QStringLiteral("unknown sentence"));
        return;
    }
    if (isSilent(verb, keyword)) {
        noteLast(QStringLiteral("silent"));
        return;
    }
    // The guard below sets m_answerDelayMs back to zero on every return path, so the extra delay
    // applies only to answers this sentence produces. answer reads the delay at once, so answers
    // it schedules keep their delay.
    m_answerDelayMs = extraDelayMs(verb, keyword);
    struct Reset
    {
        int &delay;
        ~Reset() { delay = 0; }
    } reset{m_answerDelayMs};

    // For the standard sentences, params are the fields after the head, and rest is the raw text
    // after the head's comma.
    if (head != QLatin1String("PKVX")) {
        if (verb == QLatin1String("GET"))
            handleQuery(keyword, {});
        else
            handleSet(keyword, fields.mid(1), body.mid(head.size() + 1));
        return;
    }
    // For SET, rest skips "PKVX,SET," (9 characters), the keyword and its comma:
    // "PKVX,SET,TPG,0,00000" skips 13 and leaves "0,00000". HIST and VEND have no keyword, so
    // their parameters start at field 2.
    if (verb == QLatin1String("GET"))
        handleQuery(keyword, withoutTrailingEmpty(fields.mid(3)));
    else if (verb == QLatin1String("SET"))
        handleSet(keyword, fields.mid(3), body.mid(QStringLiteral("PKVX,SET,").size() + keyword.size() + 1));
    else if (verb == QLatin1String("HIST"))
        handleHist(fields.mid(2));
    else if (verb == QLatin1String("VEND"))
        handleVend(fields.mid(2));
    else
        noteLast(QStringLiteral("unknown command"));
}

// ---------------------------------------------------------------- commands

void SimDevice::handleQuery(const QString &keyword, const QStringList &params)
{
    // The track query answers with several sentences, one per body.
    if (keyword == QLatin1String("TRACK") && params.isEmpty()) {
        for (const QString &body : m_track.responseBodies())
            answer(body);
        return;
    }
    if (keyword == QLatin1String("NSHID")) {
        // The slot must be one digit below kMothershipSlots. The answer shows it with two digits,
        // so slot 3 reads "03".
        const auto slot = params.size() == 1 ? digit(params.at(0), 0, kMothershipSlots - 1) : std::nullopt;
        if (!slot) {
            noteLast(QStringLiteral("malformed"));
            return;
        }
        answer(QStringLiteral("PKVX,RES,NSHID,%1,%2")
                   .arg(*slot, 2, 10, QLatin1Char('0'))
                   .arg(m_motherships.at(static_cast<size_t>(*slot))));
        return;
    }
    if (!params.isEmpty()) {
        noteLast(QStringLiteral("malformed"));
        return;
    }
    // After PKVX,HIST selects an entry, queries read that entry and its stored map sums. Otherwise
    // they read the live configuration and sums computed from the map as it is now.
    const bool fromHistory = m_selectedEntry >= 0;
    const SimConfig &config = fromHistory ? m_history.at(static_cast<size_t>(m_selectedEntry)) : m_live;
    // Entry 0 and the live configuration report the running firmware version; older entries report
    // the version they were committed with.
    const ResponseContext context{
        config,
        m_battery,
        fromHistory ? config.mapSums : MapMemory::sumsText(m_map.sums()),
        m_selectedEntry > 0 ? config.softwareVersion : m_firmwareVersion,
    };
    const auto body = queryAnswer(keyword, context, m_options);
    if (!body) {
        noteLast(QStringLiteral("unknown query"));
        return;
    }
    answer(*body);
}

void SimDevice::handleSet(const QString &keyword, const QStringList &params, const QString &rest)
{
    static const QString kAck = QStringLiteral("PKVX,RES,ACK");
    static const QString kMapAck = QStringLiteral("PKVX,RES,MAP,ACK");
    static const QRegularExpression mapWord(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    const auto malformed = [this] { noteLast(QStringLiteral("malformed")); };

    if (keyword == QLatin1String("MAP")) {
        // A page digit from 0 to kPages-1, then one to nine words of exactly six hex digits.
        const auto page = params.isEmpty() ? std::nullopt : digit(params.at(0), 0, MapMemory::kPages - 1);
        if (!page || params.size() < 2 || params.size() > 10)
            return malformed();
        QList<quint32> words;
        for (const QString &w : params.mid(1)) {
            if (!mapWord.match(w).hasMatch())
                return malformed();
            words.append(w.toUInt(nullptr, 16));
        }
        // The map acknowledgement is sent only after the words are stored. A full page is noted in
        // the log but not answered.
        if (!m_map.append(*page, words))
            return noteLast(QStringLiteral("map page full"));
        changed();
        answer(kMapAck);
    } else if (keyword == QLatin1String("TRACK")) {
        // "0" alone clears the log, and "1" followed by two words appends a pair; anything else is
        // malformed.
        if (params == QStringList{QStringLiteral("0")}) {
            m_track.clear();
        } else if (params.size() == 3 && params.at(0) == QLatin1String("1")) {
            const auto a = trackWord(params.at(1));
            const auto b = trackWord(params.at(2));
            if (!a || !b)
                return malformed();
            if (!m_track.appendPair(*a, *b))
                return noteLast(QStringLiteral("track log full"));
        } else {
            return malformed();
        }
        changed();
        answer(kAck);
    } else if (keyword == QLatin1String("NSHID")) {
        const auto slot = params.size() == 2 ? digit(params.at(0), 0, kMothershipSlots - 1) : std::nullopt;
        // The slot value must be exactly nine decimal digits.
        if (!slot || params.at(1).size() != 9 || !isDigits(params.at(1)))
            return malformed();
        // Stored without an answer: only a query shows what the slot holds.
        m_motherships[static_cast<size_t>(*slot)] = params.at(1);
        changed();
    } else if (keyword == QLatin1String("FACTORY")) {
        if (!params.isEmpty())
            return malformed();
        // The reset keeps the identity, map reference and track page from the live configuration.
        // Everything else returns to its default, stamped FACTORY with the simulated clock, and is
        // committed at once so that it survives a restart.
        SimConfig factory;
        factory.unitId = m_live.unitId;
        factory.mmsi = m_live.mmsi;
        factory.groupId = m_live.groupId;
        factory.mapReference = m_live.mapReference;
        factory.trackPage = m_live.trackPage;
        factory.adminId = QStringLiteral("FACTORY");
        factory.progDate = clock().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        m_live = factory;
        commitProgramming();
        // The device gives no answer to a factory reset.
    } else if (keyword == QLatin1String("RESET")) {
        if (!params.isEmpty())
            return malformed();
        restart(bootreason::kResetCommand);
    } else {
        // Any other keyword goes to the command table, which also checks the variant's features.
        // The note tells a known but rejected command apart from an unknown keyword.
        const auto ack = applyConfigCommand({keyword, params, rest}, m_live, m_options);
        if (!ack)
            return noteLast(isConfigCommand(keyword) ? QStringLiteral("malformed or refused")
                                                     : QStringLiteral("unknown command"));
        changed();
        answer(*ack == SimAck::Map ? kMapAck : kAck);
    }
}

void SimDevice::handleHist(const QStringList &params)
{
    if (!m_options.supports(SimFeature::History))
        return noteLast(QStringLiteral("not in this variant"));
    const auto entry = params.size() == 1 ? digit(params.at(0), 0, kHistoryEntries - 1) : std::nullopt;
    if (!entry)
        return noteLast(QStringLiteral("malformed"));
    // The selection lasts until a VEND command or a restart clears it.
    m_selectedEntry = *entry;
    answer(QStringLiteral("PKVX,RES,ACK"));
}

void SimDevice::handleVend(const QStringList &params)
{
    const QString letter = params.size() == 1 ? params.at(0) : QString();
    if (letter == QLatin1String("X")) {
        // X begins a map run and W commits the live settings to history. Both answer and clear the
        // history selection.
        m_map.beginRun();
    } else if (letter == QLatin1String("W")) {
        commitProgramming();
    } else if (letter == QLatin1String("L")) {
        // Leaving vendor mode is not answered.
        m_selectedEntry = -1;
        return;
    } else {
        return noteLast(QStringLiteral("malformed"));
    }
    m_selectedEntry = -1;
    answer(QStringLiteral("PKVX,RES,ACK"));
}

void SimDevice::commitProgramming()
{
    SimConfig entry = m_live;
    entry.mapSums = MapMemory::sumsText(m_map.sums());
    entry.softwareVersion = m_firmwareVersion;
    // Shifts every entry one place down and drops the oldest, then puts the new entry first. The
    // new entry is stamped with the current map sums and the firmware version.
    for (int i = kHistoryEntries - 1; i > 0; --i)
        m_history[static_cast<size_t>(i)] = m_history[static_cast<size_t>(i - 1)];
    m_history[0] = entry;
    changed();
}

void SimDevice::changed()
{
    if (m_stateChanged)
        m_stateChanged();
}

// ---------------------------------------------------------------- send

void SimDevice::answer(const QString &body)
{
    // The latency option and the per-command extra delay add up. When both are zero, the answer
    // goes out within this call.
    const int delayMs = m_options.latencyMs + m_answerDelayMs;
    if (delayMs > 0)
        schedule(qint64(delayMs) * 1000, [this, body] { sendSentence(body, true); });
    else
        sendSentence(body, true);
}

void SimDevice::sendSentence(const QString &body, bool faults)
{
    const QByteArray wire = cp1252::encode(body);
    QByteArray line = '$' + wire + '*' + nmea::checksumText(nmea::checksum(wire)).toLatin1() + "\r\n";
    // Only answer passes faults as true, so only answers can be dropped or corrupted. A dropped
    // sentence is logged with the note "dropped" but never reaches the transmitter.
    if (faults && m_faults.chance(m_options.dropProbability)) {
        logLine(SimLogEntry::Direction::Sent, QString::fromLatin1(line.chopped(2)), QStringLiteral("dropped"));
        return;
    }
    QString note;
    if (faults && !wire.isEmpty() && m_faults.chance(m_options.corruptProbability)) {
        // pos runs from 1 to wire.size(), so only body characters change, never the '$', the
        // checksum or the line end.
        const auto pos = static_cast<qsizetype>(1 + m_faults.below(static_cast<quint64>(wire.size())));
        char replacement = static_cast<char>('A' + m_faults.below(26));
        // A replacement equal to the old character becomes '#', so a corrupted line always differs
        // from the original.
        if (replacement == line.at(pos))
            replacement = '#';
        line[pos] = replacement;
        note = QStringLiteral("corrupted");
    }
    logLine(SimLogEntry::Direction::Sent, cp1252::decode(line.chopped(2)), note);
    m_tx.send(line, m_nowUs);
    flushOutput();
}

// ---------------------------------------------------------------- restart and bootloader

QString SimDevice::greetingBody(int bootReason) const
{
    return QStringLiteral("PKVX,BOO,DEV,")
         + m_production.greetingBody(bootReason, m_bootloaderVersion, m_firmwareVersion);
}

void SimDevice::restart(int bootReason)
{
    // All five timers are cancelled so that nothing scheduled before the restart fires into the
    // new boot.
    for (auto *timer : {&m_bootWindowTimer, &m_blockGapTimer, &m_bootIdleTimer, &m_imageEndTimer, &m_fixTimer}) {
        if (*timer)
            cancel(**timer);
        timer->reset();
    }
    // The bootloader is destroyed here. For that reason its callbacks queue restarts with zero
    // delay instead of calling restart directly.
    m_bootloader.reset();
    m_framer.reset();
    m_mode = Mode::Restarting;
    m_selectedEntry = -1;
    // Settings not written with VEND,W do not survive a restart.
    m_live = m_history[0];
    // Each restart bumps the generation, so a greeting scheduled by an earlier restart sees a
    // newer value and stays quiet. Entering the bootloader before resetDelayMs has passed also
    // suppresses the greeting.
    const quint64 generation = ++m_restartGeneration;
    schedule(qint64(m_options.resetDelayMs) * 1000, [this, generation, bootReason] {
        if (generation == m_restartGeneration && m_mode == Mode::Restarting)
            sendSentence(greetingBody(bootReason), false);
    });
    // Without a bootloader request within bootWindowMs, the device returns to normal mode.
    m_bootWindowTimer = schedule(qint64(m_options.bootWindowMs) * 1000, [this] {
        m_bootWindowTimer.reset();
        finishBoot();
    });
}

void SimDevice::finishBoot()
{
    m_mode = Mode::Normal;
    scheduleFixReport();
}

void SimDevice::enterBootloader()
{
    // Cancelling the boot window keeps finishBoot from switching to normal mode while the
    // bootloader runs.
    if (m_bootWindowTimer)
        cancel(*m_bootWindowTimer);
    m_bootWindowTimer.reset();
    m_mode = Mode::Bootloader;

    SimBootloader::Host host;
    host.notice = [this](const QString &body) { sendSentence(body, false); };
    host.sentence = [this](const QString &captured) { handleCaptured(captured, true); };
    host.logFrame = [this](const QString &what) { logLine(SimLogEntry::Direction::Received, what); };
    host.armBlockGap = [this] {
        if (m_blockGapTimer)
            cancel(*m_blockGapTimer);
        m_blockGapTimer = schedule(qint64(m_options.blockGapMs) * 1000, [this] {
            m_blockGapTimer.reset();
            if (m_bootloader)
                m_bootloader->blockGapElapsed();
        });
    };
    host.armImageEnd = [this] {
        if (m_imageEndTimer)
            cancel(*m_imageEndTimer);
        m_imageEndTimer = schedule(qint64(m_options.imageEndMs) * 1000, [this] {
            m_imageEndTimer.reset();
            if (m_bootloader)
                m_bootloader->imageEndElapsed();
        });
    };
    // The answer-corruption probability also decides whether a block must be repeated.
    host.blockFault = [this] { return m_faults.chance(m_options.corruptProbability); };
    host.updateComplete = [this] {
        // An explicit updateVersion wins; otherwise the trailing number of the running version is
        // bumped.
        m_firmwareVersion =
            m_options.updateVersion.isEmpty() ? nextVersion(m_firmwareVersion) : m_options.updateVersion;
        changed();
        schedule(0, [this] { restart(bootreason::kAfterUpdate); });
    };
    host.configReceived = [this](const QByteArray &bytes) {
        // A record that does not parse is answered with Error and a plain restart, and the old
        // production record stays.
        if (const auto record = ProductionRecord::fromBytes(bytes)) {
            m_production = *record;
            changed();
            sendSentence(QStringLiteral("PKVX,BOO,Restarting"), false);
            schedule(0, [this] { restart(bootreason::kAfterConfig); });
        } else {
            sendSentence(QStringLiteral("PKVX,BOO,Error"), false);
            schedule(0, [this] { restart(bootreason::kResetCommand); });
        }
    };
    host.abort = [this] { schedule(0, [this] { restart(bootreason::kResetCommand); }); };
    const auto fault = m_options.bootFault == SimOptions::BootFault::Restart ? SimBootloader::Fault::Restart
                     : m_options.bootFault == SimOptions::BootFault::Silent  ? SimBootloader::Fault::Silent
                                                                             : SimBootloader::Fault::None;
    m_bootloader =
        std::make_unique<SimBootloader>(std::move(host), m_options.imageSize, fault, m_options.bootFaultAfterBlocks);

    // Started at once, so a bootloader that never receives data restarts after bootIdleMs.
    m_bootIdleTimer = schedule(qint64(m_options.bootIdleMs) * 1000, [this] {
        m_bootIdleTimer.reset();
        restart(bootreason::kResetCommand);
    });
    sendSentence(QStringLiteral("PKVX,BOO,Initialized"), false);
}

// ---------------------------------------------------------------- fix reports

void SimDevice::scheduleFixReport()
{
    // Does nothing when fix reports are off or one is already pending, so repeated calls never
    // stack timers.
    if (m_options.gprmcSeconds <= 0 || m_fixTimer)
        return;
    m_fixTimer = schedule(qint64(m_options.gprmcSeconds) * 1'000'000, [this] {
        m_fixTimer.reset();
        // A report that falls due outside normal mode is dropped without rescheduling; finishBoot
        // starts the cycle again.
        if (m_mode != Mode::Normal)
            return;
        sendSentence(fixReportBody(), false);
        scheduleFixReport();
    });
}

QString SimDevice::fixReportBody() const
{
    // Moored in Cape Town harbour.
    const QDateTime t = clock();
    return QStringLiteral("GPRMC,%1.00,A,3354.300,S,01825.800,E,0.0,0.0,%2,,,A")
        .arg(t.toString(QStringLiteral("hhmmss")), t.toString(QStringLiteral("ddMMyy")));
}

// ---------------------------------------------------------------- state

void SimDevice::resetToFactoryState()
{
    // Identity options override the defaults, so several simulated devices can each carry their
    // own.
    m_live = SimConfig{};
    // The identity this device was given (a line of devices, each its own).
    if (m_options.unitId)
        m_live.unitId = *m_options.unitId;
    if (m_options.mmsi)
        m_live.mmsi = *m_options.mmsi;
    if (!m_options.softwareVersion.isEmpty())
        m_live.softwareVersion = m_options.softwareVersion;
    // Seeds the history with the live settings in entry 0 and two older entries that differ in a
    // few fields, so history queries show distinct values.
    m_history[0] = m_live;
    m_history[1] = m_live;
    m_history[1].progDate = QStringLiteral("15.06.2024 08:55:31");
    m_history[1].freq1 = QStringLiteral("2086");
    m_history[2] = m_live;
    m_history[2].adminId = QStringLiteral("QA-TEST");
    m_history[2].progDate = QStringLiteral("14.06.2024 16:40:10");
    m_history[2].shipName = QStringLiteral("QA TEST");
    m_history[2].proxRadius = 500;
    m_selectedEntry = -1;
    m_map.reset();
    // The demo track starts at 09:00 UTC, two days before the clock's start date.
    const QDateTime tripStart(m_clockStart.date().addDays(-2), QTime(9, 0), Qt::UTC);
    m_track = TrackLog::demo(pageCorners(m_live.mapReference), tripStart);
    m_motherships.fill(QStringLiteral("000000000"));
    m_battery = SimBattery{};
    m_production = ProductionRecord{};
    if (m_options.serialNumber)
        m_production.serialNumber = *m_options.serialNumber;
    // The running firmware starts as the configured software version.
    m_firmwareVersion = m_live.softwareVersion;
}

QJsonObject SimDevice::stateToJson() const
{
    QJsonArray history;
    for (const SimConfig &c : m_history)
        history.append(c.toJson());
    QJsonArray motherships;
    for (const QString &m : m_motherships)
        motherships.append(m);
    const QJsonObject battery{
        {QStringLiteral("remaining"), qint64(m_battery.remaining)},
        {QStringLiteral("capacity"), qint64(m_battery.capacity)},
        {QStringLiteral("cycles"), qint64(m_battery.cycles)},
        {QStringLiteral("reserved"), qint64(m_battery.reserved)},
        {QStringLiteral("centivolts"), m_battery.centivolts},
    };
    // Format 1 is the only value stateFromJson accepts.
    return {
        {QStringLiteral("format"), 1},
        {QStringLiteral("live"), m_live.toJson()},
        {QStringLiteral("history"), history},
        {QStringLiteral("map"), m_map.toJson()},
        {QStringLiteral("track"), m_track.toJson()},
        {QStringLiteral("motherships"), motherships},
        {QStringLiteral("battery"), battery},
        {QStringLiteral("production"), m_production.toJson()},
        {QStringLiteral("firmwareVersion"), m_firmwareVersion},
        {QStringLiteral("bootloaderVersion"), m_bootloaderVersion},
    };
}

bool SimDevice::stateFromJson(const QJsonObject &state)
{
    // Everything is parsed and checked into locals, and members are assigned only at the end. A
    // rejected object therefore leaves the device as it was.
    if (state.value(QStringLiteral("format")).toInt() != 1)
        return false;
    const auto live = SimConfig::fromJson(state.value(QStringLiteral("live")).toObject());
    const QJsonArray historyJson = state.value(QStringLiteral("history")).toArray();
    if (!live || historyJson.size() != kHistoryEntries)
        return false;
    std::array<SimConfig, kHistoryEntries> history;
    for (int i = 0; i < kHistoryEntries; ++i) {
        const auto c = SimConfig::fromJson(historyJson.at(i).toObject());
        if (!c)
            return false;
        history[static_cast<size_t>(i)] = *c;
    }
    MapMemory map;
    TrackLog track;
    if (!map.fromJson(state.value(QStringLiteral("map")).toArray())
        || !track.fromJson(state.value(QStringLiteral("track")).toArray()))
        return false;
    const QJsonArray mothershipsJson = state.value(QStringLiteral("motherships")).toArray();
    // The slot count must match exactly, and every slot must hold nine digits, the same rule as
    // the NSHID command.
    if (mothershipsJson.size() != kMothershipSlots)
        return false;
    std::array<QString, kMothershipSlots> motherships;
    for (int i = 0; i < kMothershipSlots; ++i) {
        const QString m = mothershipsJson.at(i).toString();
        if (m.size() != 9 || !isDigits(m))
            return false;
        motherships[static_cast<size_t>(i)] = m;
    }
    const QJsonObject b = state.value(QStringLiteral("battery")).toObject();
    SimBattery battery;
    // Battery values are not checked; a missing one reads as 0.
    battery.remaining = static_cast<quint32>(b.value(QStringLiteral("remaining")).toInteger());
    battery.capacity = static_cast<quint32>(b.value(QStringLiteral("capacity")).toInteger());
    battery.cycles = static_cast<quint32>(b.value(QStringLiteral("cycles")).toInteger());
    battery.reserved = static_cast<quint32>(b.value(QStringLiteral("reserved")).toInteger());
    battery.centivolts = b.value(QStringLiteral("centivolts")).toInt();
    const auto production = ProductionRecord::fromJson(state.value(QStringLiteral("production")).toObject());
    const QString firmware = state.value(QStringLiteral("firmwareVersion")).toString();
    const QString bootloader = state.value(QStringLiteral("bootloaderVersion")).toString();
    if (!production || firmware.isEmpty() || bootloader.isEmpty())
        return false;

    m_live = *live;
    m_history = history;
    m_map = map;
    m_track = track;
    m_motherships = motherships;
    m_battery = battery;
    m_production = *production;
    m_firmwareVersion = firmware;
    m_bootloaderVersion = bootloader;
    // A load clears any history selection, and the mode and timers are left as they are.
    m_selectedEntry = -1;
    return true;
}
