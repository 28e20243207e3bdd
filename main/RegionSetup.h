#pragma once

#include "domain/RegionCatalogue.h"
#include "ui/Prompts.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class DeviceSession;
class RegionChoice;
class StaticPage;
class TForm_Country;
class WidgetPrompts;

// The region as the main window shows it: the region choice window at every
// first showing and at each press on the logo, then the region applied in
// this order: the map dialogs' folder, the region's logo, the dialogs' file
// name and filters, the expected map reference. After a disconnect the
// logo is shown again.
class RegionSetup : public QObject
{
    Q_OBJECT

public:
    // `choice` is the region choice window and `map` the map window, which
    // the program's start hands in: a dialog and a window with
    // presetDialogs(TCountry, folder) and its SaveDialog_Map.
    template<typename Choice, typename MapWindow>
    RegionSetup(StaticPage &page, DeviceSession &session, RegionChoice &region, Choice &choice, MapWindow &map,
                const QString &dataFolder, QObject *parent = nullptr)
        : RegionSetup(page, session, region, choice, dataFolder, parent)
    {
        runChoice = [](Choice &window) { window.exec(); };
        m_presetMapDialogs = [&map](TCountry country, const QString &folder, const QString &saveFolder) {
            map.presetDialogs(country, folder);
            if (!saveFolder.isEmpty())
                map.SaveDialog_Map.folder = saveFolder;
        };
    }
    ~RegionSetup() override;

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
    // How it tells the user: on screen over the main window unless other
    // prompts are given (tests); they must outlive this.
    void setPrompts(Prompts &prompts) { m_prompts = &prompts; }

private:
    RegionSetup(StaticPage &page, DeviceSession &session, RegionChoice &region, TForm_Country &choice,
                const QString &dataFolder, QObject *parent);

    StaticPage &m_page;
    DeviceSession &m_session;
    RegionChoice &m_region;
    TForm_Country &m_choice;
    // The map window's file dialogs for a region and its data folder; the
    // save dialog's folder when it is not the data folder.
    std::function<void(TCountry, const QString &dataFolder, const QString &saveFolder)> m_presetMapDialogs;
    QString m_dataFolder;
    bool m_missingLogoTold = false;
    std::unique_ptr<WidgetPrompts> m_ownPrompts;
    Prompts *m_prompts = nullptr;
};
