#include "main/MapEditorLink.h"

#include "main/MainPageFormsUi.h"

#include "main/UnitMain.h"
#include "main/UserSettingsPanel.h"
#include "main/CreateMapPage.h"
#include "map/MapProgramming.h"
#include "map/Unit_Map.h"
#include "main/TrackPanel.h"

#include <QDir>
#include <QFileInfo>

MapEditorLink::MapEditorLink(TFormMain &main, TForm_Map &map, QObject *parent)
    : QObject(parent), m_main(main), m_map(map)
{
    const MainPageForms &ui = m_main.pageForms();
    TMapWindowLinks links;
    links.adminMode = [this] { return m_main.access().adminMode(); };
    links.geofenceZone = [ui] { return ui.parameters.Edit_GeoRadius->text(); };
    links.coastZone = [ui] { return ui.parameters.Edit_ProxRadius->text(); };
    links.geofenceZoneEdited = [this, ui](const QString &text) {
        ui.parameters.Edit_GeoRadius->setText(text);
        m_main.setRadiusChangedInMap(true);
    };
    links.coastZoneEdited = [this, ui](const QString &text) {
        ui.parameters.Edit_ProxRadius->setText(text);
        m_main.setRadiusChangedInMap(true);
    };
    links.zoneChangeSeen = [this] { m_main.setRadiusChangedInMap(false); };
    links.ship = [ui] {
        KmlShip ship;
        ship.mmsi = ui.statics.Edit_ID_MMSI->text();
        ship.shipName = ui.statics.Edit_ShipsName->text();
        ship.shipType = ui.statics.ComboBox_Type->currentIndex() >= 0 ? ui.statics.ComboBox_Type->currentText() : QString();
        ship.area = ui.statics.Edit_Destination->text();
        return ship;
    };
    m_map.setLinks(std::move(links));

    // "Edit Map-Data  (HDD)" (the Create Map page's button), and the map
    // editor step after a track download, open the map window; its close
    // runs the map verification.
    MapProgramming &programming = m_main.createMapPage().programming();
    programming.mapEditor = [this] { openMapEditor(); };
    m_main.trackPanel().openMapEditor = [this](const QString &) { openMapEditor(); };
    connect(&m_map, &TForm_Map::closed, &m_main.createMapPage(), &CreateMapPage::mapEditorClosed);

    // A user settings file keeps the map's file name (".\" + name) and
    // restores it without counting it as chosen.
    MapDocument &document = m_main.mapDocument();
    m_main.userSettings().currentMapName = [&document] {
        return document.mapName().isEmpty() ? QString() : QFileInfo(document.mapName()).fileName();
    };
    connect(&m_main.userSettings(), &UserSettingsPanel::mapNameLoaded, this, [&document](const QString &name) {
        if (!name.isEmpty())
            document.setMapName(QDir(document.dataFolder()).filePath(QFileInfo(name).fileName()), false);
    });
    const auto showMapName = [ui](const QString &name) {
        ui.createMap.Panel_MapName->setText(name);
        ui.createMap.Panel_MapName->setAccessibleName(name.isEmpty() ? QStringLiteral("Map name") : name);
    };
    connect(&m_map, &TForm_Map::closed, this, [this, showMapName] { showMapName(m_map.panelMapName()); });
    connect(&m_map, &TForm_Map::mapFileForgotten, this, [showMapName] { showMapName(QString()); });
}

void MapEditorLink::openMapEditor()
{
    m_map.openEditor();
}
