#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

#include <optional>

// Optional functions a device variant may lack.
enum class SimFeature {
    Core,       // always present
    Satellite,  // SATSETUP, SATEXPAND, SATNUMBER
    MarPin,     // MARPIN
    DeviceType, // DEVICE
    Msg27,      // MSG27
    Identity,   // IMO and OTMMSI are accepted (a locked identity refuses them)
    History,    // HIST is answered
};

// How the simulated device behaves: the command line of korvex-sim and the
// same settings for tests that build a device in-process.
struct SimOptions
{
    QString name = QStringLiteral("KORVEX-SIM"); // link name in the virtual ports folder

    // variant
    bool satellite = true;
    bool marpin = true;
    bool deviceType = true;
    bool msg27 = true;
    bool lockedIdentity = false;
    bool ignoreHist = false;

    int gprmcSeconds = 0; // periodic fix reports; 0 = none
    int latencyMs = 0;    // delay before an answer
    int lineRate = 19200; // baud for pacing sent bytes; 0 = as fast as possible

    double dropProbability = 0;    // an answer is lost
    double corruptProbability = 0; // an answer arrives with one character changed; a block asks for a repeat
    QStringList silent;            // keywords never answered ("MCS", "SET,IMO", "SSD", ...)
    // Answers to these commands come late: keyword (as for `silent`) to the
    // delay in milliseconds, added to the latency.
    QList<QPair<QString, int>> delayed;
    quint64 seed = 1;

    // The identity of a new device: a line of devices side by side, each
    // with its own. A state file that exists holds the device's own identity
    // (what the tool wrote into it included) and wins over these.
    std::optional<int> unitId;              // the unit ID; unset = 970210001
    std::optional<int> mmsi;                // the MMSI; unset = 887210001
    std::optional<QByteArray> serialNumber; // the production record's nine characters; unset = 210000123
    QString softwareVersion;                // reported until an update; empty = 4.07
    bool setsIdentity() const { return unitId || mmsi || serialNumber || !softwareVersion.isEmpty(); }

    QString stateFile; // JSON state kept across runs; empty = none
    bool log = false;  // print every sentence with a time stamp

    // bootloader
    qint64 imageSize = -1;   // bytes of firmware image after IV and header; -1 = unknown
    QString updateVersion;   // reported after an update; empty = the current one's last number + 1
    int resetDelayMs = 100;  // restart to identity greeting
    int bootWindowMs = 2000; // time the bootloader waits for KVbootload
    int blockGapMs = 50;     // silence that ends a raw data block
    int bootIdleMs = 30000;  // an abandoned bootloader restarts the old firmware
    int imageEndMs = 1000;   // silence after a full block that ends an image of unknown size
    // A bootloader that fails after this many accepted blocks (-1 = never):
    // it says "Restarting" and restarts the old firmware (a brown-out, a
    // watchdog), or it stops answering.
    enum class BootFault { None, Restart, Silent };
    BootFault bootFault = BootFault::None;
    int bootFaultAfterBlocks = -1;

    // UTC time of the device's clock at start (fix reports); invalid = now
    QDateTime clockStart;

    bool supports(SimFeature f) const;
};

// Names accepted by --variant, comma separated.
QStringList simVariantNames();

// Parses the command line (arguments without the program name). On error
// returns nothing and sets *error; "--help" sets *error to the usage text
// and *helpRequested.
std::optional<SimOptions> parseSimOptions(const QStringList &arguments, QString *error, bool *helpRequested = nullptr);
