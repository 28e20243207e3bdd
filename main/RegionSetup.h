#pragma once

#include "map/RegionCatalogue.h"

#include <QObject>
#include <QString>

#include <functional>

class DeviceSession;
class TForm_Country;
class TForm_Map;

namespace Ui {
class TFormMain;
}

// The region as the main window shows it: the region choice window at every
// first showing and at each press on the logo, then the region applied in
// this order: the map dialogs' folder, the region's logo, the dialogs' file
// name and filters, the expected map reference. After a disconnect the
// logo is shown again.
class RegionSetup : public QObject
{
    Q_OBJECT

public:
    RegionSetup(Ui::TFormMain &ui, DeviceSession &session, TForm_Country &choice, TForm_Map &map,
                const QString &dataFolder, QObject *parent = nullptr);

    // Shows the region choice window modally, then applies the region (the
    // one chosen, or the one before when the window was closed otherwise).
    void chooseRegion();
    void apply();
    // Loads the region's logo from the data folder into Image_Logo. A
    // missing picture shows the region's name instead; the first time it is
    // missing a message says which file and how to make it.
    void showLogo();

    // Shows the choice window; the default runs it modally (tests replace it).
    std::function<void(TForm_Country &)> runChoice;
    // Message boxes go here instead of on screen when set (tests).
    std::function<void(const QString &caption, const QString &text)> messageSink;

private:
    Ui::TFormMain &m_ui;
    DeviceSession &m_session;
    TForm_Country &m_choice;
    TForm_Map &m_map;
    QString m_dataFolder;
    bool m_missingLogoTold = false;
};
