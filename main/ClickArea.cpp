/*
 * A widget without a background that emits clicked() on a left-button release inside itself while
 * enabled.
 */
#include "main/ClickArea.h"

#include <QMouseEvent>

ClickArea::ClickArea(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::ArrowCursor);
}

void ClickArea::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the area, as after dragging off it, emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled())
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}
