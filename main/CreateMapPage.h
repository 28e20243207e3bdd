#pragma once

#include "device/FieldParsers.h"
#include "windows/MapProgramming.h"

#include <QWidget>

namespace Ui {
class CreateMapPage;
}
class DeviceSession;
class MapDocument;
class RegionChoice;
struct AccessLevelWidgets;
struct TFormValues;

// The "Create Map" page of the main window (TabSheet_Map): "Edit Map-Data
// (HDD)", "Program Map (HDD  to  Korvex)", "Verify Map (Korvex  with HDD)",
// the page progress bars, the verdict labels, the checksum memos and the
// map version. "Create Map" on the Administrator page opens the page and
// verifies the current map (BitBtn_CreateMapClick). The page's tab caption
// is its window title.
class CreateMapPage : public QWidget
{
    Q_OBJECT

public:
    CreateMapPage(DeviceSession &session, RegionChoice &region, MapDocument &document, QWidget *parent = nullptr);
    ~CreateMapPage() override;

    Ui::CreateMapPage *ui;

    // The page's work; it opens the map editor through mapEditor (nothing
    // until set) and chooses map files with the prompts it is given.
    MapProgramming &programming() { return *m_programming; }

    void BitBtn_EditMapClick();
    void BitBtn_ProgMapClick();
    void BitBtn_VerifyMapClick();
    void BitBtn_CreateMapClick();
    // The map window has closed: the map on disk is verified.
    void mapEditorClosed();

    // The device's map checksums (the memo only while a map verification
    // runs), its track page and its map reference.
    void showValues(const MapChecksumValues &v);
    void showValues(const TrackPageValues &v);
    void showValues(const MapReferenceValues &v);

    // The page's configuration fields: the map references of the device and
    // of the map on disk.
    void readValues(TFormValues &values) const;
    void writeValues(const TFormValues &values);
    // The page and its controls that the access levels change.
    void addAccessWidgets(AccessLevelWidgets &widgets);
    // No device connected: no verdict shown.
    void clearVerdict();

private:
    // "Edit Map-Data", "Program Map" and "Verify Map" are disabled while a
    // map run started here runs or waits.
    void lockMapButtons(bool running);
    void showVerdict(MapVerdict verdict);
    void showPageProgress(const TPageProgress &values);
    void showMapName(const QString &path);

    DeviceSession &m_session;
    MapDocument &m_document;
    MapProgramming *m_programming;
};
