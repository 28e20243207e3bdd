#include "main/MapEditorLink.h"

#include "ui_UnitMain.h"

#include "main/UnitMain.h"
#include "map/Unit_Map.h"

MapEditorLink::MapEditorLink(TFormMain &main, TForm_Map &map, QObject *parent)
    : QObject(parent), m_main(main), m_map(map)
{
    Ui::TFormMain *ui = m_main.ui;
    TMapWindowLinks links;
    links.adminMode = [this] { return m_main.AdminMode; };
    links.geofenceZone = [ui] { return ui->Edit_GeoRadius->text(); };
    links.coastZone = [ui] { return ui->Edit_ProxRadius->text(); };
    links.geofenceZoneEdited = [this, ui](const QString &text) {
        ui->Edit_GeoRadius->setText(text);
        m_main.RadiusChangedInMap = true;
    };
    links.coastZoneEdited = [this, ui](const QString &text) {
        ui->Edit_ProxRadius->setText(text);
        m_main.RadiusChangedInMap = true;
    };
    links.zoneChangeSeen = [this] { m_main.RadiusChangedInMap = false; };
    links.ship = [ui] {
        KmlShip ship;
        ship.mmsi = ui->Edit_ID_MMSI->text();
        ship.shipName = ui->Edit_ShipsName->text();
        ship.shipType = ui->ComboBox_Type->currentIndex() >= 0 ? ui->ComboBox_Type->currentText() : QString();
        ship.area = ui->Edit_Destination->text();
        return ship;
    };
    m_map.setLinks(std::move(links));

    connect(ui->BitBtn_EditMap, &QPushButton::clicked, this, &MapEditorLink::openMapEditor);
    const auto showMapName = [ui](const QString &name) {
        ui->Panel_MapName->setText(name);
        ui->Panel_MapName->setAccessibleName(name.isEmpty() ? QStringLiteral("Map name") : name);
    };
    connect(&m_map, &TForm_Map::closed, this, [this, showMapName] { showMapName(m_map.panelMapName()); });
    connect(&m_map, &TForm_Map::mapFileForgotten, this, [showMapName] { showMapName(QString()); });
}

void MapEditorLink::openMapEditor()
{
    m_map.openEditor();
}
