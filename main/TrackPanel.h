#pragma once


#include "session/DeviceSession.h"
#include "map/MapDocument.h"
#include "domain/RegionCatalogue.h"
#include "windows/MapFileDialogs.h"
#include "track/TTrack.h"
#include "exchange/TrackDownloadResult.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AdminPage;
class CreateMapPage;
class QLabel;
class TFormMain;

// The group "GPS-Track" of the Administrator page: "Download" fetches the
// device's GPS log into the track file beside a chosen map file and opens
// the map editor on it; "Delete" erases the log in the device after asking.
// "Loading..." shows while a download runs, "No Data" when the device holds
// no track (after an empty download, a failed one or a delete).
class TrackPanel : public QObject
{
    Q_OBJECT

public:
    TrackPanel(TFormMain &form, DeviceSession &session, MapDocument &map);
    ~TrackPanel() override;

    void BitBtn_DownloadTrackClick();
    void BitBtn_TrackDelClick();

    static constexpr char kDeleteCaption[] = "GPS-Track";
    static constexpr char kDeleteQuestion[] = "Delete the GPS track stored in the device?";

    // ---- the map window's side (connected by whoever owns the map window)

    // The map editor step after a download with points: open the map editor
    // as "Edit Map-Data  (HDD)" does; it loads and draws the new track.
    std::function<void(const QString &mapPath)> openMapEditor;

    // The map file of the last download (empty before the first).
    const QString &mapName() const { return m_mapName; }
    // The last download's track.
    const TTrack &track() const { return m_track; }

private:
    void downloadEnded(const TrackDownloadResult &result);
    std::optional<TMapReference> regionPages();
    // Asks before a download replaces a track file that holds a track;
    // true when there is none or the user agrees.
    bool mayReplaceTrackFile(const QString &mapPath);
    bool confirmDelete();
    // Whether a device is connected; if not, says so and to press `button`
    // again once it is.
    bool connected(const QString &button);
    void showError(const QString &text);
    void setShown(QLabel *label, bool shown);

    TFormMain &m_form;
    AdminPage &m_admin;
    CreateMapPage &m_createMap;
    DeviceSession &m_session;
    MapDocument &m_map;
    QString m_mapName;
    TTrack m_track;
    bool m_loading = false;
    // The region's pages, read once per connection and region.
};
