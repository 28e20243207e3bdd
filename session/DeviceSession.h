#pragma once

#include "device/ChangeIndicators.h"
#include "device/DeviceReport.h"
#include "device/FieldParsers.h"
#include "device/UnitDeviceData.h"
#include "device/UnsolicitedAnswer.h"
#include "domain/MapSnapshot.h"
#include "exchange/AdminStamp.h"
#include "exchange/ExchangeProgress.h"
#include "exchange/MapRunResult.h"
#include "exchange/OptionalGroup.h"
#include "exchange/SequencerTimer.h"
#include "exchange/WriteCommands.h"
#include "firmware/BootloaderRun.h"
#include "link/DeviceLine.h"
#include "link/TrafficLog.h"
#include "session/ExchangeResult.h"
#include "tools/MothershipMmsis.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class DeviceExchanges;
class TrackDownloadSequence;

enum class ConnectionState {
    Disconnected,
    Connecting, // the handshake runs
    Connected,
};

enum class MessageKind { Error, Information, Warning };

enum class TrafficDirection { Received, Transmitted };

// One parsed answer of the device, with the history grid column its
// history cells belong to.
struct DeviceAnswer
{
    ResponseKind kind = ResponseKind::Ack;
    ResponseValues values;
    int historyColumn = 1;
};

// The one owner of the line to one device: the serial line, the exchanges
// and their step machine, the response dispatch, the capture routing, the
// bootloader runs, the traffic log and the protocol state. It speaks the
// device's language only and knows no window: several sessions, each on
// its own line, run side by side in one program.
//
// Every exchange is started by one call below and ends in one typed result
// (exchangeEnded, ExchangeResult.h): exactly once for every start that was
// accepted (the call returned true), also when it gives up, is stopped, or
// ends with a Disconnect or a lost line. stop() ends the running exchange
// and any that wait. progress() follows the running one.
class DeviceSession : public QObject
{
    Q_OBJECT

public:
    // The session owns the line and the timer; without a timer it uses a
    // real one on this thread. The same timer drives the exchanges and the
    // bootloader runs; `clockMs` paces the update's remaining-time estimate
    // (a steady clock when empty).
    explicit DeviceSession(std::unique_ptr<IDeviceLine> line, std::unique_ptr<ISequencerTimer> timer = nullptr,
                           QObject *parent = nullptr, std::function<qint64()> clockMs = {});
    ~DeviceSession() override;

    // ---- the line ------------------------------------------------------------

    // Connect: resets as Disconnect does, opens `location` and starts the
    // handshake and the read-out (ExchangeKind::Connect, a ReadOutResult).
    // `portName` is how messages name the port. False when the port could
    // not be opened (a message says why).
    bool connectPort(const QString &portName, const QString &location);
    // Disconnect: ends any running exchange at once (interrupted), closes
    // the line and resets the protocol state of the connection.
    void disconnectPort();
    bool isOpen() const;
    ConnectionState connectionState() const { return m_state; }
    QString portName() const { return m_portName; }
    QString portLocation() const { return m_location; }
    // Opens the port without a handshake (the terminal and the update
    // window use the line on their own). False, the reason in `error`,
    // when it cannot be opened.
    bool openForService(const QString &portName, const QString &location, QString *error = nullptr);

    // The traffic log in `folder`, opened once and kept open.
    bool openTrafficLog(const QString &folder);
    bool trafficLogOpen() const { return m_log.isOpen(); }
    QString trafficLogPath() const { return m_log.path(); }

    // ---- any exchange --------------------------------------------------------

    enum class StartWhen {
        Now,         // refused while another exchange runs or waits
        AfterRunning // waits until the running exchange, and those that waited before, have ended
    };

    // An exchange runs or waits to start. Every start below is refused
    // (false, and no result follows) while one runs, unless it says
    // otherwise.
    bool isBusy() const { return m_busy; }
    // The exchange that runs (None: none), its step (0: none) and the
    // response status it waits under, which routes what the device sends.
    ExchangeKind runningExchange() const;
    int exchangeStep() const;
    quint8 responseStatus() const;

    // Ends the running exchange, and every one that waits, the way a
    // give-up ends it: its result says Interrupted, nothing more is sent (a
    // write stopped in the middle never sends PKVX,VEND,W), and the line
    // stays open. A bootloader run stops too.
    void stop();

    // ---- reading the configuration (ReadOutResult) ---------------------------

    // "Read-out Device": reads the device's configuration.
    bool startReadOut(StartWhen when = StartWhen::Now);
    // "Read History": the same read of history entries 2, 1 and 0, each into
    // its column.
    bool startHistoryRead(StartWhen when = StartWhen::Now);

    // ---- writing the configuration (WriteResult) ------------------------------

    // "Save to Device": writes `record` with `inputs` (which carry the
    // administrator and date PKVX,SET,ADM records), then reads it back and
    // judges it. Refused, with a message, while writeRefusal() says why.
    bool startWrite(const TDeviceData &record, const WriteInputs &inputs);
    // Why a write may not start now: a history read ended before it had
    // read the device's actual programming whole, so the window shows an
    // older one. Nothing once a read of the actual programming completes.
    std::optional<QString> writeRefusal() const;

