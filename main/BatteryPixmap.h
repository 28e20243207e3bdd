#pragma once

#include <QPixmap>

// A battery symbol filled to `percent` (0, 25, 50, 75 or 100) for the five
// charge pictures of the Static data page.
QPixmap batteryPixmap(int percent);
