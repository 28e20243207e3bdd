/*
 * Each setter stores the value and signals only on a real change, so listeners see one signal per
 * flip.
 */
#include "main/AccessState.h"

void AccessState::setAdminMode(bool on)
{
    if (on == m_adminMode)
        return;
    m_adminMode = on;
    emit adminModeChanged(on);
}

void AccessState::setServiceMode(bool on)
{
    if (on == m_serviceMode)
        return;
    m_serviceMode = on;
    emit serviceModeChanged(on);
}

#include "moc_AccessState.cpp"
