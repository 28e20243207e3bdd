/*
 * Reads a region map file's page corners: each of the first lines, longitude TAB latitude, becomes
 * one corner. parse checks each line for its form and its range on the earth, then checks each of
 * the three pages for extent. It stops at the first fault with an error naming the file and line,
 * and sets the pages only when every check passes. load reads just the head of the file and hands
 * it to parse.
 */
#include "track/RegionMapPages.h"

#include <QFile>
#include <QLocale>

#include <cmath>

namespace regionpages {

namespace {

// Longer lines than this are no corner lines.
constexpr qsizetype kMaxLineLength = 256;

// A plain decimal number with "." and an optional sign; blanks around it
// are allowed, nothing else (no group separators, no exponent, no "inf").
std::optional<double> parseDecimal(QByteArrayView text)
{
    const QByteArrayView t = text.trimmed();
    qsizetype i = 0;
    // One leading sign is accepted; the loop then allows digits and at most one dot, so ".5" and
    // "5." pass but "1e3" and "1,5" do not.
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    qsizetype digits = 0;
    bool dot = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            ++digits;
        else if (t[i] == '.' && !dot)
            dot = true;
        else
            return std::nullopt;
    }
    // A sign or a dot alone has no digits and is refused, as is an empty field.
    if (digits == 0)
        return std::nullopt;
    bool ok = false;
    // The C locale reads "." as the decimal separator whatever the system locale.
    const double value = QLocale::c().toDouble(QLatin1StringView(t), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString lineError(const QString &fileName, int line, const QString &what)
{
    return QStringLiteral("%1, line %2: %3").arg(fileName, QString::number(line), what);
}

QString shown(QByteArrayView line)
{
    // At most the first 40 bytes of the line are quoted, read as Latin-1.
    return QStringLiteral("\"%1\"").arg(QString::fromLatin1(line.first(qMin<qsizetype>(line.size(), 40))));
}

} // namespace

RegionMapPages parse(QByteArrayView bytes, const QString &fileName)
{
    RegionMapPages result;
    TMapReference corners{};
    qsizetype from = 0;
    for (int index = 0; index < CornerLines; ++index) {
        // Running out of bytes before all corner lines are read names the first missing line.
        if (from >= bytes.size()) {
            result.error = lineError(fileName, index + 1, QStringLiteral("page corner missing"));
            return result;
        }
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = bytes.sliced(from, end - from);
        // On a last line without a newline this moves past the end, and the check above catches
        // that on the next pass.
        from = end + 1;
        const qsizetype cr = line.indexOf('\r');
        // Everything from the first CR on is cut, so CR LF endings read like LF.
        if (cr >= 0)
            line = line.first(cr);

        const qsizetype tab = line.indexOf('\t');
        const std::optional<double> lon =
            tab < 0 || line.size() > kMaxLineLength ? std::nullopt : parseDecimal(line.first(tab));
        const std::optional<double> lat = lon ? parseDecimal(line.sliced(tab + 1)) : std::nullopt;
        if (!lon || !lat) {
            result.error = lineError(fileName, index + 1,
                                     shown(line) + QStringLiteral(" is not a page corner (longitude TAB latitude)"));
            return result;
        }
        if (*lat < -90.0 || *lat > 90.0 || *lon < -180.0 || *lon > 180.0) {
            result.error = lineError(fileName, index + 1, shown(line) + QStringLiteral(" does not lie on the earth"));
            return result;
        }
        // Stored latitude first, although the file gives longitude first.
        corners[static_cast<std::size_t>(index)] = TKoord{*lat, *lon};
    }
    for (int p = 0; p < 3; ++p) {
        const TPage page = mapref::page(corners, p);
        // The negated comparisons make equal edges fail as well: a page needs a positive height
        // and width.
        if (!(page.South < page.North) || !(page.West < page.East)) {
            result.error = lineError(fileName, 2 * p + 1,
                                     QStringLiteral("page %1 has no extent: its south-west corner must lie south "
                                                    "and west of its north-east corner on line %2")
                                         .arg(p)
                                         .arg(2 * p + 2));
            return result;
        }
    }
    result.pages = corners;
    return result;
}

RegionMapPages load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        RegionMapPages result;
        result.error = QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString());
        return result;
    }
    // Six corner lines need far less than this.
    const QByteArray head = file.read(CornerLines * 1024);
    // A head that cuts a corner line short leaves the resulting fault for parse to report.
    return parse(head, path);
}

} // namespace regionpages
