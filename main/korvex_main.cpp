#include "session/DeviceSession.h"
#include "windows/UnitBootL.h"
#include "link/SerialLink.h"
#include "main/DataCheck.h"
#include "config/DataFolders.h"
#include "config/AccessCodeCommand.h"
#include "config/AccessCodes.h"
#include "main/MapEditorLink.h"
#include "main/RegionSetup.h"
#include "main/UnitMain.h"
#include "main/UnitReset.h"
#include "map/MapDocument.h"
#include "map/RegionDataFiles.h"
#include "windows/UnitCountry.h"
#include "windows/Unit_Map.h"
#include "windows/UnitDSC.h"
#include "windows/UnitTerminal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

namespace {

const QString kApplicationName = QStringLiteral("korvex");

bool given(int argc, char *argv[], const char *option)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], option) == 0)
            return true;
    return false;
}

// "korvex --set-access-code service|trace" and "korvex --check-data" run
// on the terminal, without windows; nothing when neither is given.
std::optional<int> runCommandLine(int argc, char *argv[])
{
    if (given(argc, argv, datacheck::kOption)) {
        // Pictures load without a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        QCoreApplication::setApplicationName(kApplicationName);
        QString report;
        const int code = datacheck::run(&report);
        std::fputs(qPrintable(report), stdout);
        return code;
    }
    if (!given(argc, argv, accesscodecommand::kOption))
        return std::nullopt;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kApplicationName);
    return accesscodecommand::handle(QCoreApplication::arguments());
}

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> exitCode = runCommandLine(argc, argv))
        return *exitCode;

    QApplication app(argc, argv);
    QApplication::setApplicationName(kApplicationName);

    // The access codes of the password window; the first start writes the
    // factory hashes into the configuration folder.
    AccessCodes accessCodes;
    const bool codesReady = accessCodes.prepare();

    // The one owner of the line to the device; every window works through it.
    DeviceSession session(std::make_unique<SerialLink>());
    // The map shared by the map window, the "Create Map" page and the track
    // download, with the region data of the data folder: the working folder
    // when it holds the data, else the installed one.
    const QStringList searched = datafolders::candidates();
    regiondata::setSearchedFolders(searched);
    MapDocument map;
    map.setDataFolder(datafolders::dataFolder(searched));

    // The windows live for the whole run and are created once, in order.
    TFormMain formMain(session, map);
    TFormReset formReset(accessCodes);
    formMain.setPasswordWindow(&formReset);
    TForm_BootL formBootL(session);
    formBootL.serviceMode = [&formMain] { return formMain.access().serviceMode(); };
    formMain.setUpdateWindow(&formBootL);
    TForm_Map formMap(formMain.regionChoice(), map);
    TFormTerminal formTerminal;
    formMain.setTerminal(&formTerminal);
    formTerminal.move(0, 0);
    TForm_Country formCountry(formMain.regionChoice());
    TForm5 form5(session);
    formMain.setMothershipWindow(&form5);

    RegionSetup regionSetup(formMain.pages().statics, session, formMain.regionChoice(), formCountry, formMap,
                            map.dataFolder());
    // Once the main window is on screen.
    formMain.chooseRegion = [&regionSetup] { QTimer::singleShot(0, &regionSetup, &RegionSetup::chooseRegion); };
    MapEditorLink mapEditorLink(formMain, formMap);

    formMain.show();
    if (!codesReady)
        formMain.showError(accessCodes.lastError()
                           + QStringLiteral("\r\nCheck the file and its folder, or store the codes again with "
                                            "\"korvex %1 service\" and \"korvex %1 trace\".")
                                 .arg(QLatin1String(accesscodecommand::kOption)));
    QObject::connect(&formMain, &TFormMain::closed, &app, &QApplication::quit);
    return app.exec();
}