    // ---- service commands -----------------------------------------------------

    // "Track =>": sends the prepared commands one by one (CommandListResult).
    bool startCommandList(const QStringList &commands);
    // "Delete" of the GPS track: PKVX,SET,TRACK,0. Completed when the device
    // acknowledges it within 5 s; a later acknowledgement still arrives as an
    // unsolicited answer (trackDeleted). ServiceCommandResult.
    bool deleteTrack();
    // "Factory Reset": PKVX,SET,FACTORY, which the device does not answer.
    bool factoryReset();
    // "Device Info": the device restarts; its greeting is reported as an
    // answer and in the result.
    bool requestDeviceInfo();

    // ---- motherships ---------------------------------------------------------

    // Opening the mothership window: the eight queries; the result
    // (MothershipReadResult) gives the slots 200 ms after the last. An
    // answer that comes later is reported as an unsolicited answer.
    bool readMotherships();
    // "Save and Close": writes the window's fields and reads the written
    // slots back (MothershipWriteResult). `read` says which fields show what
    // the device reported: an empty field that does not is left out, not
    // cleared. A field that is no number is refused with a message before
    // anything is sent.
    bool writeMotherships(const mothership::Slots &fields, const mothership::ReadSlots &read);
    // The eight mothership MMSIs as last reported (or saved).
    const mothership::Slots &motherships() const { return m_motherships.values(); }

    // ---- the map (MapRunResult) ---------------------------------------------

    // A map reaches the session only as a snapshot, taken and checked when
    // the user asked for the run: a run that waits for another exchange
    // sends and compares exactly that map, whatever is loaded meanwhile.

    // "Program Map": PKVX,VEND,X, PKVX,SET,ADM with `stamp`, the reference
    // and the map sentences of `map`, PKVX,VEND,W, then the verification
    // against the map sent (steps 50..55). Waits for a running exchange;
    // refused while one waits already.
    bool programMap(const MapSnapshot &map, const AdminStamp &stamp);
    // Verify map: compares the device's reference and page checksums with
    // `map` (steps 54 and 55). Waits for a running exchange.
    bool verifyMap(const MapSnapshot &map);
    // Whether a map programming or verification waits for the running one.
    bool mapRunQueued() const;
    // The reference and checksums the device should report for `map`, from
    // now on compared with its answers (MapVerifyActive); nothing, and
    // nothing changed, when the map cannot be encoded.
    std::optional<MapExpectation> expectMap(const MapSnapshot &map);
    // MapVerifyActive: a map verification has been asked for since the
    // program started, so the device's checksums are compared.
    bool mapVerifyActive() const { return m_mapVerifyActive; }

    // ---- the GPS track (TrackDownloadResult) -----------------------------------

    // "Download": PKVX,GET,TRACK into the track file beside `mapPath`, the
    // points decoded on `pages` (those of the map the device holds).
    bool downloadTrack(const QString &mapPath, const TMapReference &pages);

    // ---- the update (AdminEntryResult, BootloaderRunResult) ------------------

    // "Update": PKVX,VEND,X, then PKVX,SET,ADM with `stamp`; then
    // vendorModeEntered, and the bootloader runs may start. The entry lasts
    // until endUpdate().
    bool startAdminEntry(const AdminStamp &stamp);
    // The update is over: a bootloader run still going stops, PKVX,VEND,L
    // goes out when the entry left the device in vendor mode, and the
    // administrator entry ends.
    void endUpdate();
    // The bootloader runs, on the session's timer: "Start Update", "Config
    // Korvex" and "Read Config" (the device restarts and greets).
    BootloaderRun::StartResult startUpdate(const QString &path);
    BootloaderRun::StartResult startConfiguration(const ConfigRecordInput &input);
    bool readConfiguration();
    const BootloaderRun &bootloaderRun() const { return *m_bootloader; }
    // Every captured text goes to the bootloader run (BootloaderActive).
    bool bootloaderActive() const { return m_bootloaderActive; }

    // ---- protocol state --------------------------------------------------------

    // The configuration written, or to be written (DeviceRecord).
    const TDeviceData &deviceRecord() const { return m_record; }
    // The identity of the last greeting (DeviceIdentity).
    const TDevice &deviceIdentity() const { return m_identity; }
    // What the device reported in the current or last read.
    const DeviceReport &report() const { return m_report; }
    // The map reference the device reported in this connection, if any.
    QString deviceMapReference() const { return m_deviceReference; }

