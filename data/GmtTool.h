#pragma once

#include "data/GeoBox.h"
#include "data/ShorelineResolution.h"
#include "domain/TKoord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

// Runs the Generic Mapping Tools on the GSHHG shoreline database. Every call
// starts the "gmt" program directly with a fixed argument list (no shell);
// only numbers that the generator formats itself go into the arguments.
class GmtTool
{
public:
    struct Result
    {
        bool ok = false;
        QByteArray output;
        QString error;
    };

    // program: path of the gmt executable; empty searches PATH.
    explicit GmtTool(ShorelineResolution resolution, QString program = {});

    bool available() const { return !m_program.isEmpty(); }
    QString program() const { return m_program; }

    // Ocean shorelines (GSHHG level 1) inside the box, clipped to it, as
    // GMT's multi-segment text.
    Result shorelines(const GeoBox &box) const;

    // For each point: true when it lies in the ocean (lakes and ponds count
    // as land, as they have no outline in the coast-line file).
    std::optional<std::vector<bool>> inOcean(std::span<const TKoord> points, QString *error = nullptr) const;

    // Land mask of the box on a width x height pixel grid, rows from north to
    // south: 0 for the ocean, 1 for land (lakes count as land).
    std::optional<QByteArray> landMask(const GeoBox &box, int width, int height, QString *error = nullptr) const;

    // The -R argument of a box.
    static QString regionArgument(const GeoBox &box);

private:
    Result run(const QStringList &arguments, const QByteArray &input, const QString &workingDirectory) const;
    QString resolutionFlag() const;

    ShorelineResolution m_resolution;
    QString m_program;
};
