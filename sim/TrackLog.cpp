/*
 * Holds a track log as a list of 24-bit words in time/position pairs. It renders them as TRACK
 * answer bodies or as hex strings for the state file. timeWord and positionWord pack one fix into
 * its two words, and appendPair stores a pair under the kMaxWords cap. demo builds a sample trip
 * along fixed coastal waypoints at half-hour steps. fromJson replaces the words only when every
 * entry parses, so a bad array leaves the log unchanged.
 */
#include "sim/TrackLog.h"

#include <QJsonValue>

#include <cmath>

namespace {

QString hex6(quint32 w)
{
    // Masked to 24 bits and zero-padded to six upper-case hex digits, so 0x800ABC gives "800ABC".
    return QStringLiteral("%1").arg(w & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

struct Waypoint
{
    double lat;
    double lon;
};

// Off the coast, west to east: Cape Town harbour, Clifton, Hout Bay,
// Kommetjie, Cape Point, Cape Hangklip, Hermanus, Quoin Point, Cape Agulhas,
// Cape Infanta, Stilbaai, Mossel Bay.
constexpr Waypoint kCoastTrip[] = {
    {-33.905, 18.430}, {-33.950, 18.330}, {-34.050, 18.300}, {-34.200, 18.300}, {-34.420, 18.500}, {-34.450, 18.850},
    {-34.480, 19.250}, {-34.850, 19.650}, {-34.900, 20.000}, {-34.550, 20.900}, {-34.450, 21.600}, {-34.180, 22.150},
};

// Flat approximation at 111.2 km per degree, with the east-west part scaled by the cosine of the
// mean latitude.
double distanceKm(const Waypoint &a, const Waypoint &b)
{
    constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
    const double dLat = (b.lat - a.lat) * 111.2;
    const double dLon = (b.lon - a.lon) * 111.2 * std::cos((a.lat + b.lat) / 2 * kDegToRad);
    return std::sqrt(dLat * dLat + dLon * dLon);
}

} // namespace

quint32 TrackLog::timeWord(int page, bool tamper, int month, int day, int hour, int minute)
{
    // Bits from high to low: page 21-22, tamper 20, month 16-19, day 11-15, hour 6-10, minute 0-5.
    // Each value is masked to its field. Example: page 1, no tamper, 3 March, 14:30 gives
    // 0x200000|0x30000|0x1800|0x380|0x1E = 0x231B9E.
    return (static_cast<quint32>(page & 0x3) << 21) | (tamper ? (1u << 20) : 0u)
         | (static_cast<quint32>(month & 0xF) << 16) | (static_cast<quint32>(day & 0x1F) << 11)
         | (static_cast<quint32>(hour & 0x1F) << 6) | static_cast<quint32>(minute & 0x3F);
}

quint32 TrackLog::positionWord(double lat, double lon, const Corner &corner)
{
    // Offsets from the page's south-west corner, in rounded steps of 1/120 degree. North takes 11
    // bits at 12-22, east takes 12 bits at 0-11, and bit 23 is set. Example: 0.5° north and 1°
    // east gives 60 and 120, so 0x800000|(60<<12)|120 = 0x83C078.
    const auto north = static_cast<qint64>(std::nearbyint((lat - corner.south) * 120.0));
    const auto east = static_cast<qint64>(std::nearbyint((lon - corner.west) * 120.0));
    return 0x800000u | ((static_cast<quint32>(north) & 0x7FFu) << 12) | (static_cast<quint32>(east) & 0xFFFu);
}

bool TrackLog::appendPair(quint32 first, quint32 second)
{
    // A pair that would pass kMaxWords is refused whole, so a pair is never split.
    if (m_words.size() + 2 > kMaxWords)
        return false;
    m_words.append(first & 0xFFFFFFu);
    m_words.append(second & 0xFFFFFFu);
    return true;
}

QStringList TrackLog::responseBodies() const
{
    QStringList bodies;
    if (m_words.isEmpty()) {
        bodies.append(QStringLiteral("PKVX,RES,TRACK,0"));
        return bodies;
    }
    // Words go out kWordsPerSentence to a sentence. The field after TRACK is 1 while more
    // sentences follow and 0 on the last. An empty log still answers with one "TRACK,0".
    for (qsizetype i = 0; i < m_words.size(); i += kWordsPerSentence) {
        const qsizetype end = qMin(i + kWordsPerSentence, m_words.size());
        QString body = QStringLiteral("PKVX,RES,TRACK,");
        body += end == m_words.size() ? QLatin1Char('0') : QLatin1Char('1');
        for (qsizetype k = i; k < end; ++k)
            body += QLatin1Char(',') + hex6(m_words.at(k));
        bodies.append(body);
    }
    return bodies;
}

TrackLog TrackLog::demo(const QList<Corner> &pageCorners, const QDateTime &start)
{
    constexpr double kKmPerHalfHour = 9.0; // about ten knots
    TrackLog log;
    QDateTime t = start.toUTC();
    auto addPoint = [&](const Waypoint &p) {
        // The page is the last one whose west edge lies west of the point.
        int page = 0;
        for (int i = 0; i < pageCorners.size(); ++i) {
            if (p.lon >= pageCorners.at(i).west)
                page = i;
        }
        const QDate d = t.date();
        const QTime tm = t.time();
        log.appendPair(timeWord(page, false, d.month(), d.day(), tm.hour(), tm.minute()),
                       positionWord(p.lat, p.lon, pageCorners.value(page)));
        // Each point is stamped 30 minutes after the one before, starting from `start` in UTC.
        t = t.addSecs(30 * 60);
    };
    constexpr auto count = std::size(kCoastTrip);
    for (size_t i = 0; i + 1 < count; ++i) {
        const Waypoint &a = kCoastTrip[i];
        const Waypoint &b = kCoastTrip[i + 1];
        // Each leg is cut into enough half-hour steps that none exceeds 9 km, with at least one
        // step. Example: a 20 km leg gives ceil(20/9) = 3 points, at fractions 0, 1/3 and 2/3. A
        // leg's end is the next leg's start, so only the last waypoint is added after the loop.
        const int steps = qMax(1, static_cast<int>(std::ceil(distanceKm(a, b) / kKmPerHalfHour)));
        for (int s = 0; s < steps; ++s) {
            const double f = static_cast<double>(s) / steps;
            addPoint({a.lat + (b.lat - a.lat) * f, a.lon + (b.lon - a.lon) * f});
        }
    }
    addPoint(kCoastTrip[count - 1]);
    return log;
}

QJsonArray TrackLog::toJson() const
{
    QJsonArray out;
    for (quint32 w : m_words)
        out.append(hex6(w));
    return out;
}

bool TrackLog::fromJson(const QJsonArray &words)
{
    if (words.size() > kMaxWords)
        return false;
    QList<quint32> loaded;
    for (const QJsonValue &v : words) {
        bool ok = false;
        // Each entry must be a hex string of at most 24 bits. A non-string gives empty text and
        // fails to parse, which rejects the whole array.
        const uint w = v.toString().toUInt(&ok, 16);
        if (!ok || w > 0xFFFFFFu)
            return false;
        loaded.append(w);
    }
    m_words = loaded;
    return true;
}
