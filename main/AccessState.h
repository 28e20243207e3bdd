#pragma once

#include "exchange/AdminStamp.h"

#include <QObject>
#include <QString>

// The access level's two switches that the pages and windows follow:
// AdminMode (the administrator's functions are usable; a lock clears it)
// and ServiceMode (the service level's functions are open); and the
// administrator and programming date the device records with every write,
// map programming and update.
class AccessState : public QObject
{
    Q_OBJECT

public:
    explicit AccessState(QObject *parent = nullptr) : QObject(parent) {}

    bool adminMode() const { return m_adminMode; }
    bool serviceMode() const { return m_serviceMode; }

    void setAdminMode(bool on);
    void setServiceMode(bool on);

    // AdminID: the administrator the access level names (empty until one
    // does; a write records "USER" then).
    QString adminId() const { return m_stamp.adminId; }
    void setAdminId(const QString &adminId) { m_stamp.adminId = adminId; }
    // ProgDate: set when the main window first shows, by every write and
    // by "Update".
    QString progDate() const { return m_stamp.progDate; }
    void setProgDate(const QString &progDate) { m_stamp.progDate = progDate; }
    // Both, as PKVX,SET,ADM records them.
    const AdminStamp &adminStamp() const { return m_stamp; }

signals:
    void adminModeChanged(bool adminMode);
    void serviceModeChanged(bool serviceMode);

private:
    bool m_adminMode = true;
    bool m_serviceMode = false;
    AdminStamp m_stamp;
};
