#include "main/MainExchanges.h"

#include "main/MainPageFormsUi.h"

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
    const MainPageForms &ui = m_form.pageForms();
    connect(ui.statics.BitBtn_Save, &QPushButton::clicked, this, &MainExchanges::BitBtn_SaveClick);
    connect(ui.admin.Button_Save_Admin, &QPushButton::clicked, this, &MainExchanges::Button_Save_AdminClick);
    connect(ui.admin.Button_TeachIn, &QPushButton::clicked, this, &MainExchanges::Button_TeachInClick);
    connect(ui.admin.Button_Get_Admin, &QPushButton::clicked, this, &MainExchanges::Button_Get_AdminClick);
    connect(ui.history.Button_History, &QPushButton::clicked, this, &MainExchanges::Button_HistoryClick);
    connect(ui.admin.Button_SetTrack, &QPushButton::clicked, this, &MainExchanges::Button_SetTrackClick);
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

    const StageResult staged = m_form.stageWindow(readFormValues(m_form.pageForms()), TDeviceData{});
    if (!staged.ok)
        return;
    m_session.startWrite(staged.record, writeInputs(staged.adminId, staged.progDate));
}

void MainExchanges::Button_Save_AdminClick()
{
    m_form.pageForms().statics.Edit_ID_MMSI->setText(m_form.pageForms().admin.Edit_Serial2->text());
    m_form.pageForms().statics.Edit_ID_Unit->setText(m_form.pageForms().admin.Edit_Serial1->text());
    BitBtn_SaveClick();
}

void MainExchanges::Button_TeachInClick()
{
    m_form.pageForms().admin.Edit_TamperKey->setText(allZeroKey());
    Button_Save_AdminClick();
}

void MainExchanges::clearForRead()
{
    const MainPageForms &ui = m_form.pageForms();
    for (QLineEdit *edit : {ui.admin.Edit_TamperKey, ui.admin.Edit_StanagKey, ui.parameters.Edit_GeoRadius,
                            ui.parameters.Edit_ProxRadius, ui.admin.Edit_Serial1, ui.admin.Edit_Serial2})
        edit->clear();
    for (QComboBox *list : {ui.parameters.ComboBox_ProxDist, ui.parameters.ComboBox_ProxTime, ui.admin.ComboBox_Freq1,
                            ui.admin.ComboBox_Freq2, ui.parameters.ComboBox_RepRate_D, ui.parameters.ComboBox_RepR_T})
        list->setCurrentIndex(-1);
}

void MainExchanges::Button_Get_AdminClick()
{
    if (m_session.isBusy())
        return;
    static constexpr IndicatorId kAdmin[] = {IndicatorId::Admin};
    m_session.setAllIndicatorsEnabled(false, kAdmin);
    clearForRead();
    m_form.pageForms().createMap.Edit_MapVer_KRV->clear();
    m_session.startReadOut();
}

void MainExchanges::Button_HistoryClick()
{
    if (m_session.isBusy())
        return;
    historygrid::clearValues(m_form.pageForms().history.StringGrid_History);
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

    m_cmdList.clear();
    m_form.pageForms().admin.ProgressBar_TrackProg->setValue(0);
    const trackupload::Result upload = trackupload::fromLines(lines);
    m_cmdList = upload.commands;
    m_gldList += upload.gldLines;
    writeLines(QStringLiteral("Output.txt"), m_cmdList);
    writeLines(QStringLiteral("Gld_output.txt"), m_gldList);
    m_session.startCommandList(m_cmdList);
}

void MainExchanges::showDefaults()
{
    writeFormValues(m_form.pageForms(), displayRecord(defaultRecord(), readFormValues(m_form.pageForms())));
    // The map reference the write sends is the chosen region's.
    m_session.setExpectedMapReference(QString::fromLatin1(region::of(m_session.mapCountry()).mapReference));
    m_form.pageForms().createMap.Edit_MapReference_HDD->setText(m_session.expectedMapReference());
}

WriteInputs MainExchanges::writeInputs(const QString &adminId, const QString &progDate) const
{
    const MainPageForms &ui = m_form.pageForms();
    WriteInputs in;
    in.gpsTamperTicked = ui.admin.CheckBox_GPS_Tamp_en->isChecked();
    in.supplyTamperTicked = ui.admin.CheckBox_SupplyTamper->isChecked();
    in.solarPanelChosen = ui.admin.RadioGroup_SupplyType->itemIndex() == 0;
    in.mapVersionDevice = ui.createMap.Edit_MapVer_KRV->text();
    in.trackPage = ui.createMap.Edit_TrackPage->text();
    in.mapReferencePc = ui.createMap.Edit_MapReference_HDD->text();
    in.adminMode = m_form.access().adminMode();
    in.adminId = adminId;
    in.progDate = progDate;
    return in;
}
