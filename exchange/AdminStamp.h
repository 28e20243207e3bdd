#pragma once

#include <QString>

// AdminID and ProgDate: the administrator and the programming date that
// PKVX,SET,ADM records in the device with a write, a map programming and
// an update.
struct AdminStamp
{
    QString adminId;
    QString progDate;

    friend bool operator==(const AdminStamp &, const AdminStamp &) = default;
};
