/*
 * Wires the Create Map page's buttons and displays to MapProgramming, which does the map work. The
 * buttons call into MapProgramming. Its signals bring back page progress, the verification
 * verdict, the disk map's checksum lines and version, and whether a run is going, which locks the
 * three map buttons. The page also shows the device's map answers passed in by its owner and
 * copies its map reference fields to and from TFormValues.
 */
#include "main/CreateMapPage.h"

#include "ui_CreateMapPage.h"

#include "config/StagedRecord.h"
#include "main/AccessLevelWidgets.h"
#include "session/DeviceSession.h"
#include "map/MapDocument.h"
#include "map/MapVerification.h"
#include "domain/RegionCatalogue.h"
#include "ui/StatusText.h"

#include <QFileInfo>
#include <QFontDatabase>

CreateMapPage::CreateMapPage(DeviceSession &session, RegionChoice &region, MapDocument &document, QWidget *parent)
    : QWidget(parent),
      ui(new Ui::CreateMapPage),
      m_session(session),
      m_document(document),
      m_programming(new MapProgramming(session, region, document, this))
{
    ui->setupUi(this);
    // Each status label passes its own designer text through setStatusText once at start.
    for (QLabel *status : {ui->Label_VerifyMap_OK, ui->Label_VerifyMap_Fail})
        setStatusText(status, status->text());
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QWidget *reference : {ui->Edit_MapReference_Dev, ui->Edit_MapReference_HDD})
        reference->setFont(mono);
    connect(ui->BitBtn_EditMap, &QPushButton::clicked, this, &CreateMapPage::BitBtn_EditMapClick);
    connect(ui->BitBtn_ProgMap, &QPushButton::clicked, this, &CreateMapPage::BitBtn_ProgMapClick);
    connect(ui->BitBtn_VerifyMap, &QPushButton::clicked, this, &CreateMapPage::BitBtn_VerifyMapClick);

    connect(m_programming, &MapProgramming::pageProgressChanged, this, &CreateMapPage::showPageProgress);
    connect(m_programming, &MapProgramming::verdictChanged, this, &CreateMapPage::showVerdict);
    connect(m_programming, &MapProgramming::checksumMemoChanged, this,
            [this](const QStringList &lines) { ui->Memo_ChkSum_HDD->setPlainText(lines.join(QLatin1Char('\n'))); });
    connect(m_programming, &MapProgramming::mapVersionChanged, ui->Edit_MapVer_HDD, &QLineEdit::setText);
    connect(&m_document, &MapDocument::mapNameChanged, this, &CreateMapPage::showMapName);
    // The signal only reports later changes, so the present name is shown once here.
    showMapName(m_document.mapName());
    // One map run at a time.
    connect(m_programming, &MapProgramming::runningChanged, this, &CreateMapPage::lockMapButtons);
    // The lock is set from the current running state as well, rather than waiting for the first
    // runningChanged.
    lockMapButtons(m_programming->running());
}

CreateMapPage::~CreateMapPage()
{
    delete ui;
}

void CreateMapPage::lockMapButtons(bool running)
{
    for (QPushButton *button : {ui->BitBtn_EditMap, ui->BitBtn_ProgMap, ui->BitBtn_VerifyMap})
        button->setEnabled(!running);
}

void CreateMapPage::BitBtn_EditMapClick()
{
    m_programming->editMap();
}

void CreateMapPage::BitBtn_ProgMapClick()
{
    m_programming->programMap();
}

void CreateMapPage::BitBtn_VerifyMapClick()
{
    m_programming->verifyChosenMap();
}

void CreateMapPage::BitBtn_CreateMapClick()
{
    m_programming->showCurrentMap();
}

void CreateMapPage::mapEditorClosed()
{
    // Passes Trigger::Automatic, unlike the Verify Map button, which goes through
    // verifyChosenMap().
    m_programming->verifyMap(MapProgramming::Trigger::Automatic);
}

void CreateMapPage::showVerdict(MapVerdict verdict)
{
    // Only Same or Different shows a label; any other verdict leaves both labels hidden.
    ui->Label_VerifyMap_OK->setVisible(verdict == MapVerdict::Same);
    ui->Label_VerifyMap_Fail->setVisible(verdict == MapVerdict::Different);
    if (verdict == MapVerdict::Same)
        setStatusText(ui->Label_VerifyMap_OK, QString::fromLatin1(mapverify::OkText));
    else if (verdict == MapVerdict::Different)
        setStatusText(ui->Label_VerifyMap_Fail, QString::fromLatin1(mapverify::DifferentText));
}

void CreateMapPage::showPageProgress(const TPageProgress &values)
{
    // The six bars are listed in page order, so values[0] drives P0 and values[5] drives P5; the
    // initializer holds six bars for an array sized WirePageCount.
    const std::array<QProgressBar *, WirePageCount> bars = {ui->ProgressBar_P0, ui->ProgressBar_P1, ui->ProgressBar_P2,
                                                            ui->ProgressBar_P3, ui->ProgressBar_P4, ui->ProgressBar_P5};
    for (std::size_t page = 0; page < bars.size(); ++page)
        bars[page]->setValue(values[page]);
}

void CreateMapPage::showMapName(const QString &path)
{
    // Only the file name is shown, not the folder; an empty path leaves the panel empty and
    // announces it as "Map name".
    const QString name = QFileInfo(path).fileName();
    ui->Panel_MapName->setText(name);
    // The file name is the state this panel shows.
    announceName(ui->Panel_MapName, name.isEmpty() ? QStringLiteral("Map name") : name);
}

void CreateMapPage::showValues(const MapChecksumValues &v)
{
    ui->Edit_MapVer_KRV->setText(v.text);
    // The version field is always updated, but the device's checksum lines reach the memo only
    // while the session has a map verification active.
    if (m_session.mapVerifyActive())
        ui->Memo_ChkSum_KRV->setPlainText(v.memoLines.join(QLatin1Char('\n')));
}

void CreateMapPage::showValues(const TrackPageValues &v)
{
    ui->Edit_TrackPage->setText(v.page);
}

void CreateMapPage::showValues(const MapReferenceValues &v)
{
    ui->Edit_MapReference_Dev->setText(v.reference);
}

// ---- configuration values ------------------------------------------------------

void CreateMapPage::readValues(TFormValues &v) const
{
    v.mapReferenceDev = ui->Edit_MapReference_Dev->text();
    v.mapReferenceHdd = ui->Edit_MapReference_HDD->text();
}

void CreateMapPage::writeValues(const TFormValues &v)
{
    ui->Edit_MapReference_Dev->setText(v.mapReferenceDev);
    ui->Edit_MapReference_HDD->setText(v.mapReferenceHdd);
}

void CreateMapPage::addAccessWidgets(AccessLevelWidgets &widgets)
{
    // Both the whole page and GroupBox_Safe are registered; the access levels decide what to do
    // with each.
    widgets.pages.append(this);
    widgets.controls.append(ui->GroupBox_Safe);
}

void CreateMapPage::clearVerdict()
{
    ui->Label_VerifyMap_OK->hide();
    ui->Label_VerifyMap_Fail->hide();
}

#include "moc_CreateMapPage.cpp"
