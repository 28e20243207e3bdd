#pragma once

#include "windows/MapWindowLinks.h"

#include <QObject>
#include <QString>

#include <functional>

class TFormMain;

// The main window's side of the map window: "Edit Map-Data  (HDD)" opens
// it; it takes the zone widths, the access level and the vessel's data from
// the main window's fields through TMapWindowLinks, and gives back changed
// zone widths (RadiusChangedInMap) and, when it closes, the map's name.
class MapEditorLink : public QObject
{
    Q_OBJECT

public:
    // `map` is the map window that the program's start hands in: a window
    // with setLinks(TMapWindowLinks), openEditor(), panelMapName() and the
    // signals closed() and mapFileForgotten().
    template<typename MapWindow>
    MapEditorLink(TFormMain &main, MapWindow &map, QObject *parent = nullptr) : MapEditorLink(main, parent)
    {
        map.setLinks(mapWindowLinks());
        m_openEditor = [&map] { map.openEditor(); };
        connect(&map, &MapWindow::closed, this, [this, &map] {
            // The map on disk is verified first; the name is the one it closed on.
            editorClosed();
            showMapName(map.panelMapName());
        });
        connect(&map, &MapWindow::mapFileForgotten, this, [this] { showMapName(QString()); });
    }

    // "Edit Map-Data  (HDD)", and the track download once a track is in.
    void openMapEditor();

private:
    MapEditorLink(TFormMain &main, QObject *parent);
    TMapWindowLinks mapWindowLinks();
    void editorClosed();
    void showMapName(const QString &name);

    TFormMain &m_main;
    std::function<void()> m_openEditor;
};
