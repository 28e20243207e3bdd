#include "exchange/DeviceSession.h"
#include "firmware/UnitBootL.h"
#include "link/SerialLink.h"
#include "main/DataFolders.h"
#include "main/UnitMain.h"
#include "tools/UnitTerminal.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvex"));

    // The one owner of the line to the device; every window works through it.
    DeviceSession session(std::make_unique<SerialLink>());

    // The map the windows share: region data from the data folder.
    MapDocument map;
    map.setDataFolder(datafolders::dataFolder());

    // The windows live for the whole run and are created once, in order.
    TFormMain formMain(session, map);
    TForm_BootL formBootL(session);
    formBootL.serviceMode = [&formMain] { return formMain.ServiceMode; };
    formMain.setUpdateWindow(&formBootL);
    TFormTerminal formTerminal;
    formMain.setTerminal(&formTerminal);
    formTerminal.move(0, 0);

    formMain.show();
    QObject::connect(&formMain, &TFormMain::closed, &app, &QApplication::quit);
    return app.exec();
}
