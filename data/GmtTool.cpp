/*
 * Sends every GMT command through run. run starts the gmt program with a fixed argument list,
 * feeds optional standard input and waits with a timeout. It turns a failed start, a timeout or a
 * nonzero exit into error text. The public calls build their arguments from regionArgument and
 * resolutionFlag, give each process a temporary working folder, and parse what GMT prints.
 */
#include "data/GmtTool.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

constexpr int TimeoutMs = 120000;

QString number(double v)
{
    // Shortest exact text, always with "." whatever the locale.
    return QString::number(v, 'g', 12);
}

// Options common to every call: no history file in the working folder.
const QStringList &commonOptions()
{
    static const QStringList options{QStringLiteral("--GMT_HISTORY=false")};
    return options;
}

} // namespace

GmtTool::GmtTool(ShorelineResolution resolution, QString program)
    : m_resolution(resolution),
      m_program(program.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("gmt")) : std::move(program))
{}

QString GmtTool::regionArgument(const GeoBox &box)
{
    return QStringLiteral("-R%1/%2/%3/%4")
        .arg(number(box.West), number(box.East), number(box.South), number(box.North));
}

QString GmtTool::resolutionFlag() const
{
    return QStringLiteral("-D") + QLatin1Char(shorelineResolutionName(m_resolution).gmtLetter);
}

GmtTool::Result GmtTool::run(const QStringList &arguments, const QByteArray &input,
                             const QString &workingDirectory) const
{
    Result result;
    if (m_program.isEmpty()) {
        result.error = QStringLiteral("the program \"gmt\" was not found (Debian packages gmt, gmt-gshhg-high)");
        return result;
    }
    QProcess process;
    process.setProgram(m_program);
    // The common options follow the call's own arguments, so the GMT module name stays first and
    // arguments.value(0) names it in errors.
    process.setArguments(arguments + commonOptions());
    process.setWorkingDirectory(workingDirectory);
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(TimeoutMs)) {
        result.error = QStringLiteral("gmt did not start: %1").arg(process.errorString());
        return result;
    }
    if (!input.isEmpty())
        process.write(input);
    // Closing the write channel gives gmt end of input, even when nothing was written. Without it,
    // a module that reads standard input would wait until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(TimeoutMs)) {
        // A process that timed out is killed and waited for before returning, so no child is left
        // running.
        process.kill();
        process.waitForFinished();
        result.error = QStringLiteral("gmt %1 did not finish").arg(arguments.value(0));
        return result;
    }
    // Standard output is read before the exit status is checked, so a failed Result may still
    // carry output.
    result.output = process.readAllStandardOutput();
    const QByteArray diagnostics = process.readAllStandardError().trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        result.error = QStringLiteral("gmt %1 failed (exit code %2): %3")
                           .arg(arguments.value(0))
                           .arg(process.exitCode())
                           .arg(QString::fromLocal8Bit(diagnostics));
        if (m_resolution == ShorelineResolution::Full)
            result.error += QStringLiteral(" (the full resolution needs the package gmt-gshhg-full)");
        return result;
    }
    result.ok = true;
    return result;
}

GmtTool::Result GmtTool::shorelines(const GeoBox &box) const
{
    // The temporary folder is the working directory, so any files GMT writes there are removed
    // when scratch goes out of scope.
    QTemporaryDir scratch;
    // -W1/... selects level 1 only: the boundary between land and ocean.
    return run({QStringLiteral("coast"), regionArgument(box), resolutionFlag(), QStringLiteral("-W1/0.25p"),
                QStringLiteral("-M")},
               {}, scratch.path());
}

std::optional<std::vector<bool>> GmtTool::inOcean(std::span<const TKoord> points, QString *error) const
{
    if (points.empty())
        return std::vector<bool>{};
    GeoBox box{points[0].Lon, points[0].Lon, points[0].Lat, points[0].Lat};
    QByteArray input;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TKoord &p = points[i];
        box = box.united(GeoBox{p.Lon, p.Lon, p.Lat, p.Lat});
        // Each line carries the point's index as a third column, so the rows GMT keeps can be
        // mapped back to their points.
        input += number(p.Lon).toLatin1() + '\t' + number(p.Lat).toLatin1() + '\t' + QByteArray::number(qulonglong(i))
               + '\n';
    }
    QTemporaryDir scratch;
    // Keep ocean points; skip land, lakes, islands in lakes and ponds.
    const Result r = run(
        {QStringLiteral("select"), regionArgument(box.grownBy(0.5)), resolutionFlag(), QStringLiteral("-Nk/s/s/s/s")},
        input, scratch.path());
    if (!r.ok) {
        if (error)
            *error = r.error;
        return std::nullopt;
    }
    std::vector<bool> ocean(points.size(), false);
    for (const QByteArray &line : r.output.split('\n')) {
        // simplified turns tabs and runs of spaces into single spaces, so the index is field 2. A
        // kept line "103.8 1.2 7" marks point 7, and points that GMT drops stay false.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3 || line.startsWith('>') || line.startsWith('#'))
            continue;
        bool ok = false;
        const qulonglong index = fields[2].toULongLong(&ok);
        if (ok && index < ocean.size())
            ocean[index] = true;
    }
    return ocean;
}

std::optional<QByteArray> GmtTool::landMask(const GeoBox &box, int width, int height, QString *error) const
{
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        if (error)
            *error = QStringLiteral("no temporary folder for the land mask");
        return std::nullopt;
    }
    const QString grid = scratch.filePath(QStringLiteral("mask.nc"));
    // Ocean 0; land, lakes and what lies in them 1, as in the coast-line
    // files (tiny lakes would only speckle a small picture).
    Result r =
        run({QStringLiteral("grdlandmask"), regionArgument(box), QStringLiteral("-I%1+n/%2+n").arg(width).arg(height),
             QStringLiteral("-r"), resolutionFlag(), QStringLiteral("-N0/1/1/1/1"), QStringLiteral("-G") + grid},
            {}, scratch.path());
    // grd2xyz runs only after the grid was written, and prints one value per line.
    if (r.ok)
        r = run({QStringLiteral("grd2xyz"), grid, QStringLiteral("-ZTLa")}, {}, scratch.path());
    if (!r.ok) {
        if (error)
            *error = r.error;
        return std::nullopt;
    }
    QByteArray mask;
    mask.reserve(qsizetype(width) * height);
    for (const QByteArray &value : r.output.split('\n')) {
        const QByteArray v = value.trimmed();
        if (!v.isEmpty())
            mask.append(v == "0" ? char(0) : char(1));
    }
    // A value count other than width × height returns no mask rather than a misaligned one.
    if (mask.size() != qsizetype(width) * height) {
        if (error)
            *error = QStringLiteral("land mask has %1 values instead of %2").arg(mask.size()).arg(width * height);
        return std::nullopt;
    }
    return mask;
}
