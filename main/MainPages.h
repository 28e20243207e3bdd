#pragma once

class AdminPage;
class CreateMapPage;
class HistoryPage;
class ParametersPage;
class StaticPage;
class QAction;
class QTabWidget;

// The main window's five pages, for the parts of the window whose work
// spans pages: the configuration values lie on four of them, and a write
// or a read-out touches all of these.
struct MainPages
{
    StaticPage &statics;
    AdminPage &admin;
    ParametersPage &parameters;
    CreateMapPage &createMap;
    HistoryPage &history;
};

// The main window's page control and the menu commands its parts answer.
struct MainMenu
{
    QTabWidget *pageControl = nullptr; // PageControl
    QAction *update = nullptr;         // Update1 "Update"
    QAction *deviceInfo = nullptr;     // SystemData1 "Device Info"
    QAction *help = nullptr;           // MenuItem_Help "Help"
};
