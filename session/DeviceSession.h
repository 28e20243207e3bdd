#pragma once

#include "device/ChangeIndicators.h"
#include "device/DeviceReport.h"
#include "device/FieldParsers.h"
#include "device/ResponseStatus.h"
#include "device/UnitDeviceData.h"
#include "device/UnsolicitedAnswer.h"
#include "exchange/ExchangeKind.h"
#include "exchange/OptionalGroup.h"
#include "exchange/SequencerTimer.h"
#include "exchange/WriteCommands.h"
#include "firmware/BootloaderRun.h"
#include "link/DeviceLine.h"
#include "link/TrafficLog.h"
#include "domain/MapContent.h"
#include "domain/MapSentenceBuilder.h"
#include "domain/MapSnapshot.h"
#include "domain/MapVerdict.h"
#include "domain/RegionCatalogue.h"
#include "exchange/TrackDownloadResult.h"
#include "tools/MothershipMmsis.h"
#include "track/TTrack.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <span>

class DeviceExchanges;
class MapTransferSequence;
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

// The one owner of the line to the device: the serial line, the exchange
// sequencer and its timer, the response dispatch, the capture routing, the
// bootloader runs, the traffic log and the protocol state of the tool.
// Windows start every exchange by one of its named methods and follow it
// through its signals; it knows no window.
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

    // ---- the connection ----------------------------------------------------

    // Connect: resets as Disconnect does, opens `location` and starts the
    // handshake. `portName` is how messages name the port. False when the
    // port could not be opened (a message says why).
    bool connectPort(const QString &portName, const QString &location);
    // Disconnect: ends any running exchange at once, closes the line and
    // resets the protocol state of the connection.
    void disconnectPort();
    bool isOpen() const;
    ConnectionState connectionState() const { return m_state; }
    QString portName() const { return m_portName; }
    QString portLocation() const { return m_location; }
    // Opens the last chosen port without a handshake (the terminal and the
    // update window use the line on their own). False with a message when
    // it cannot be opened.
    bool openForService(const QString &portName, const QString &location, QString *error = nullptr);

    // ---- exchanges ---------------------------------------------------------

    enum class StartWhen {
        Now,         // refused while another exchange runs
        AfterRunning // waits until the running exchange, and those that waited before, have ended
    };

    // An exchange runs or waits to start. Every start below is refused
    // (false) while one runs, unless it says otherwise.
    bool isBusy() const { return m_busy; }
    // The step that runs (0: none) and what it waits for.
    int exchangeStep() const;
    quint8 responseStatus() const;

    // "Read-out Device": reads the device's configuration.
    bool startReadOut(StartWhen when = StartWhen::Now);
    // "Read History": the same read of history entry 2, into its column.
    bool startHistoryRead(StartWhen when = StartWhen::Now);
    // "Save to Device": writes `record` and reads it back (writeJudged).
    // Refused, with a message, while writeRefusal() says why.
    bool startWrite(const TDeviceData &record, const WriteInputs &inputs);
    // Why a write may not start now: a history read ended before it had
    // read the device's actual programming whole, so the window shows an
    // older one. Nothing once a read of the actual programming completes.
    std::optional<QString> writeRefusal() const;
    // "Track =>": sends the prepared commands one by one.
    bool startCommandList(const QStringList &commands);

    // Opening the mothership window: the eight queries; mothershipsRead
    // gives the slots 200 ms after the last. An answer that comes later is
    // reported as an unsolicited answer.
    bool readMotherships();
    // "Save and Close": writes the window's fields and reads the written
    // slots back (mothershipsWritten). `read` says which fields show what
    // the device reported: an empty field that does not is left out, not
    // cleared. A field that is no number is refused with a message before
    // anything is sent.
    bool writeMotherships(const mothership::Slots &fields, const mothership::ReadSlots &read);
    // The eight mothership MMSIs as last reported (or saved).
    const mothership::Slots &motherships() const { return m_motherships.values(); }

    // "Delete" of the GPS track: PKVX,SET,TRACK,0; the device's
    // acknowledgement arrives as an unsolicited answer (trackDeleted). False
    // while the line is closed.
    bool deleteTrack();
    // "Factory Reset": PKVX,SET,FACTORY, which the device does not answer.
    // False while the line is closed.
    bool factoryReset();

    // "Update": PKVX,VEND,X, then PKVX,SET,ADM with the administrator and
    // `progDate`, which becomes the programming date; then
    // updateWindowRequested. The exchange lasts until updateWindowClosed.
    bool startAdminEntry(const QString &progDate);
    // The update window has closed: a bootloader run still going stops,
    // PKVX,VEND,L goes out when the entry left the device in vendor mode,
    // and the administrator entry ends.
    void updateWindowClosed();

    // The bootloader runs of the update window, on the session's timer:
    // "Start Update", "Config Korvex" and "Read Config" (which restarts the
    // device, whose greeting is then reported as an answer).
    BootloaderRun::StartResult startUpdate(const QString &path);
    BootloaderRun::StartResult startConfiguration(const ConfigRecordInput &input);
    bool readConfiguration();
    const BootloaderRun &bootloaderRun() const { return *m_bootloader; }
    // Every captured text goes to the bootloader run (BootloaderActive).
    bool bootloaderActive() const { return m_bootloaderActive; }

    // "Device Info": restarts the device, whose greeting is then reported.
    void requestDeviceInfo();

    // ---- the map transfer and the track download ------------------------

    // A map reaches the session only as a snapshot, taken and checked when
    // the user asked for the run: the session keeps it, and a run that waits
    // for another exchange sends and compares exactly that map, whatever the
    // map window loads meanwhile.

    // "Program Map": PKVX,VEND,X, PKVX,SET,ADM, the reference and the map
    // sentences of `map`, PKVX,VEND,W, then the verification against the map
    // sent (steps 50..55). Waits for a running exchange; asked for again
    // while it waits, it runs once (true), with the map it was first asked
    // for with.
    bool programMap(const MapSnapshot &map);
    // Verify map: compares the device's reference and page checksums with
    // `map` (steps 54 and 55). Waits for a running exchange.
    bool verifyMap(const MapSnapshot &map);
    // Whether a map programming or verification waits for the running exchange.
    bool mapRunQueued() const;
    // The reference and checksums the device should report for `map`, set
    // now (mapChecksumsExpected). False, with nothing set, when the map
    // cannot be encoded.
    bool expectMap(const MapSnapshot &map);

    // "Download" of the GPS track: PKVX,GET,TRACK into the track file beside
    // `mapPath`, the points decoded on `pages` (those of the map the device
    // holds); trackDownloadEnded, then trackMapEditorRequested when points
    // came. Refused while another exchange runs.
    bool downloadTrack(const QString &mapPath, const TMapReference &pages);
    // The last download's track (Word1 and Word2 kept across downloads).
    const TTrack &downloadedTrack() const;

    // ---- protocol state ------------------------------------------------------

    // The configuration written, or to be written (DeviceRecord).
    const TDeviceData &deviceRecord() const { return m_record; }
    // The identity of the last greeting (DeviceIdentity).
    const TDevice &deviceIdentity() const { return m_identity; }
    // What the device reported in the current or last read.
    const DeviceReport &report() const { return m_report; }

    // AdminID: the administrator the access level names, recorded in the
    // device with every write, map programming and update.
    QString adminId() const { return m_adminId; }
    void setAdminId(const QString &adminId) { m_adminId = adminId; }
    // ProgDate: the programming date recorded with them; set when the main
    // window first shows, by every write and by "Update".
    QString progDate() const { return m_progDate; }
    void setProgDate(const QString &progDate) { m_progDate = progDate; }

    // The checksums the device should report for the PC's map
    // (Map_CheckSum_HDD): from now on the reference and checksum answers
    // are compared with the PC's map (MapVerifyActive, MapVerify_Result).
    void expectMapChecksums(const std::array<int, 6> &sums);
    bool mapVerifyActive() const { return m_mapVerifyActive; }
    bool mapVerifyResult() const { return m_mapVerifyResult; }

    const IndicatorState &indicator(IndicatorId id) const { return m_indicators[std::size_t(id)]; }
    const std::array<IndicatorState, IndicatorCount> &indicators() const { return m_indicators; }
    // Sets one indicator (a read-back, the second parser, a restored view).
    void setIndicator(IndicatorId id, const IndicatorState &state);
    // Enables or disables indicators, keeping their up or down state.
    void setIndicatorsEnabled(std::span<const IndicatorId> ids, bool enabled);
    void setAllIndicatorsEnabled(bool enabled, std::span<const IndicatorId> except = {});

    // The traffic log in `folder`, opened once and kept open.
    bool openTrafficLog(const QString &folder);
    bool trafficLogOpen() const { return m_log.isOpen(); }
    QString trafficLogPath() const { return m_log.path(); }

    // The chosen region (MapCountry) and the map reference expected for it
    // (Edit_MapReference_HDD).
    TCountry mapCountry() const { return m_country; }
    void setMapCountry(TCountry country);
    QString expectedMapReference() const { return m_expectedReference; }
    void setExpectedMapReference(const QString &reference);
    // The reference the device reported in this connection, if any.
    QString deviceMapReference() const { return m_deviceReference; }

