/*
 * Adapts the device session to the bootloader line interface. Writes and the routing flag go
 * straight to the session, and the session's bootloader texts and lost-line signals go to
 * whichever run attach() last set.
 */
#include "session/SessionBootloaderLine.h"

#include "session/DeviceSession.h"
#include "firmware/BootloaderRun.h"
#include "link/NmeaCodec.h"

SessionBootloaderLine::SessionBootloaderLine(DeviceSession &session, QObject *parent)
    : QObject(parent), m_session(session)
{
    // Texts or a lost line that arrive while no run is attached are dropped.
    connect(&m_session, &DeviceSession::bootloaderText, this, [this](const QString &captured) {
        if (m_run)
            m_run->evaluateNotice(captured);
    });
    connect(&m_session, &DeviceSession::lineLost, this, [this] {
        if (m_run)
            m_run->lineLost();
    });
}

SessionBootloaderLine::~SessionBootloaderLine()
{
    // Cuts every connection from the session to this object before its members are destroyed.
    m_session.disconnect(this);
}

void SessionBootloaderLine::attach(BootloaderRun *run)
{
    m_run = run;
}

bool SessionBootloaderLine::isOpen() const
{
    return m_session.isOpen();
}

void SessionBootloaderLine::writeSentence(const QString &body)
{
    m_session.sendRaw(nmea::frame(body));
}

void SessionBootloaderLine::writeRaw(const QByteArray &bytes)
{
    m_session.sendRaw(bytes);
}

void SessionBootloaderLine::setBootloaderActive(bool active)
{
    m_session.setBootloaderActive(active);
}

#include "moc_SessionBootloaderLine.cpp"
