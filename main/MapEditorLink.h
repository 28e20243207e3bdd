#pragma once

#include <QObject>

class TFormMain;
class TForm_Map;

// The main window's side of the map window: "Edit Map-Data  (HDD)" opens
// it; it takes the zone widths, the access level and the vessel's data from
// the main window's fields through TMapWindowLinks, and gives back changed
// zone widths (RadiusChangedInMap) and, when it closes, the map's name.
class MapEditorLink : public QObject
{
    Q_OBJECT

public:
    MapEditorLink(TFormMain &main, TForm_Map &map, QObject *parent = nullptr);

    // "Edit Map-Data  (HDD)", and the track download once a track is in.
    void openMapEditor();

private:
    TFormMain &m_main;
    TForm_Map &m_map;
};
