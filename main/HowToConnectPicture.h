#pragma once

#include <QPixmap>
#include <QSize>

// The "How to connect" sketch of the Static data page, used when the
// picture file is not in the working folder: PC, serial cable, device.
QPixmap howToConnectPicture(QSize size);
