#include "main/CreateMapPage.h"

#include "ui_UnitMain.h"

#include "session/DeviceSession.h"
#include "map/MapDocument.h"
#include "map/MapVerification.h"
#include "domain/RegionCatalogue.h"
#include "ui/StatusText.h"

#include <QFileInfo>

namespace {} // namespace

CreateMapPage::CreateMapPage(Ui::TFormMain &ui, DeviceSession &session, MapDocument &document, QObject *parent)
    : QObject(parent),
      m_ui(ui),
      m_session(session),
      m_document(document),
      m_programming(new MapProgramming(session, document, this))
{
    connect(m_ui.BitBtn_EditMap, &QPushButton::clicked, this, &CreateMapPage::BitBtn_EditMapClick);
    connect(m_ui.BitBtn_ProgMap, &QPushButton::clicked, this, &CreateMapPage::BitBtn_ProgMapClick);
    connect(m_ui.BitBtn_VerifyMap, &QPushButton::clicked, this, &CreateMapPage::BitBtn_VerifyMapClick);
    // After the main window's own handler, which opens this page.
    connect(m_ui.BitBtn_CreateMap, &QPushButton::clicked, this, &CreateMapPage::BitBtn_CreateMapClick);

    connect(m_programming, &MapProgramming::pageProgressChanged, this, &CreateMapPage::showPageProgress);
    connect(m_programming, &MapProgramming::verdictChanged, this, &CreateMapPage::showVerdict);
    connect(m_programming, &MapProgramming::checksumMemoChanged, this,
            [this](const QStringList &lines) { m_ui.Memo_ChkSum_HDD->setPlainText(lines.join(QLatin1Char('\n'))); });
    connect(m_programming, &MapProgramming::mapVersionChanged, m_ui.Edit_MapVer_HDD, &QLineEdit::setText);
    connect(&m_document, &MapDocument::mapNameChanged, this, &CreateMapPage::showMapName);
    showMapName(m_document.mapName());
    // One map run at a time.
    connect(m_programming, &MapProgramming::runningChanged, this, &CreateMapPage::lockMapButtons);
    lockMapButtons(m_programming->running());
}

void CreateMapPage::lockMapButtons(bool running)
{
    for (QPushButton *button : {m_ui.BitBtn_EditMap, m_ui.BitBtn_ProgMap, m_ui.BitBtn_VerifyMap})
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
    m_programming->verifyMap(MapProgramming::Trigger::Automatic);
}

void CreateMapPage::showVerdict(MapVerdict verdict)
{
    m_ui.Label_VerifyMap_OK->setVisible(verdict == MapVerdict::Same);
    m_ui.Label_VerifyMap_Fail->setVisible(verdict == MapVerdict::Different);
    if (verdict == MapVerdict::Same)
        setStatusText(m_ui.Label_VerifyMap_OK, QString::fromLatin1(mapverify::OkText));
    else if (verdict == MapVerdict::Different)
        setStatusText(m_ui.Label_VerifyMap_Fail, QString::fromLatin1(mapverify::DifferentText));
}

void CreateMapPage::showPageProgress(const TPageProgress &values)
{
    const std::array<QProgressBar *, WirePageCount> bars = {m_ui.ProgressBar_P0, m_ui.ProgressBar_P1,
                                                            m_ui.ProgressBar_P2, m_ui.ProgressBar_P3,
                                                            m_ui.ProgressBar_P4, m_ui.ProgressBar_P5};
    for (std::size_t page = 0; page < bars.size(); ++page)
        bars[page]->setValue(values[page]);
}

void CreateMapPage::showMapName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    m_ui.Panel_MapName->setText(name);
    // The file name is the state this panel shows.
    announceName(m_ui.Panel_MapName, name.isEmpty() ? QStringLiteral("Map name") : name);
}
