// korvex-ledger-probe: hands out MMSIs from a list through its ledger in a
// process of its own, for the tests of the ledger across processes.
//   korvex-ledger-probe LIST reserve PORT UNIT
//       reserves one MMSI, prints it and waits (until its input ends or it
//       is killed)
//   korvex-ledger-probe LIST race PORT UNIT COUNT HOLD
//       waits for a line on its input, then reserves COUNT MMSIs one after
//       the other, printing each, and ends; each turn holds the ledger HOLD
//       ms between reading it and recording the MMSI, so that two probes'
//       turns overlap unless the ledger's lock keeps them apart

#include "line/MmsiLedger.h"
#include "line/MmsiList.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 4 || (args.at(1) == QLatin1String("race") && args.size() < 6)) {
        std::fprintf(stderr, "usage: korvex-ledger-probe LIST reserve|race PORT UNIT [COUNT HOLD]\n");
        return 2;
    }
    const mmsilist::TMmsiListRead list = mmsilist::load(args.at(0));
    if (list.problem) {
        std::fprintf(stderr, "%s\n", qPrintable(list.problem->message()));
        return 1;
    }
    MmsiLedger ledger(args.at(0), list.mmsis);
    const LineDevice device{args.at(2), args.at(3), QString()};
    const bool race = args.at(1) == QLatin1String("race");
    const int count = race ? args.at(4).toInt() : 1;
    if (race) {
        const unsigned long hold = args.at(5).toULong();
        ledger.setTurnHook([hold] { QThread::msleep(hold); });
    }
    if (race) {
        std::string go;
        std::getline(std::cin, go);
    }
    for (int i = 0; i < count; ++i) {
        const MmsiLedger::Reserved reserved = ledger.reserve(device);
        if (!reserved.mmsi) {
            std::fprintf(stderr, "%s\n", qPrintable(reserved.error));
            return 1;
        }
        std::fprintf(stdout, "%s\n", qPrintable(*reserved.mmsi));
        std::fflush(stdout);
    }
    if (!race) {
        // The MMSI is recorded and would go to the device now: whatever
        // ends this process from here on must not free it.
        std::string rest;
        while (std::getline(std::cin, rest)) {}
    }
    return 0;
}
