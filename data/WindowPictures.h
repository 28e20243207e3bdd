#pragma once

#include <QImage>
#include <QString>

#include <vector>

// The pictures the main window shows besides the region logos.
namespace windowpictures {

struct Picture
{
    QString fileName;
    QImage image;
};

// Shown in the region logo's place once a device is connected.
QImage shipSymbol();
// The Static data page's "How to connect" picture.
QImage howToConnect();
// The Parameters page's background that explains the coastal zone and the
// geofence zone.
QImage zones();

// All of them with their file names: "Ship_Symbol.jpg", "HowToConnect.jpg",
// "Zones.jpg".
std::vector<Picture> all();

} // namespace windowpictures
