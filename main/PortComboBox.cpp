#include "main/PortComboBox.h"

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
    // Closing the list's own popup also moves the focus; only a real leave
    // of the control counts.
    if (event->reason() != Qt::PopupFocusReason)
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
