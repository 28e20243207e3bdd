#pragma once

#include "device/ChangeIndicators.h"
#include "device/DeviceReport.h"
#include "device/FieldParsers.h"
#include "device/UnitDeviceData.h"
#include "device/UnsolicitedAnswer.h"
#include "exchange/CommandList.h"
#include "exchange/ConnectHandshake.h"
#include "exchange/ExchangeSequencer.h"
#include "exchange/ReadOutSequence.h"
#include "exchange/SequencerTimer.h"
#include "exchange/WriteSequence.h"
#include "link/DeviceLine.h"
#include "link/TrafficLog.h"
#include "map/RegionCatalogue.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <span>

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
// traffic log and the protocol state of the tool. Windows start exchanges
// through it and follow it through its signals; it knows no window.
class DeviceSession : public QObject,
                      private ISequencerHost,
                      private IConnectHost,
                      private IReadOutHost,
                      private IWriteHost
{
    Q_OBJECT

public:
    // The session owns the line and the timer; without a timer it uses a
    // real one on this thread.
    explicit DeviceSession(std::unique_ptr<IDeviceLine> line, std::unique_ptr<ISequencerTimer> timer = nullptr,
                           QObject *parent = nullptr);
    ~DeviceSession() override;

    // ---- the connection ----------------------------------------------------

    // Connect: resets as Disconnect does, opens `location` and starts the
    // handshake. `portName` is how messages name the port. False when the
    // port could not be opened (a message says why).
    bool connectPort(const QString &portName, const QString &location);
    // Disconnect: ends any running exchange at once, closes the line and
    // resets the protocol state of the connection.
    void disconnectPort();
    bool isOpen() const { return m_line->isOpen(); }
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

    // An exchange runs (the sequencer is not at step 0) or waits to start.
    bool isBusy() const { return m_busy; }

    // "Read-out Device" (0) or "Read History" (2).
    bool startReadOut(int histIndex);
    // "Save to Device": writes `record` and reads it back. Refused, with a
    // message, while writeRefusal() says why.
    bool startWrite(const TDeviceData &record, const WriteInputs &inputs);
    // Why a write may not start now: a history read ended before it had
    // read the device's actual programming whole, so the window shows an
    // older one. Nothing once a read of the actual programming completes.
    std::optional<QString> writeRefusal() const;
    // "Track =>": sends the prepared commands one by one.
    bool startCommandList(const QStringList &commands);

    // Further exchanges (map transfer, motherships, ...) register here and
    // are started by their first step.
    void addExchange(std::shared_ptr<IExchange> exchange);
    bool startExchange(int firstStep, int intervalMs, quint8 status = rs::Start, StartWhen when = StartWhen::Now);
    // Whether an exchange starting at `firstStep` waits for the running one.
    bool isQueued(int firstStep) const
    {
        return std::any_of(m_pending.begin(), m_pending.end(),
                           [firstStep](const PendingStart &p) { return p.step == firstStep; });
    }

    // Frames and sends one sentence and echoes it to the traffic view.
    void sendNMEA(const QString &body) override;
    // Raw bytes for the bootloader (no framing, no echo).
    void sendRaw(const QByteArray &bytes);
    // Waits for an answer that no step waits for (the identity greeting of
    // "Device Info", track data): sets the status without arming the timer.
    void expectResponse(quint8 status);

    // "Device Info": restarts the device, whose greeting is then reported.
    void requestDeviceInfo();

    ExchangeSequencer &sequencer() { return m_seq; }
    const ExchangeSequencer &sequencer() const { return m_seq; }
    IDeviceLine &line() { return *m_line; }

    // ---- protocol state ------------------------------------------------------

    // The configuration written, or to be written (DeviceRecord).
    TDeviceData &deviceRecord() { return m_record; }
    const TDeviceData &deviceRecord() const { return m_record; }
    // The identity of the last greeting (DeviceIdentity).
    const TDevice &deviceIdentity() const { return m_identity; }
    // What the device reported in the current or last read.
    const DeviceReport &report() const { return m_report; }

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

    // While set, every captured text goes to the bootloader (update window).
    bool BootloaderActive = false;
    // Set by the first map verification and never cleared: reference and
    // checksum answers are compared while it is set.
    bool MapVerifyActive = false;
    bool MapVerify_Result = false;
    // A track delete waits for its acknowledgement.
    bool TrackDeleteFlag = false;
    // The administrator entry that writes send (what the device reported
    // for its selected history entry is report().admin).
    QString AdminID;
    QString ProgDate;
    // The eight mothership MMSIs, as last reported.
    std::array<QString, 8> MothershipMMSI;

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

private:
    // ISequencerHost
    void showProgress(bool visible, int value) override;
    void setBusyCursor(bool busy) override;
    void sequencerIdle() override;
    void showError(const QString &text) override;
    void showInformation(const QString &text) override;

    // IConnectHost
    void showConnecting() override;
    bool reopenForHandshake() override;
    void abortConnection() override;
    void showConnected() override;

    // IReadOutHost
    void readPassStarted() override;
    void readPassCompleted() override;
    void updateIndicators(std::span<const IndicatorId> ids) override;
    void setGroupVisible(OptionalGroup group, bool visible) override;
    void readBackFinished() override;

    // IWriteHost
    TDeviceData &writtenRecord() override { return m_record; }
    WriteInputs writeInputs() override { return m_writeInputs; }
    void tamperCommandAcknowledged() override;
    void writeStepUnanswered(std::span<const IndicatorId> indicators) override;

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

    std::unique_ptr<IDeviceLine> m_line;
    std::unique_ptr<ISequencerTimer> m_timer;
    ExchangeSequencer m_seq;
    std::shared_ptr<CommandListSequence> m_commandList;
    QStringList m_commands;
    TrafficLog m_log;

    ConnectionState m_state = ConnectionState::Disconnected;
    QString m_portName;
    QString m_location;
    bool m_busy = false;
    bool m_failureShownThisStep = false;

    struct PendingStart
    {
        int step;
        int intervalMs;
        quint8 status;
    };
    // Exchanges that wait for the running one, in the order they were asked for.
    std::deque<PendingStart> m_pending;

    // A pass over an older history entry has filled the window, and no
    // pass over the actual programming has completed since.
    bool m_olderProgrammingShown = false;

    TDeviceData m_record;
    TDevice m_identity;
    DeviceReport m_report;
    WriteInputs m_writeInputs;
    std::array<IndicatorState, IndicatorCount> m_indicators{};
    // Groups whose write step the device left unanswered in this write.
    std::array<bool, IndicatorCount> m_writeUnanswered{};

    TCountry m_country = cyAfrica;
    QString m_expectedReference;
    QString m_deviceReference;
};
