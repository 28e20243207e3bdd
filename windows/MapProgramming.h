#pragma once

#include "session/DeviceSession.h"
#include "ui/Prompts.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class MapDocument;
class RegionChoice;

// What the "Create Map" page does, without its widgets: programming the
// map of the shared map document into the device, verifying the device's
// map against it, and opening the map editor. The session runs the
// programming and the verification; this class starts them and shows their
// results. A run asked for while another exchange runs waits for it.
class MapProgramming : public QObject
{
    Q_OBJECT

public:
    // Why a verification runs: a press on "Verify Map" (a device that is not
    // connected is then reported), or on its own (the page was opened, the
    // map window closed), when only the PC's side is shown.
    enum class Trigger { User, Automatic };

    MapProgramming(DeviceSession &session, RegionChoice &region, MapDocument &document, QObject *parent = nullptr);
    ~MapProgramming() override;

    // "Program Map (HDD  to  Korvex)": the map file (chosen first when none
    // is), loaded, then steps 50..55. True when the run started or waits
    // for the running exchange.
    bool programMap();
    // "Verify Map (Korvex  with HDD)": a map file chosen, then verifyMap.
    bool verifyChosenMap();
    // "Create Map": verifies the current map, or asks for one as "Verify
    // Map" does when none was chosen.
    bool showCurrentMap();
    // Verify map: loads the map, shows its checksums and starts steps 54
    // and 55. Also run when the map window has closed.
    bool verifyMap(Trigger trigger = Trigger::Automatic);
    // "Edit Map-Data  (HDD)", and step 56 after a track download.
    void editMap();

    // The prompts the map file is chosen with: the map window's open
    // dialog, preset for the chosen region, under the operation's title.
    // Without them no file can be chosen. They must outlive this.
    void setPrompts(Prompts &prompts) { m_prompts = &prompts; }
    // Shows the map editor (the map window) modally. Without it nothing
    // opens.
    std::function<void()> mapEditor;
    // The administrator and date "Program Map" records in the device (the
    // access state's); without it the device records "USER" and no date.
    std::function<AdminStamp()> adminStamp;

    // A programming run or a verification started here runs, or waits for
    // the running exchange: "Program Map", "Edit Map-Data" and "Verify Map"
    // are locked until the session is idle again.
    bool running() const { return m_running; }

    static const QString &notConnectedMessage();
    // The titles of the map file choice: "Program Map" ("Map-Open"), and
    // "Verify Map" ("Select Map").
    static const QString &openMapTitle();
    static const QString &selectMapTitle();

signals:
    // ProgressBar_P0..ProgressBar_P5, by wire page.
    void pageProgressChanged(const TPageProgress &values);
    // Label_VerifyMap_OK / Label_VerifyMap_Fail.
    void verdictChanged(MapVerdict verdict);
    // Memo_ChkSum_HDD: the PC's six checksums, one line per wire page.
    void checksumMemoChanged(const QStringList &lines);
    // Edit_MapVer_HDD: the PC's six checksums joined by ",", or empty.
    void mapVersionChanged(const QString &text);
    // running() changed.
    void runningChanged(bool running);
    // What went wrong before a run was asked for (a map that cannot be read
    // or sent, no device); the run's own message is in its result.
    void failed(const QString &text);

private:
    void setRunning(bool running);
    void runEnded(const MapRunResult &result);
    void showExpectation(const MapExpectation &expectation);
    QString choose(const QString &title);
    bool loadMap();
    void showError(const QString &text);

    DeviceSession &m_session;
    RegionChoice &m_region;
    MapDocument &m_document;
    // The map document's map as it is now, with its region's pages; nothing
    // when it cannot be encoded.
    std::optional<MapSnapshot> snapshot() const;

    bool m_running = false;
    Prompts *m_prompts = nullptr;
};
