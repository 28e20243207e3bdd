#include "main/MainExchanges.h"

#include "ui_UnitMain.h"

#include "device/ChangeIndicators.h"
#include "device/FixedLists.h"
#include "exchange/CommandList.h"
#include "main/FormValues.h"
#include "main/HistoryGrid.h"
#include "main/UnitMain.h"
#include "domain/RegionCatalogue.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

// Written as text files with CR LF line ends.
bool writeLines(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const QString &line : lines) {
        file.write(line.toLatin1());
        file.write("\r\n");
    }
    return true;
}

} // namespace

MainExchanges::MainExchanges(TFormMain &form, DeviceSession &session) : QObject(&form), m_form(form), m_session(session)
{
    Ui::TFormMain &ui = *m_form.ui;
    connect(ui.BitBtn_Save, &QPushButton::clicked, this, &MainExchanges::BitBtn_SaveClick);
    connect(ui.Button_Save_Admin, &QPushButton::clicked, this, &MainExchanges::Button_Save_AdminClick);
    connect(ui.Button_TeachIn, &QPushButton::clicked, this, &MainExchanges::Button_TeachInClick);
    connect(ui.Button_Get_Admin, &QPushButton::clicked, this, &MainExchanges::Button_Get_AdminClick);
    connect(ui.Button_History, &QPushButton::clicked, this, &MainExchanges::Button_HistoryClick);
    connect(ui.Button_SetTrack, &QPushButton::clicked, this, &MainExchanges::Button_SetTrackClick);
    m_form.administratorSave = [this] { Button_Save_AdminClick(); };
}

// ---- starting exchanges ----------------------------------------------------

void MainExchanges::BitBtn_SaveClick()
{
    if (m_session.isBusy())
        return;
    // Before staging: the window's values may be an older programming.
    if (const auto why = m_session.writeRefusal()) {
        m_form.showError(*why);
        return;
    }
    m_session.setAllIndicatorsEnabled(false);

    const StageResult staged = m_form.stageWindow(readFormValues(*m_form.ui), TDeviceData{});
    if (!staged.ok)
        return;
    m_session.startWrite(staged.record, writeInputs(staged.adminId, staged.progDate));
}

void MainExchanges::Button_Save_AdminClick()
{
    m_form.ui->Edit_ID_MMSI->setText(m_form.ui->Edit_Serial2->text());
    m_form.ui->Edit_ID_Unit->setText(m_form.ui->Edit_Serial1->text());
    BitBtn_SaveClick();
}

void MainExchanges::Button_TeachInClick()
{
    m_form.ui->Edit_TamperKey->setText(allZeroKey());
    Button_Save_AdminClick();
}

void MainExchanges::clearForRead()
{
    Ui::TFormMain &ui = *m_form.ui;
    for (QLineEdit *edit : {ui.Edit_TamperKey, ui.Edit_StanagKey, ui.Edit_GeoRadius, ui.Edit_ProxRadius,
                            ui.Edit_Serial1, ui.Edit_Serial2})
        edit->clear();
    for (QComboBox *list : {ui.ComboBox_ProxDist, ui.ComboBox_ProxTime, ui.ComboBox_Freq1, ui.ComboBox_Freq2,
                            ui.ComboBox_RepRate_D, ui.ComboBox_RepR_T})
        list->setCurrentIndex(-1);
}

void MainExchanges::Button_Get_AdminClick()
{
    if (m_session.isBusy())
        return;
    static constexpr IndicatorId kAdmin[] = {IndicatorId::Admin};
    m_session.setAllIndicatorsEnabled(false, kAdmin);
    clearForRead();
    m_form.ui->Edit_MapVer_KRV->clear();
    m_session.startReadOut();
}

void MainExchanges::Button_HistoryClick()
{
    if (m_session.isBusy())
        return;
    historygrid::clearValues(m_form.ui->StringGrid_History);
    static constexpr IndicatorId kKept[] = {IndicatorId::Admin, IndicatorId::MarPin};
    m_session.setAllIndicatorsEnabled(false, kKept);
    clearForRead();
    m_session.startHistoryRead();
}

void MainExchanges::Button_SetTrackClick()
{
    if (m_session.isBusy())
        return;
    PromptFile dialog;
    dialog.filter = QStringLiteral("Track-File (*.txt)");
    const QString path = m_form.prompts().openFile(dialog);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_form.showError(QStringLiteral("Could not read %1.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    QStringList lines;
    QTextStream in(&file);
    while (!in.atEnd())
        lines << in.readLine();

    m_form.CmdList.clear();
    m_form.ui->ProgressBar_TrackProg->setValue(0);
    const trackupload::Result upload = trackupload::fromLines(lines);
    m_form.CmdList = upload.commands;
    m_form.GldList += upload.gldLines;
    writeLines(QStringLiteral("Output.txt"), m_form.CmdList);
    writeLines(QStringLiteral("Gld_output.txt"), m_form.GldList);
    m_session.startCommandList(m_form.CmdList);
}

void MainExchanges::showDefaults()
{
    writeFormValues(*m_form.ui, displayRecord(defaultRecord(), readFormValues(*m_form.ui)));
    // The map reference the write sends is the chosen region's.
    m_session.setExpectedMapReference(QString::fromLatin1(region::of(m_session.mapCountry()).mapReference));
    m_form.ui->Edit_MapReference_HDD->setText(m_session.expectedMapReference());
}

WriteInputs MainExchanges::writeInputs(const QString &adminId, const QString &progDate) const
{
    const Ui::TFormMain &ui = *m_form.ui;
    WriteInputs in;
    in.gpsTamperTicked = ui.CheckBox_GPS_Tamp_en->isChecked();
    in.supplyTamperTicked = ui.CheckBox_SupplyTamper->isChecked();
    in.solarPanelChosen = ui.RadioGroup_SupplyType->itemIndex() == 0;
    in.mapVersionDevice = ui.Edit_MapVer_KRV->text();
    in.trackPage = ui.Edit_TrackPage->text();
    in.mapReferencePc = ui.Edit_MapReference_HDD->text();
    in.adminMode = m_form.AdminMode;
    in.adminId = adminId;
    in.progDate = progDate;
    return in;
}
