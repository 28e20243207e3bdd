#include "main/TrackPanel.h"

#include "main/AdminPage.h"
#include "main/CreateMapPage.h"
#include "main/HistoryPage.h"
#include "main/ParametersPage.h"
#include "main/StaticPage.h"
#include "ui_AdminPage.h"
#include "ui_CreateMapPage.h"
#include "ui_HistoryPage.h"
#include "ui_ParametersPage.h"
#include "ui_StaticPage.h"

#include "ui/StatusText.h"
#include "main/UnitMain.h"
#include "track/TrackFile.h"
#include "track/TrackOverwrite.h"
#include "track/TrackPages.h"

#include <QDir>
#include <QFileInfo>

TrackPanel::TrackPanel(TFormMain &form, DeviceSession &session, MapDocument &map)
    : QObject(&form),
      m_form(form),
      m_admin(form.pages().admin),
      m_createMap(form.pages().createMap),
      m_session(session),
      m_map(map)
{
    setObjectName(QStringLiteral("TrackPanel"));
    connect(&m_session, &DeviceSession::exchangeEnded, this, [this](const ExchangeResult &result) {
        if (const auto *download = std::get_if<TrackDownloadResult>(&result))
            downloadEnded(*download);
    });

    for (QLabel *status : {m_admin.ui->Label_Loading, m_admin.ui->Label_TrackData})
        status->setAccessibleName(status->text());

    connect(m_admin.ui->BitBtn_DownloadTrack, &QPushButton::clicked, this, &TrackPanel::BitBtn_DownloadTrackClick);
    connect(m_admin.ui->BitBtn_TrackDel, &QPushButton::clicked, this, &TrackPanel::BitBtn_TrackDelClick);

    connect(&m_session, &DeviceSession::unsolicited, this, [this](const UnsolicitedAnswer &answer) {
        if (answer.trackDeleted)
            setShown(m_admin.ui->Label_TrackData, true);
    });
    // Nothing starts a download or a delete while another exchange runs: its
    // acknowledgements and answers would be taken for the other's.
    connect(&m_session, &DeviceSession::busyChanged, this, [this](bool busy) {
        m_admin.ui->BitBtn_DownloadTrack->setEnabled(!busy);
        m_admin.ui->BitBtn_TrackDel->setEnabled(!busy);
    });
    connect(&m_session, &DeviceSession::disconnected, this, [this] {
        // A download cut off by the disconnect has ended (its result said
        // so): "Loading..." is gone.
        if (m_loading) {
            m_loading = false;
            setShown(m_admin.ui->Label_Loading, false);
        }
    });
}

TrackPanel::~TrackPanel() = default;

void TrackPanel::BitBtn_DownloadTrackClick()
{
    if (!connected(QStringLiteral("Download")))
        return;
    setShown(m_admin.ui->Label_TrackData, false);

    const TMapFileDialog dialog = mapdialogs::openPreset(m_form.regionChoice().country(), m_map.dataFolder());
    const QString path = m_form.prompts().openFile(dialog);
    // No, like a cancelled choice, downloads nothing: the device keeps its
    // log, and the track file its track.
    if (path.isEmpty() || !mayReplaceTrackFile(path)) {
        setShown(m_admin.ui->Label_TrackData, true);
        return;
    }
    m_mapName = path;
    m_createMap.ui->Panel_MapName->setText(QFileInfo(path).fileName());

    const std::optional<TMapReference> pages = regionPages();
    if (!pages) {
        setShown(m_admin.ui->Label_TrackData, true);
        return;
    }
    // The points lie on the pages of the map the device holds.
    const trackpages::TChoice choice =
        trackpages::choose(m_session.deviceMapReference(), m_form.regionChoice().country(), *pages);
    if (choice.notice)
        m_form.prompts().information(*choice.notice);
    setShown(m_admin.ui->Label_Loading, true);
    m_loading = true;
    if (!m_session.downloadTrack(path, choice.pages)) {
        m_loading = false;
        setShown(m_admin.ui->Label_Loading, false);
        showError(QStringLiteral("Another exchange with the device is running.\r\n"
                                 "Wait until it has ended, then press \"Download\" again."));
    }
}

// The download has ended: "Loading..." goes, "No Data" shows when the log
// gave no point; a track with points written whole opens the map editor on
// it (the exchange has already ended: the editor is modal). A download that
// was stopped or lost its line changes nothing else.
void TrackPanel::downloadEnded(const TrackDownloadResult &result)
{
    m_loading = false;
    setShown(m_admin.ui->Label_Loading, false);
    if (result.common.end == ExchangeEnd::Interrupted || result.common.end == ExchangeEnd::LineLost)
        return;
    m_track = result.track;
    if (result.noData())
        setShown(m_admin.ui->Label_TrackData, true);
    const bool kept = result.outcome == TrackDownloadResult::Outcome::Damaged && result.points > 0;
    if (result.outcome != TrackDownloadResult::Outcome::Complete && !kept)
        return;
    // The map the track lies beside is the map now (MapName, MapFileChosen).
    m_map.setMapName(result.mapPath, true);
    if (result.points > 0)
        m_form.menu().pageControl->setCurrentWidget(&m_createMap);
    if (result.opensEditor() && openMapEditor)
        openMapEditor(result.mapPath);
}

std::optional<TMapReference> TrackPanel::regionPages()
{
    // The region map file of the data folder, read once per connection.
    const QString error = m_map.loadRegionPages(m_form.regionChoice().country());
    if (!error.isEmpty()) {
        showError(QStringLiteral("The pages of the region could not be read from its region map file.\r\n%1\r\n"
                                 "Put the region data into the working folder (korvex-datagen makes it), "
                                 "then press \"Download\" again.")
                      .arg(error));
        return std::nullopt;
    }
    return m_map.region().file().MapReference;
}

void TrackPanel::BitBtn_TrackDelClick()
{
    if (!connected(QStringLiteral("Delete")))
        return;
    if (!confirmDelete())
        return;
    setShown(m_admin.ui->Label_TrackData, false);
    m_session.deleteTrack();
}

bool TrackPanel::connected(const QString &button)
{
    if (m_session.isOpen())
        return true;
    showError(
        QStringLiteral("No device is connected.\r\nConnect to the device first, then press \"%1\" again.").arg(button));
    return false;
}

bool TrackPanel::mayReplaceTrackFile(const QString &mapPath)
{
    const QString trackFile = trackfile::fileName(mapPath);
    const std::optional<qsizetype> held = trackoverwrite::heldLines(trackFile);
    if (!held)
        return true;
    const QString caption = QString::fromLatin1(trackoverwrite::kDownloadCaption);
    const QString text = trackoverwrite::question(trackFile, *held, trackoverwrite::Replacement::Download);
    return m_form.prompts().question(Prompts::Icon::Question, caption, text, Prompts::Yes | Prompts::No, Prompts::No)
        == Prompts::Yes;
}

bool TrackPanel::confirmDelete()
{
    const QString caption = QString::fromLatin1(kDeleteCaption);
    const QString text = QString::fromLatin1(kDeleteQuestion);
    return m_form.prompts().question(Prompts::Icon::Question, caption, text, Prompts::Yes | Prompts::No, Prompts::No)
        == Prompts::Yes;
}

void TrackPanel::showError(const QString &text)
{
    m_form.prompts().error(text);
}

// A status label: screen readers read its text when it appears.
void TrackPanel::setShown(QLabel *label, bool shown)
{
    label->setVisible(shown);
    if (shown)
        announceName(label, label->text());
}

#include "moc_TrackPanel.cpp"
