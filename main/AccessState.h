#pragma once

#include <QObject>

// The access level's two switches that the pages and windows follow:
// AdminMode (the administrator's functions are usable; a lock clears it)
// and ServiceMode (the service level's functions are open).
class AccessState : public QObject
{
    Q_OBJECT

public:
    explicit AccessState(QObject *parent = nullptr) : QObject(parent) {}

    bool adminMode() const { return m_adminMode; }
    bool serviceMode() const { return m_serviceMode; }

    void setAdminMode(bool on);
    void setServiceMode(bool on);

signals:
    void adminModeChanged(bool adminMode);
    void serviceModeChanged(bool serviceMode);

private:
    bool m_adminMode = true;
    bool m_serviceMode = false;
};
