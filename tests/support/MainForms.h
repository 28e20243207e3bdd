/*
 * Gathers, from one TFormMain, the generated Ui forms of its five pages, the page widgets
 * themselves, and the tab control and three menu actions of the window, so tests can reach any
 * control by object name. pageForms reads form.pages() and form.menu() once and packs them into a
 * MainPageForms.
 */
#pragma once

// The generated forms of the main window's pages, for tests that reach the
// controls by their object names.
#include "main/AdminPage.h"
#include "main/CreateMapPage.h"
#include "main/HistoryPage.h"
#include "main/ParametersPage.h"
#include "main/StaticPage.h"
#include "main/UnitMain.h"

#include "ui_AdminPage.h"
#include "ui_CreateMapPage.h"
#include "ui_HistoryPage.h"
#include "ui_ParametersPage.h"
#include "ui_StaticPage.h"

#include <QAction>
#include <QTabWidget>

// The window's own controls the tests use.
struct MainWindowControls
{
    QTabWidget *PageControl;
    QAction *Update1;
    QAction *SystemData1;
    QAction *MenuItem_Help;
};

// The Ui members are references, so a MainPageForms is built whole by pageForms and cannot be
// assigned afterwards.
struct MainPageForms
{
    MainWindowControls window;
    Ui::StaticPage &statics;
    Ui::AdminPage &admin;
    Ui::ParametersPage &parameters;
    Ui::CreateMapPage &createMap;
    Ui::HistoryPage &history;
    // The pages themselves (TabSheet_...).
    QWidget *staticPage;
    QWidget *adminPage;
    QWidget *parametersPage;
    QWidget *createMapPage;
    QWidget *historyPage;
};

// The menu's fields fill the window controls in order: pageControl, update, deviceInfo and help
// become PageControl, Update1, SystemData1 and MenuItem_Help.
inline MainPageForms pageForms(const TFormMain &form)
{
    const MainPages pages = form.pages();
    const MainMenu &menu = form.menu();
    return MainPageForms{{menu.pageControl, menu.update, menu.deviceInfo, menu.help},
                         *pages.statics.ui,
                         *pages.admin.ui,
                         *pages.parameters.ui,
                         *pages.createMap.ui,
                         *pages.history.ui,
                         &pages.statics,
                         &pages.admin,
                         &pages.parameters,
                         &pages.createMap,
                         &pages.history};
}
