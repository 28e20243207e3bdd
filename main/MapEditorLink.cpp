/*
 * Ties the map window to the main window. The private constructor routes both map-editor requests
 * to openMapEditor and links the user settings to the map document's file name. mapWindowLinks
 * hands the map window closures over the Parameters and Static pages. openMapEditor does nothing
 * until the template constructor has set m_openEditor, so the map window must come in through that
 * constructor.
 */
#include "main/MapEditorLink.h"

#include "config/StagedRecord.h"

#include "main/AdminPage.h"
#include "main/CreateMapPage.h"
#include "main/HistoryPage.h"
#include "main/ParametersPage.h"
#include "main/StaticPage.h"
#include "ui_AdminPage.h"
#include "ui_CreateMapPage.h"
#include "ui_HistoryPage.h"
#include "ui_ParametersPage.h"
#include "ui_StaticPage.h"

#include "main/UnitMain.h"
#include "main/UserSettingsPanel.h"
#include "main/CreateMapPage.h"
#include "windows/MapProgramming.h"
#include "main/TrackPanel.h"

#include <QDir>
#include <QFileInfo>

MapEditorLink::MapEditorLink(TFormMain &main, QObject *parent) : QObject(parent), m_main(main)
{
    // "Edit Map-Data  (HDD)" (the Create Map page's button), and the map
    // editor step after a track download, open the map window; its close
    // runs the map verification.
    MapProgramming &programming = m_main.createMapPage().programming();
    programming.mapEditor = [this] { openMapEditor(); };
    // The file name the track panel passes is ignored; both routes end in the same openMapEditor.
    m_main.trackPanel().openMapEditor = [this](const QString &) { openMapEditor(); };

    // A user settings file keeps the map's file name (".\" + name) and
    // restores it without counting it as chosen.
    MapDocument &document = m_main.mapDocument();
    m_main.userSettings().currentMapName = [&document] {
        // Only the file-name part is kept, and it is empty when no map is named.
        return document.mapName().isEmpty() ? QString() : QFileInfo(document.mapName()).fileName();
    };
    connect(&m_main.userSettings(), &UserSettingsPanel::mapNameLoaded, this, [&document](const QString &name) {
        // An empty name leaves the document as it is; otherwise any folder is stripped and the
        // name is placed in the document's data folder.
        if (!name.isEmpty())
            document.setMapName(QDir(document.dataFolder()).filePath(QFileInfo(name).fileName()), false);
    });
}

TMapWindowLinks MapEditorLink::mapWindowLinks()
{
    // The closures keep raw page pointers and this, so they must not be called after the main
    // window's pages are gone.
    ParametersPage *parameters = &m_main.pages().parameters;
    const StaticPage *statics = &m_main.pages().statics;
    TMapWindowLinks links;
    links.adminMode = [this] { return m_main.access().adminMode(); };
    links.geofenceZone = [parameters] { return parameters->ui->Edit_GeoRadius->text(); };
    links.coastZone = [parameters] { return parameters->ui->Edit_ProxRadius->text(); };
    // A zone edited in the map sets the field and raises RadiusChangedInMap; zoneChangeSeen lowers
    // it again.
    links.geofenceZoneEdited = [this, parameters](const QString &text) {
        parameters->ui->Edit_GeoRadius->setText(text);
        m_main.setRadiusChangedInMap(true);
    };
    links.coastZoneEdited = [this, parameters](const QString &text) {
        parameters->ui->Edit_ProxRadius->setText(text);
        m_main.setRadiusChangedInMap(true);
    };
    links.zoneChangeSeen = [this] { m_main.setRadiusChangedInMap(false); };
    // Each call reads the Static page afresh into a local TFormValues and copies four of its
    // fields into the ship.
    links.ship = [statics] {
        TFormValues values;
        statics->readValues(values);
        KmlShip ship;
        ship.mmsi = values.mmsi;
        ship.shipName = values.shipsName;
        ship.shipType = values.shipTypeItem;
        ship.area = values.destination;
        return ship;
    };
    return links;
}

void MapEditorLink::editorClosed()
{
    m_main.createMapPage().mapEditorClosed();
}

void MapEditorLink::showMapName(const QString &name)
{
    QLabel *panel = m_main.pages().createMap.ui->Panel_MapName;
    panel->setText(name);
    // With no map name, the label's accessible name falls back to "Map name" instead of being
    // empty.
    panel->setAccessibleName(name.isEmpty() ? QStringLiteral("Map name") : name);
}

void MapEditorLink::openMapEditor()
{
    // Null until the template constructor has set it, so the call is skipped until then.
    if (m_openEditor)
        m_openEditor();
}

#include "moc_MapEditorLink.cpp"