    const IndicatorState &indicator(IndicatorId id) const { return m_indicators[std::size_t(id)]; }
    const std::array<IndicatorState, IndicatorCount> &indicators() const { return m_indicators; }
    // Sets one indicator (a read-back, the second parser, a restored view).
    void setIndicator(IndicatorId id, const IndicatorState &state);
    // Enables or disables indicators, keeping their up or down state.
    void setIndicatorsEnabled(std::span<const IndicatorId> ids, bool enabled);
    void setAllIndicatorsEnabled(bool enabled, std::span<const IndicatorId> except = {});

signals:
    // ---- the line
    void connectionChanged(ConnectionState state);
    // The line broke (adapter pulled, device gone); the session has reset
    // and ended what ran (LineLost).
    void lineLost(const QString &portName, const QString &reason);
    // The connection ended (Disconnect, a failed handshake or a lost line):
    // what depends on it resets.
    void disconnected();
    // Every sentence sent or received, as the terminal shows it.
    void traffic(const QString &line, TrafficDirection direction);

    // ---- the exchanges
    // An exchange started or ended, or one waits: nothing else may start.
    void busyChanged(bool busy);
    void progress(const ExchangeProgress &progress);
    // The one result of an exchange.
    void exchangeEnded(const ExchangeResult &result);
    // What the user is told apart from the results: an answer that could not
    // be read, a start refused, a lost line.
    void message(MessageKind kind, const QString &caption, const QString &text);

    // ---- what the device reports
    // A parsed answer of the device.
    void answered(const DeviceAnswer &answer);
    // An answer that arrived while no exchange waited for it.
    void unsolicited(const UnsolicitedAnswer &answer);
    void indicatorChanged(IndicatorId id, const IndicatorState &state);
    // The device answered the query of an optional group (present) or left
    // it unanswered (absent: it does not have the group).
    void optionalGroupReported(OptionalGroup group, bool present);
    // The device took the bracket command of a write.
    void tamperAcknowledged();

    // ---- the update
    // The administrator entry is done: the bootloader runs may start.
    void vendorModeEntered();
    // A captured text while the bootloader owns the line.
    void bootloaderText(const QString &captured);
    // The runs: a line of their log, a notice (with its own title and icon)
    // and the CRC-32 of the production record of "Config Korvex".
    void bootloaderLog(const QString &line);
    void bootloaderMessage(const BootloaderMessage &message);
    void bootloaderConfigCrc(const QString &crcText);

private:
    friend struct SessionProbe; // tests look inside
    friend class SessionBootloaderLine;
    class Impl;

    // The exchanges and their step machine (for the probe of the tests).
    DeviceExchanges &exchanges();
    TrackDownloadSequence &trackDownload();
    // Whether an exchange of `kind` waits for the running one.
    bool isQueued(ExchangeKind kind) const;
    void sendNMEA(const QString &body);
    void sendRaw(const QByteArray &bytes);
    void setBootloaderActive(bool active) { m_bootloaderActive = active; }
    void onCaptured(const QString &text);
    void onLineLost(const QString &reason);
    void handleResponse(const QString &text);
    void applyAnswer(ResponseKind kind, const ResponseValues &values);
    void secondParser(const QString &text);
    void reportParseFailure(const ParseFailure &failure);
    void setState(ConnectionState state);
    void updateBusy();
    // Ends what runs (`how`, `reason`): the exchanges, a bootloader run, a
    // read of the configuration's greeting.
    void endAll(ExchangeEnd how, const QString &reason);
    void resetConnection();
    void emitProgress();
    void emitResult(const ExchangeResult &result);

    std::unique_ptr<IDeviceLine> m_line;
    std::unique_ptr<ISequencerTimer> m_timer;
    std::unique_ptr<Impl> d;
    BootloaderRun *m_bootloader = nullptr; // owned by d
    TrafficLog m_log;

    ConnectionState m_state = ConnectionState::Disconnected;
    QString m_portName;
    QString m_location;
    bool m_busy = false;
    // A pass over an older history entry has filled the window, and no
    // pass over the actual programming has completed since.
    bool m_olderProgrammingShown = false;
    bool m_failureShownThisStep = false;
    ExchangeProgress m_progress;

    TDeviceData m_record;
    TDevice m_identity;
    DeviceReport m_report;
    WriteInputs m_writeInputs;
    std::array<IndicatorState, IndicatorCount> m_indicators{};
    // Groups whose write step the device left unanswered in this write.
    std::array<bool, IndicatorCount> m_writeUnanswered{};
    bool m_tamperAcknowledged = false;
    int m_entriesRead = 0;

    // While set, every captured text goes to the bootloader (update window).
    bool m_bootloaderActive = false;
    // The bootloader run that goes on (Update or Configuration; None) and
    // the last notice it gave; a "Read Config" that waits for the greeting.
    ExchangeKind m_bootRun = ExchangeKind::None;
    QString m_bootLastMessage;
    bool m_readConfigPending = false;
    // Set by the first map verification and never cleared: reference and
    // checksum answers are compared while it is set.
    bool m_mapVerifyActive = false;
    bool m_mapVerifyResult = false;
    QString m_mapExpectedReference;
    // A track delete waits for its acknowledgement.
    bool m_trackDeleteFlag = false;
    MothershipSlots m_motherships;

    QString m_deviceReference;
};
