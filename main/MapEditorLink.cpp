#include "main/MapEditorLink.h"

#include "main/MainPageFormsUi.h"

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
    m_main.trackPanel().openMapEditor = [this](const QString &) { openMapEditor(); };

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
}

TMapWindowLinks MapEditorLink::mapWindowLinks()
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
        ship.shipType =
            ui.statics.ComboBox_Type->currentIndex() >= 0 ? ui.statics.ComboBox_Type->currentText() : QString();
        ship.area = ui.statics.Edit_Destination->text();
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
    QLabel *panel = m_main.pageForms().createMap.Panel_MapName;
    panel->setText(name);
    panel->setAccessibleName(name.isEmpty() ? QStringLiteral("Map name") : name);
}

void MapEditorLink::openMapEditor()
{
    if (m_openEditor)
        m_openEditor();
}
