/*
 * Tracks its own state so each override push gets exactly one restore and repeated calls never
 * stack.
 */
#include "ui/BusyCursor.h"

#include <QApplication>

void BusyCursor::set(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
