#pragma once

#include "windows/MapProgramming.h"

#include <QObject>

namespace Ui {
class TFormMain;
}
class DeviceSession;
class MapDocument;

// The "Create Map" page of the main window (TabSheet_Map): "Edit Map-Data
// (HDD)", "Program Map (HDD  to  Korvex)", "Verify Map (Korvex  with HDD)",
// the page progress bars, the verdict labels, the checksum memos and the
// map version, and "Create Map" on the Administrator page, which verifies
// the current map when it opens this page.
class CreateMapPage : public QObject
{
    Q_OBJECT

public:
    CreateMapPage(Ui::TFormMain &ui, DeviceSession &session, MapDocument &document, QObject *parent = nullptr);

    // The page's work; it opens the map editor through mapEditor (nothing
    // until set) and chooses map files with the prompts it is given.
    MapProgramming &programming() { return *m_programming; }

    void BitBtn_EditMapClick();
    void BitBtn_ProgMapClick();
    void BitBtn_VerifyMapClick();
    void BitBtn_CreateMapClick();
    // The map window has closed: the map on disk is verified.
    void mapEditorClosed();

private:
    // "Edit Map-Data", "Program Map" and "Verify Map" are disabled while a
    // map run started here runs or waits.
    void lockMapButtons(bool running);
    void showVerdict(MapVerdict verdict);
    void showPageProgress(const TPageProgress &values);
    void showMapName(const QString &path);

    Ui::TFormMain &m_ui;
    DeviceSession &m_session;
    MapDocument &m_document;
    MapProgramming *m_programming;
};
