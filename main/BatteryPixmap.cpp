/*
 * Draws a 36 by 18 battery symbol: an outlined body with a terminal nub on the right, filled from
 * the left in proportion to the charge.
 */
#include "main/BatteryPixmap.h"

#include <QPainter>

QPixmap batteryPixmap(int percent)
{
    QPixmap pixmap(36, 18);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(1.5, 1.5, 30, 15);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(body, 2, 2);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.drawRect(QRectF(32, 6, 3, 6));

    // Below 25 is red and below 50 amber, else green, so 25 is amber and 50 is green.
    const QColor fill = percent < 25 ? QColor(0xD3, 0x2F, 0x2F)
                      : percent < 50 ? QColor(0xF5, 0x9E, 0x0B)
                                     : QColor(0x2E, 0x9E, 0x3A);
    // The fill area is 26 px wide after a 2 px inset and percent is clamped to 0..100, so 50 gives
    // 13 px and 0 or less draws no fill.
    const qreal width = (body.width() - 4) * qBound(0, percent, 100) / 100.0;
    if (width > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRect(QRectF(body.left() + 2, body.top() + 2, width, body.height() - 4));
    }
    return pixmap;
}
