#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The region logo: the region's land and sea from a land mask, its coast
// traced in dark blue, and the region's name in a band below.
class LogoPainter
{
public:
    static constexpr QSize LogoSize{200, 120}; // the main window's logo area
    static constexpr int CaptionHeight = 24;
    static constexpr int Supersampling = 2;

    // Mask grid the logo needs for its map area (width x height values).
    static QSize maskSize();

    // mask: maskSize() values, rows from north to south, 1 land, 0 water.
    static QImage paint(const QByteArray &mask, const QString &caption);
};
