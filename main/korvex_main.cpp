#include "main/UnitMain.h"
#include "tools/UnitTerminal.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvex"));

    // The windows live for the whole run and are created once, in order.
    TFormMain formMain;
    TFormTerminal formTerminal;
    formMain.setTerminal(&formTerminal);
    formTerminal.move(0, 0);

    formMain.show();
    QObject::connect(&formMain, &TFormMain::closed, &app, &QApplication::quit);
    return app.exec();
}
