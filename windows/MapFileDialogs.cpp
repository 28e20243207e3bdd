/*
 * Builds the descriptions of the map window's open and save file dialogs. Filters are written as
 * "name|pattern|name|pattern…" and converted by dialogFilter to the Qt form. openDesign and
 * saveDesign give the fixed settings, presetForRegion then fills in the folder, file name, suffix
 * and filters of the chosen region, and openPreset chains the three.
 */
#include "windows/MapFileDialogs.h"

#include <QStringList>

namespace mapdialogs {

namespace {

const QString DesignFilter = QStringLiteral("Map-File|*.map");

} // namespace

TMapFileDialog openDesign()
{
    TMapFileDialog d;
    d.title = QStringLiteral("Map-Open");
    d.objectName = QStringLiteral("OpenDialog_Map");
    d.filter = dialogFilter(DesignFilter);
    d.defaultSuffix = QStringLiteral("map");
    return d;
}

TMapFileDialog saveDesign()
{
    TMapFileDialog d;
    d.objectName = QStringLiteral("SaveDialog_Map");
    d.confirmOverwrite = false;
    d.filter = dialogFilter(DesignFilter);
    d.defaultSuffix = QStringLiteral("map");
    return d;
}

QString dialogFilter(QStringView namesAndPatterns)
{
    const QList<QStringView> parts = namesAndPatterns.split(u'|');
    QStringList filters;
    // Takes the parts two at a time, so an odd last part is ignored; "Map-File|*.map" gives
    // "Map-File (*.map)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i].trimmed().toString();
        QString pattern = parts[i + 1].trimmed().toString();
        // Patterns within one Qt filter are separated by spaces, and ";;" separates filters, so
        // "*.a;*.b" becomes "*.a *.b".
        pattern.replace(u';', u' ');
        filters.append(name + QStringLiteral(" (") + pattern + u')');
    }
    return filters.join(QStringLiteral(";;"));
}

void presetForRegion(TMapFileDialog &open, TMapFileDialog &save, TCountry country, const QString &dataFolder)
{
    const TRegion &r = region::of(country);
    const QString extension = QString::fromLatin1(r.mapExtension.data(), qsizetype(r.mapExtension.size()));
    const QString fileName = region::regionMapFileName(country);
    const QString saveFilter = QStringLiteral("Map-File|*.") + extension;
    QString openFilter = saveFilter;
    if (country == cyAfrica)
        openFilter = QStringLiteral("Map-File|*.za|*.*");
    else if (country == cyNorthamerica_E)
        openFilter = QStringLiteral("Northamerica_East|*.ne");
    // Both dialogs start in the data folder with the region's map file name and extension.
    for (TMapFileDialog *d : {&open, &save}) {
        d->folder = dataFolder;
        d->fileName = fileName;
        d->defaultSuffix = extension;
    }
    save.filter = dialogFilter(saveFilter);
    open.filter = dialogFilter(openFilter);
}

TMapFileDialog openPreset(TCountry country, const QString &dataFolder)
{
    TMapFileDialog open = openDesign();
    // The save description is built only because presetForRegion fills both; it is then dropped.
    TMapFileDialog save = saveDesign();
    presetForRegion(open, save, country, dataFolder);
    return open;
}

} // namespace mapdialogs
