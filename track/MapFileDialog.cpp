/*
 * Presets the map open dialog from a region's catalogue entry: title, data folder, region map file
 * name, and the map extension used both as default suffix and in the filter.
 */
#include "track/MapFileDialog.h"

namespace mapdialog {

QString openFilter(TCountry country)
{
    const QString extension = QString::fromLatin1(region::of(country).mapExtension);
    switch (country) {
    // Africa adds a second, all-files filter after the ";;" separator.
    case cyAfrica: return QStringLiteral("Map-File (*.%1);;*.* (*)").arg(extension);
    case cyNorthamerica_E: return QStringLiteral("Northamerica_East (*.%1)").arg(extension);
    default: return QStringLiteral("Map-File (*.%1)").arg(extension);
    }
}

MapFileDialog openPreset(TCountry country, const QString &dataFolder)
{
    MapFileDialog dialog;
    dialog.title = QString::fromLatin1(kOpenTitle);
    dialog.folder = dataFolder;
    dialog.fileName = region::regionMapFileName(country);
    dialog.defaultSuffix = QString::fromLatin1(region::of(country).mapExtension);
    dialog.filter = openFilter(country);
    return dialog;
}

} // namespace mapdialog
