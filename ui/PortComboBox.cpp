#include "ui/PortComboBox.h"

#include <QAbstractItemView>
#include <QFocusEvent>

PortComboBox::PortComboBox(QWidget *parent) : QComboBox(parent)
{
    setPlaceholderText(QStringLiteral("Select COM-Port"));
}

void PortComboBox::focusInEvent(QFocusEvent *event)
{
    if (!m_scannedForThisFocus) {
        m_scannedForThisFocus = true;
        emit entered();
    }
    QComboBox::focusInEvent(event);
}

void PortComboBox::focusOutEvent(QFocusEvent *event)
{
    // Opening and closing the list's own popup also moves the focus; only a
    // real leave of the control counts. Without a window manager, or when the
    // window was not active, the popup takes the focus as an activation of
    // another window, not as a popup.
    if (event->reason() != Qt::PopupFocusReason && !view()->isVisible())
        m_scannedForThisFocus = false;
    QComboBox::focusOutEvent(event);
}

void PortComboBox::mousePressEvent(QMouseEvent *event)
{
    if (!m_scannedForThisFocus) {
        m_scannedForThisFocus = true;
        emit entered();
    }
    QComboBox::mousePressEvent(event);
}

#include "moc_PortComboBox.cpp"
