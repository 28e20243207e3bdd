/*
 * Builds the track's KML document and saves it. document() writes, in this order: the header with
 * its icon styles; a Ship-Data folder with one placemark at the first point; a Ship-Positions
 * folder with a placemark per point; and a Ship-Path folder with a line for each pair of
 * neighbouring points. Coordinates and times are taken from the points' stored texts, not their
 * numbers. isValidPosition() and isValidTime() decide which points and time stamps appear. Lines
 * collects the text with CR LF ends and hands it over as UTF-8.
 */
#include "track/TrackKml.h"

#include "track/KmlText.h"
#include "track/TrackFile.h"

#include <QDate>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

namespace trackkml {

namespace {

using kmltext::escaped;
using kmltext::inCdata;

struct IconStyle
{
    const char *id;
    const char *colour;
    const char *scale;
    const char *icon;
};

// These ids are the ones the placemarks refer to through styleUrl. Position placemarks use the
// green or red style, and the ship-data placemark uses the orange ship style.
constexpr IconStyle kIconStyles[] = {
    {"ship-icon-green", "ff00ff00", "0.5", kSailingIcon},  {"ship-icon-red", "ff0000ff", "0.5", kSailingIcon},
    {"ship-icon-orange", "ff00aaff", "0.75", kTargetIcon}, {"sart-icon-orange", "ff00aaff", "0.75", kTargetIcon},
    {"ship-icon-yellow", "ff00ffff", "0.5", kSailingIcon},
};

QString latin(const char *s)
{
    return QString::fromLatin1(s);
}

class Lines
{
public:
    // Every line gets CR LF, the same line end the track file uses.
    Lines &operator<<(const QString &line)
    {
        m_text += line;
        m_text += QLatin1String("\r\n");
        return *this;
    }
    Lines &operator<<(const char *line) { return *this << latin(line); }
    QByteArray bytes() const { return m_text.toUtf8(); }

private:
    QString m_text;
};

void header(Lines &out)
{
    out << R"(<?xml version="1.0" encoding="UTF-8"?>)";
    out << QStringLiteral("<kml xmlns=\"%1\">").arg(latin(kNamespace));
    out << "  <Document>";
    out << "    <name> Korvex </name>";
    out << "    <open>1</open>";
    for (const IconStyle &s : kIconStyles) {
        out << QStringLiteral("    <Style id=\"%1\">").arg(latin(s.id));
        out << "      <IconStyle>";
        out << QStringLiteral("        <color>%1</color>").arg(latin(s.colour));
        out << QStringLiteral("        <scale>%1</scale>").arg(latin(s.scale));
        out << "        <Icon>";
        out << QStringLiteral("          <href>%1</href>").arg(latin(s.icon));
        out << "        </Icon>";
        out << "      </IconStyle>";
        out << "    </Style>";
    }
}

void shipData(Lines &out, const KmlShip &ship, const QList<TTrackData> &plot)
{
    out << "    <Folder>";
    out << "      <name> Ship-Data </name>";
    out << "      <visible>1</visible>";
    // With no points, the Ship-Data folder is written empty. Otherwise its one placemark is placed
    // at the first point of the plot.
    if (!plot.isEmpty()) {
        const TTrackData &first = plot.first();
        out << "      <Placemark>";
        out << QStringLiteral("        <name> %1 </name>").arg(escaped(displayName(ship)));
        out << "        <description> ";
        out << "          <![CDATA[";
        // Ship fields go into the CDATA block through inCdata, while text in ordinary elements
        // goes through escaped, because the two XML contexts need different treatment.
        out << QStringLiteral("          <p>MMSI: %1 <br>").arg(inCdata(ship.mmsi));
        out << QStringLiteral("          Ship Type: %1 <br>").arg(inCdata(ship.shipType));
        out << QStringLiteral("          Area: %1 </p>]]>").arg(inCdata(ship.area));
        out << "        </description> ";
        out << "        <styleUrl>#ship-icon-orange</styleUrl>";
        out << "        <Point>";
        out << QStringLiteral("          <coordinates> %1, %2,0</coordinates>")
                   .arg(escaped(first.LonStr), escaped(first.LatStr));
        out << "        </Point>";
        out << "      </Placemark>";
    }
    out << "    </Folder>";
}

void positions(Lines &out, const KmlShip &ship, const QList<TTrackData> &plot)
{
    out << "    <Folder>";
    out << "      <name> Ship-Positions </name>";
    out << "      <visible>1</visible>";
    // A ship whose MMSI is "0" or "n.a." gets an empty positions folder, and so does an empty
    // plot.
    if (ship.mmsi != u"0" && ship.mmsi != u"n.a." && !plot.isEmpty()) {
        out << "      <Folder>";
        out << QStringLiteral("        <name> %1 </name>").arg(escaped(displayName(ship)));
        out << "        <visible>1</visible>";
        out << "        <Folder>";
        out << "          <name>Position plot with time stamps</name>";
        out << "          <open>1</open>";
        out << "          <Style>";
        out << "            <ListStyle>";
        out << "              <listItemType>checkHideChildren</listItemType>";
        out << "            </ListStyle>";
        out << "          </Style>";
        for (qsizetype k = 0; k < plot.size(); ++k) {
            const TTrackData &p = plot.at(k);
            // Skipped points still count: the message count is k + 1, the index in the whole plot,
            // so the numbers shown can have gaps.
            if (!isValidPosition(p))
                continue;
            out << "          <Placemark>";
            out << "            <description> ";
            out << "              <![CDATA[";
            out << QStringLiteral("                <h1>%1 </h1>").arg(inCdata(ship.shipName));
            if (p.Tamper)
                out << "                <p><b><font color=#ff0000>Alerting!</font></b></p>";
            else
                out << "                <p>Normal Operation</p>";
            out << QStringLiteral("                <p>MMSI: %1 <br>").arg(inCdata(ship.mmsi));
            out << QStringLiteral("                <p>Msg. Count: %1 <br>").arg(k + 1);
            out << QStringLiteral("                <p>TimeStamp: %1 <br>").arg(inCdata(p.DateTimeStr));
            out << "                                   </p>]]>";
            out << "            </description> ";
            // The TimeStamp element is left out when the stored text is not a valid time, while
            // the description above still shows the text as stored.
            if (isValidTime(p.DateTimeStr)) {
                out << "            <TimeStamp>";
                out << QStringLiteral("              <when>%1</when>").arg(escaped(p.DateTimeStr));
                out << "            </TimeStamp>";
            }
            out << (p.Tamper ? "            <styleUrl>#ship-icon-red</styleUrl>"
                             : "            <styleUrl>#ship-icon-green</styleUrl>");
            out << "            <Point>";
            out << QStringLiteral("              <coordinates> %1, %2,0</coordinates>")
                       .arg(escaped(p.LonStr), escaped(p.LatStr));
            out << "            </Point>";
            out << "          </Placemark>";
        }
        out << "        </Folder>";
        out << "      </Folder>";
    }
    out << "    </Folder>";
}

void path(Lines &out, const QList<TTrackData> &plot)
{
    out << "    <Folder>";
    out << "      <name> Ship-Path </name>";
    out << "      <visible>1</visible>";
    out << R"(      <Style id="yellowLineGreenPoly">)";
    out << "         <LineStyle>";
    out << "            <color>7f00ffff</color>";
    out << "            <width>4</width>";
    out << "         </LineStyle>";
    out << "         <PolyStyle>";
    out << "            <color>7f00ff00</color>";
    out << "         </PolyStyle>";
    out << "      </Style>";
    // Three points give two segments, 0 to 1 and 1 to 2. If point 1 has no position, both segments
    // are dropped.
    for (qsizetype i = 0; i + 1 < plot.size(); ++i) {
        const TTrackData &a = plot.at(i);
        const TTrackData &b = plot.at(i + 1);
        // A point without a position would draw a line to 0 degrees, 0 degrees.
        if (!isValidPosition(a) || !isValidPosition(b))
            continue;
        out << "      <Placemark>";
        out << "         <name>Path</name>";
        out << "         <description>GPS-Track</description>";
        out << "         <styleUrl>#yellowLineGreenPoly</styleUrl>";
        // Each segment is stamped with the time of its end point.
        if (isValidTime(b.DateTimeStr)) {
            out << "            <TimeStamp>";
            out << QStringLiteral("              <when>%1</when>").arg(escaped(b.DateTimeStr));
            out << "            </TimeStamp>";
        }
        out << "         <LineString>";
        out << "            <coordinates>";
        out << QStringLiteral("               %1,%2,0 %3,%4,0 ")
                   .arg(escaped(a.LonStr), escaped(a.LatStr), escaped(b.LonStr), escaped(b.LatStr));
        out << "            </coordinates>";
        out << "         </LineString>";
        out << "      </Placemark>";
    }
    out << "    </Folder>";
}

} // namespace

QString fileName(const QString &mapPath)
{
    return trackfile::mapBase(mapPath) + QStringLiteral("_Track.kml");
}

QString displayName(const KmlShip &ship)
{
    if (!ship.shipName.isEmpty())
        return ship.shipName;
    // A ship with a name shows the name. An unnamed ship whose MMSI starts with 970 gets "SART "
    // in front of the MMSI; any other MMSI is shown bare.
    if (!ship.mmsi.startsWith(QLatin1String("970")))
        return ship.mmsi;
    return QStringLiteral("SART ") + ship.mmsi;
}

bool isValidPosition(const TTrackData &point)
{
    auto valid = [](const QString &s) {
        // "0.000000" is what coordinateText writes for zero, so a point at exactly 0 on either
        // axis counts as having no position, just like empty and "n.a." texts.
        return !s.isEmpty() && s != QLatin1String("n.a.") && s != QLatin1String("0.000000");
    };
    return valid(point.LatStr) && valid(point.LonStr);
}

bool isValidTime(QStringView text)
{
    // year, then optionally month, day, and time of day with optional
    // fractions of a second; then optionally the zone
    static const QRegularExpression form(QStringLiteral("^(\\d{4})(?:-(\\d{2})(?:-(\\d{2})(?:T(\\d{2}):(\\d{2}):(\\d{2}"
                                                        ")(?:\\.\\d+)?)?)?)?(?:Z|[+-](\\d{2}):(\\d{2}))?\\z"));
    const QRegularExpressionMatch m = form.match(text.toString());
    if (!m.hasMatch())
        return false;
    auto number = [&](int group, int absent) {
        // Missing groups take defaults: month and day become 1, so "2019" is checked as 1 January,
        // and hour, minute, second and zone become 0.
        return m.capturedView(group).isEmpty() ? absent : m.capturedView(group).toInt();
    };
    const int year = number(1, 1);
    const int month = number(2, 1);
    const int day = number(3, 1);
    // QDate::isValid rejects impossible dates such as 2019-02-30. Year 0 is rejected separately.
    if (year < 1 || !QDate::isValid(year, month, day))
        return false;
    if (number(4, 0) > 23 || number(5, 0) > 59 || number(6, 0) > 59)
        return false;
    // Zone offsets are checked only against these limits, so anything up to "+14:59" or "-14:59"
    // passes.
    return number(7, 0) <= 14 && number(8, 0) <= 59;
}

QByteArray document(const KmlShip &ship, const QList<TTrackData> &plot)
{
    Lines out;
    header(out);
    shipData(out, ship, plot);
    positions(out, ship, plot);
    path(out, plot);
    out << "  </Document>";
    out << "</kml>";
    return out.bytes();
}

std::optional<QString> write(const QString &path, const KmlShip &ship, const QList<TTrackData> &plot)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return latin(kCannotCreate);
    const QByteArray bytes = document(ship, plot);
    // Without a commit, QSaveFile discards its temporary file, so an existing KML file survives a
    // failed write.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace trackkml
