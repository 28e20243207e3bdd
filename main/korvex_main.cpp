#include "exchange/DeviceSession.h"
#include "link/SerialLink.h"
#include "main/MapEditorLink.h"
#include "main/RegionSetup.h"
#include "main/UnitMain.h"
#include "map/MapDocument.h"
#include "map/UnitCountry.h"
#include "map/Unit_Map.h"
#include "tools/UnitTerminal.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvex"));

    // The one owner of the line to the device; every window works through it.
    DeviceSession session(std::make_unique<SerialLink>());
    // The map shared by the map window, the "Create Map" page and the track
    // download; its data folder is the working folder at start.
    MapDocument mapDocument;
    mapDocument.setDataFolder(QDir::currentPath());

    // The windows live for the whole run and are created once, in order.
    TFormMain formMain(session);
    TForm_Map formMap(session, mapDocument);
    TFormTerminal formTerminal;
    formMain.setTerminal(&formTerminal);
    formTerminal.move(0, 0);
    TForm_Country formCountry(session);

    RegionSetup regionSetup(*formMain.ui, session, formCountry, formMap, mapDocument.dataFolder());
    // Once the main window is on screen.
    formMain.chooseRegion = [&regionSetup] {
        QTimer::singleShot(0, &regionSetup, &RegionSetup::chooseRegion);
    };
    MapEditorLink mapEditorLink(formMain, formMap);

    formMain.show();
    QObject::connect(&formMain, &TFormMain::closed, &app, &QApplication::quit);
    return app.exec();
}
