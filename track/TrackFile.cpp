/*
 * Writes and reads the track file that sits beside a map file. encode() builds one CR LF line per
 * point from timeText() and coordinateText(), and write() saves it through QSaveFile, which
 * replaces the file only on commit. parse() splits the UTF-8 text on LF and hands each line to
 * parseLine(). parseLine() cuts the TAB fields, reads the date parts from fixed places and the
 * coordinates with parseDecimal(), and the file stops at the first bad line, reported with its
 * number.
 */
#include "track/TrackFile.h"

#include "device/FieldParsers.h"
#include "device/NumberText.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <cmath>

namespace trackfile {

namespace {

QString twoDigits(int value)
{
    // Pads to at least two digits: 7 gives "07". Values of 100 or more keep all their digits.
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A plain decimal number: optional sign, digits with at most one ".",
// optional exponent; blanks around it are allowed. No group separators,
// no "inf" or "nan".
std::optional<double> parseDecimal(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    auto digits = [&] {
        const qsizetype from = i;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
            ++i;
        return i - from;
    };
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype mantissa = digits();
    if (i < t.size() && t[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    // The mantissa needs at least one digit on either side of the dot: "5." and ".5" pass, while
    // "." or a lone "+" fail.
    if (mantissa == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    bool ok = false;
    // The C locale reads "." as the decimal point whatever the user's locale. A value too large
    // for a double, such as 1e400, is rejected.
    const double value = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString notAFloatMessage(QStringView field)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(field);
}

} // namespace

QString mapBase(const QString &mapPath)
{
    // Cuts the last three characters whatever they are. A path shorter than three characters gives
    // an empty base.
    return mapPath.left(qMax<qsizetype>(0, mapPath.size() - 3));
}

QString fileName(const QString &mapPath)
{
    return mapBase(mapPath) + QStringLiteral("_Track.dat");
}

QString timeText(const TTrackData &point)
{
    return QStringLiteral("%1-%2-%3T%4:%5:00Z")
        .arg(QString::number(point.Year), twoDigits(point.Month), twoDigits(point.Day), twoDigits(point.Hour),
             twoDigits(point.Minute));
}

QString coordinateText(double degrees)
{
    constexpr int kSignificant = 7;
    constexpr int kDecimals = 6;
    if (!std::isfinite(degrees))
        return QStringLiteral("0.000000");

    // The decimal exponent after rounding to 7 significant digits decides
    // where to round: one single rounding, at the coarser of 7 significant
    // digits and 6 decimals.
    const QString scientific = QString::number(degrees, 'e', kSignificant - 1);
    const int exponent = scientific.mid(scientific.indexOf(u'e') + 1).toInt();
    QString text;
    // 103.5083 has exponent 2, so it gets min(6, 7 - 1 - 2) = 4 decimals, "103.5083". 9.9999999
    // rounds to "1.000000e+01", so the exponent is 1 and it gets 5 decimals, "10.00000". From
    // exponent 7 up (ten million), the rounded scientific value is printed with no decimals.
    if (exponent < kSignificant)
        text = QString::number(degrees, 'f', qMin(kDecimals, kSignificant - 1 - exponent));
    else
        text = QString::number(scientific.toDouble(), 'f', 0);

    qsizetype dot = text.indexOf(u'.');
    if (dot < 0) {
        dot = text.size();
        text += u'.';
    }
    // Pads with zeros to exactly six decimals: "10.00000" gains one zero, and a dot-less
    // "12345680" gets a dot and six zeros.
    text += QString(kDecimals - (text.size() - dot - 1), u'0');

    if (text.startsWith(u'-') && text.count(u'0') == text.size() - 2)
        text.remove(0, 1); // "-0.000000"
    return text;
}

TTrackData withFileTexts(TTrackData point)
{
    point.DateTimeStr = timeText(point);
    point.LonStr = coordinateText(point.Position.Lon);
    point.LatStr = coordinateText(point.Position.Lat);
    return point;
}

QByteArray encode(const QList<TTrackData> &points)
{
    QByteArray bytes;
    for (const TTrackData &p : points) {
        const QString line = timeText(p) + u'\t' + coordinateText(p.Position.Lon) + u'\t'
                           + coordinateText(p.Position.Lat) + u'\t' + (p.Tamper ? u'1' : u'0') + QStringLiteral("\r\n");
        bytes += line.toUtf8();
    }
    return bytes;
}

std::optional<QString> write(const QString &path, const QList<TTrackData> &points)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString());
    const QByteArray bytes = encode(points);
    // Without a commit, QSaveFile discards its temporary file, so an earlier file at the path
    // stays as it was.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString());
    return std::nullopt;
}

std::optional<TTrackData> parseLine(QStringView line, QString *what)
{
    // The line is cut at its first CR, so a CR LF file gives the same fields as an LF one.
    // Anything after a CR is ignored.
    const qsizetype cr = line.indexOf(u'\r');
    if (cr >= 0)
        line = line.left(cr);

    QStringView fields[4];
    qsizetype from = 0;
    for (int f = 0; f < 4; ++f) {
        // Only three TABs are looked for: a fourth TAB stays inside the tamper field, and missing
        // TABs leave the later fields empty.
        const qsizetype tab = f < 3 ? line.indexOf(u'\t', from) : -1;
        const qsizetype end = tab < 0 ? line.size() : tab;
        fields[f] = line.mid(from, end - from);
        from = tab < 0 ? line.size() : tab + 1;
    }

    auto fail = [&](const QString &message) -> std::optional<TTrackData> {
        if (what)
            *what = message;
        return std::nullopt;
    };

    TTrackData p;
    struct Place
    {
        qsizetype pos;
        qsizetype len;
        int TTrackData::*field;
    };
    static constexpr Place kPlaces[] = {
        {0, 4, &TTrackData::Year},  {5, 2, &TTrackData::Month},   {8, 2, &TTrackData::Day},
        {11, 2, &TTrackData::Hour}, {14, 2, &TTrackData::Minute}, {17, 2, &TTrackData::Second},
    };
    for (const Place &place : kPlaces) {
        // The fields are read by position, so "2019-03-07T14:05:00Z" gives 2019, 3, 7, 14, 5 and
        // 0. The separator characters between them are never checked.
        const QStringView text = fields[0].mid(place.pos, place.len);
        const std::optional<qint64> value = numtext::parseDigits(text);
        if (!value)
            return fail(notAnIntegerMessage(text));
        p.*place.field = static_cast<int>(*value);
    }

    const std::optional<double> lon = parseDecimal(fields[1]);
    if (!lon)
        return fail(notAFloatMessage(fields[1]));
    const std::optional<double> lat = parseDecimal(fields[2]);
    if (!lat)
        return fail(notAFloatMessage(fields[2]));
    p.Position.Lon = *lon;
    p.Position.Lat = *lat;

    p.DateTimeStr = fields[0].toString();
    p.LonStr = fields[1].toString();
    p.LatStr = fields[2].toString();
    // Anything but exactly "0", including an empty field, counts as tampered.
    p.Tamper = fields[3] != u"0";
    return p;
}

Content parse(const QByteArray &bytes, const QString &name)
{
    Content content;
    content.opened = true;
    const QString text = QString::fromUtf8(bytes);
    const QStringView all(text);
    qsizetype from = 0;
    int lineNumber = 0;
    // A final LF ends the loop without producing an extra line. An empty line in the middle is
    // passed to parseLine like any other line.
    while (from < all.size()) {
        const qsizetype lf = all.indexOf(u'\n', from);
        const qsizetype end = lf < 0 ? all.size() : lf;
        ++lineNumber;
        QString what;
        const std::optional<TTrackData> point = parseLine(all.mid(from, end - from), &what);
        if (!point) {
            content.error = QStringLiteral("%1, line %2: %3").arg(name, QString::number(lineNumber), what);
            return content;
        }
        content.points.append(*point);
        from = end + 1;
    }
    return content;
}

Content read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Content{};
    return parse(file.readAll(), QFileInfo(path).fileName());
}

} // namespace trackfile
