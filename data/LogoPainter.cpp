/*
 * Paints a region logo. A supersampled land mask is coloured as sea, land and coast, then scaled
 * down into the area above a caption band, and the picture is framed. paint reads the mask as rows
 * that are maskSize().width() values long.
 */
#include "data/LogoPainter.h"

#include "data/PictureStyle.h"

#include <QPainter>

QSize LogoPainter::maskSize()
{
    return QSize(LogoSize.width(), LogoSize.height() - CaptionHeight) * Supersampling;
}

QImage LogoPainter::paint(const QByteArray &mask, const QString &caption)
{
    const QSize grid = maskSize();
    QImage map(grid, QImage::Format_RGB32);
    const auto land = [&](int x, int y) {
        // Coordinates are clamped, so at the picture's edge a pixel is compared with itself and is
        // not drawn as shore. Indices beyond a short mask count as sea.
        x = std::clamp(x, 0, grid.width() - 1);
        y = std::clamp(y, 0, grid.height() - 1);
        const qsizetype i = qsizetype(y) * grid.width() + x;
        return i < mask.size() && mask[i] != 0;
    };
    for (int y = 0; y < grid.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(map.scanLine(y));
        for (int x = 0; x < grid.width(); ++x) {
            const bool here = land(x, y);
            // A land pixel with a sea pixel among its four neighbours becomes coast.
            const bool shore = here && (!land(x - 1, y) || !land(x + 1, y) || !land(x, y - 1) || !land(x, y + 1));
            row[x] = shore ? style::Coast.rgb() : here ? style::Land.rgb() : style::Sea.rgb();
        }
    }

    QImage logo(LogoSize, QImage::Format_RGB32);
    logo.fill(style::Paper);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Scaling down by Supersampling smooths the coast and fills exactly the area above the band.
    painter.drawImage(QPoint(0, 0), map.scaled(grid / Supersampling, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    const QRect band(0, LogoSize.height() - CaptionHeight, LogoSize.width(), CaptionHeight);
    painter.fillRect(band, style::Band);
    painter.setPen(Qt::white);
    QFont font = style::font(14, true);
    painter.setFont(font);
    // Long names are narrowed until they fit the band.
    while (QFontMetrics(font).horizontalAdvance(caption) > band.width() - 12 && font.pixelSize() > 8) {
        font.setPixelSize(font.pixelSize() - 1);
        painter.setFont(font);
    }
    painter.drawText(band, Qt::AlignCenter, caption);
    painter.setPen(QPen(style::Band, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(logo.rect().adjusted(0, 0, -1, -1));
    painter.end();
    return logo;
}
