/*
 * Keeps a widget's accessible name in step with what it shows, and raises a NameChanged event for
 * assistive technology.
 */
#include "ui/StatusText.h"

#include <QAccessible>
#include <QLabel>

void announceName(QWidget *widget, const QString &name)
{
    widget->setAccessibleName(name);
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void setStatusText(QLabel *label, const QString &text)
{
    label->setText(text);
    announceName(label, text);
}