signals:
    void connectionChanged(ConnectionState state);
    // An exchange started or ended; windows show the busy cursor and lock
    // the buttons that start exchanges.
    void busyChanged(bool busy);
    // ProgressBar_Connect and ProgressBar_Save.
    void progressChanged(bool visible, int value);
    // A message box for the user.
    void message(MessageKind kind, const QString &caption, const QString &text);
    // A parsed answer of the device.
    void answered(const DeviceAnswer &answer);
    void indicatorChanged(IndicatorId id, const IndicatorState &state);
    void groupVisibilityChanged(OptionalGroup group, bool visible);
    // An answer that arrived while no exchange waited for it.
    void unsolicited(const UnsolicitedAnswer &answer);
    // A captured text while the bootloader owns the line.
    void bootloaderText(const QString &captured);
    // Every sentence sent or received, as the terminal shows it.
    void traffic(const QString &line, TrafficDirection direction);
    // The line broke (adapter pulled, device gone); the session has reset.
    void lineLost(const QString &portName, const QString &reason);
    // The device took the bracket command: "Please insert Korvex into
    // desired Bracket !".
    void tamperAcknowledged();
    // The read-back after a write has been judged.
    void writeJudged(bool success);
    // Step 200 progress (ProgressBar_TrackProg).
    void commandListProgress(int percent);
    void mapCountryChanged(TCountry country);
    void expectedMapReferenceChanged(const QString &reference);
    // The connection ended (Disconnect, abort or lost line): what depends on
    // it resets (the region file is read again, the logo reloaded).
    void disconnected();

    // The mothership slots, 200 ms after the last query (Timer1), and the
    // slots the device answered for by then.
    void mothershipsRead(const mothership::Slots &values, const mothership::ReadSlots &read);
    // A mothership write was read back and judged; its message was shown.
    void mothershipsWritten(const MothershipWriteResult &result);

    // The administrator entry is done: the update window opens.
    void updateWindowRequested();
    // The bootloader runs: a line of Memo_Log, a message box, the
    // transfer's progress, grid row "CRC-32", and the end of a run (the
    // update window closes).
    void bootloaderLog(const QString &line);
    void bootloaderMessage(const BootloaderMessage &message);
    void bootloaderProgress(const TransferProgress &progress);
    void bootloaderConfigCrc(const QString &crcText);
    void bootloaderRunEnded(RunOutcome outcome);

    // A map run: ProgressBar_P0..ProgressBar_P5 by wire page, the verdict
    // labels, and the checksums the device should report for the PC's map
    // (Map_CheckSum_HDD, Memo_ChkSum_HDD, Edit_MapVer_HDD).
    void mapPageProgress(const TPageProgress &values);
    void mapVerdict(MapVerdict verdict);
    void mapChecksumsExpected(const std::array<int, WirePageCount> &sums);
    // Step 56: the map editor opens (as "Edit Map-Data  (HDD)" does).
    void mapEditorRequested();
    // A track download ended ("Loading..." goes); `track` is what it decoded.
    void trackDownloadEnded(const TrackDownloadResult &result, const TTrack &track);
    // The track of `mapPath` was written with at least one point: the map
    // editor opens on it. The exchange has already ended.
    void trackMapEditorRequested(const QString &mapPath);

private:
    friend struct SessionProbe; // tests look inside
    friend class SessionBootloaderLine;
    class Impl;

    // The exchanges and their step machine (for the probe of the tests).
    DeviceExchanges &exchanges();
    MapTransferSequence &mapTransfer();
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
    void endExchange();
    void resetConnection();
    void abortConnection();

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

    TDeviceData m_record;
    TDevice m_identity;
    DeviceReport m_report;
    WriteInputs m_writeInputs;
    std::array<IndicatorState, IndicatorCount> m_indicators{};
    // Groups whose write step the device left unanswered in this write.
    std::array<bool, IndicatorCount> m_writeUnanswered{};

    // While set, every captured text goes to the bootloader (update window).
    bool m_bootloaderActive = false;
    // Set by the first map verification and never cleared: reference and
    // checksum answers are compared while it is set.
    bool m_mapVerifyActive = false;
    bool m_mapVerifyResult = false;
    // A track delete waits for its acknowledgement.
    bool m_trackDeleteFlag = false;
    QString m_adminId;
    QString m_progDate;
    MothershipSlots m_motherships;

    TCountry m_country = cyAfrica;
    QString m_expectedReference;
    QString m_deviceReference;
};
