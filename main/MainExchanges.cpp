/*
 * Turns the main window's save, admin save, teach-in, read-out, history and track buttons into
 * device-session exchanges. Every handler that starts an exchange returns at once while the
 * session is busy. Otherwise it dims the change indicators (a read keeps some), clears or stages
 * fields, and calls one DeviceSession start method. Saving runs readFormValues, then stageWindow,
 * then startWrite with WriteInputs gathered from the pages. The admin and teach-in buttons first
 * copy or set fields and then reuse that save path.
 */
#include "main/MainExchanges.h"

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
    // The file is truncated first, and a file that cannot be opened gives false; toLatin1 loses
    // characters outside Latin-1.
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

// All button connections are made once, here; the object is parented to the form, so it lives as
// long as the window.
MainExchanges::MainExchanges(TFormMain &form, DeviceSession &session) : QObject(&form), m_form(form), m_session(session)
{
    const MainPages pages = m_form.pages();
    connect(pages.statics.ui->BitBtn_Save, &QPushButton::clicked, this, &MainExchanges::BitBtn_SaveClick);
    connect(pages.admin.ui->Button_Save_Admin, &QPushButton::clicked, this, &MainExchanges::Button_Save_AdminClick);
    connect(pages.admin.ui->Button_TeachIn, &QPushButton::clicked, this, &MainExchanges::Button_TeachInClick);
    connect(pages.admin.ui->Button_Get_Admin, &QPushButton::clicked, this, &MainExchanges::Button_Get_AdminClick);
    connect(pages.history.ui->Button_History, &QPushButton::clicked, this, &MainExchanges::Button_HistoryClick);
    connect(pages.admin.ui->Button_SetTrack, &QPushButton::clicked, this, &MainExchanges::Button_SetTrackClick);
    // Lets other parts of the form run the admin save without holding this object.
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
    // The indicators go off before staging is tried, whatever staging's outcome.
    m_session.setAllIndicatorsEnabled(false);

    // stageWindow gets the form's current values and a default-constructed TDeviceData; a false ok
    // ends the handler before any write.
    const StageResult staged = m_form.stageWindow(readFormValues(m_form.pages()), TDeviceData{});
    if (!staged.ok)
        return;
    // The write records these; the next map programming and update start
    // from them.
    if (m_session.startWrite(staged.record, writeInputs(staged.adminId, staged.progDate))) {
        m_form.access().setAdminId(staged.adminId);
        m_form.access().setProgDate(staged.progDate);
    }
}

void MainExchanges::Button_Save_AdminClick()
{
    // The fields cross over: Serial2 goes to the MMSI field and Serial1 to the unit ID, before the
    // shared save stages them.
    m_form.pages().statics.ui->Edit_ID_MMSI->setText(m_form.pages().admin.ui->Edit_Serial2->text());
    m_form.pages().statics.ui->Edit_ID_Unit->setText(m_form.pages().admin.ui->Edit_Serial1->text());
    BitBtn_SaveClick();
}

void MainExchanges::Button_TeachInClick()
{
    // Teach-in is an ordinary admin save with the tamper key field set from allZeroKey()
    // beforehand.
    m_form.pages().admin.ui->Edit_TamperKey->setText(allZeroKey());
    Button_Save_AdminClick();
}

// Blanks the key, radius and serial fields and leaves six lists with no choice, so any of them the
// read's answers do not set stays empty.
void MainExchanges::clearForRead()
{
    const MainPages pages = m_form.pages();
    for (QLineEdit *edit :
         {pages.admin.ui->Edit_TamperKey, pages.admin.ui->Edit_StanagKey, pages.parameters.ui->Edit_GeoRadius,
          pages.parameters.ui->Edit_ProxRadius, pages.admin.ui->Edit_Serial1, pages.admin.ui->Edit_Serial2})
        edit->clear();
    for (QComboBox *list : {pages.parameters.ui->ComboBox_ProxDist, pages.parameters.ui->ComboBox_ProxTime,
                            pages.admin.ui->ComboBox_Freq1, pages.admin.ui->ComboBox_Freq2,
                            pages.parameters.ui->ComboBox_RepRate_D, pages.parameters.ui->ComboBox_RepR_T})
        list->setCurrentIndex(-1);
}

void MainExchanges::Button_Get_AdminClick()
{
    if (m_session.isBusy())
        return;
    // During a read-out only the Admin indicator stays enabled; the history read keeps MarPin as
    // well.
    static constexpr IndicatorId kAdmin[] = {IndicatorId::Admin};
    m_session.setAllIndicatorsEnabled(false, kAdmin);
    clearForRead();
    // The device map version is cleared for the read-out only, not for the history read.
    m_form.pages().createMap.ui->Edit_MapVer_KRV->clear();
    m_session.startReadOut();
}

void MainExchanges::Button_HistoryClick()
{
    if (m_session.isBusy())
        return;
    // Old history values go and the labels stay.
    historygrid::clearValues(m_form.pages().history.ui->StringGrid_History);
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
    // A cancelled dialog gives an empty path and ends the handler.
    if (path.isEmpty())
        return;
    QFile file(path);
    // Text mode together with readLine gives lines without their line ends.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_form.showError(QStringLiteral("Could not read %1.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    QStringList lines;
    QTextStream in(&file);
    while (!in.atEnd())
        lines << in.readLine();

    m_cmdList.clear();
    // The progress bar starts from 0 for the new list.
    m_form.pages().admin.ui->ProgressBar_TrackProg->setValue(0);
    const trackupload::Result upload = trackupload::fromLines(lines);
    m_cmdList = upload.commands;
    // The command list is replaced while the GLD lines are appended, so Gld_output.txt holds every
    // upload's lines. Both files are rewritten whole, in the current working folder, before the
    // commands are sent.
    m_gldList += upload.gldLines;
    writeLines(QStringLiteral("Output.txt"), m_cmdList);
    writeLines(QStringLiteral("Gld_output.txt"), m_gldList);
    m_session.startCommandList(m_cmdList);
}

void MainExchanges::showDefaults()
{
    // displayRecord receives the defaults and the form's current values, and its result is written
    // back to every page.
    writeFormValues(m_form.pages(), displayRecord(defaultRecord(), readFormValues(m_form.pages())));
    // The map reference the write sends is the chosen region's.
    RegionChoice &region = m_form.regionChoice();
    region.setExpectedMapReference(region.regionReference());
    m_form.pages().createMap.ui->Edit_MapReference_HDD->setText(region.expectedMapReference());
}

// Gathers the page state the write needs besides the staged record. Radio item 0 of the supply
// type counts as a solar panel, and the admin ID and date come from staging, not from the pages.
WriteInputs MainExchanges::writeInputs(const QString &adminId, const QString &progDate) const
{
    const MainPages pages = m_form.pages();
    WriteInputs in;
    in.gpsTamperTicked = pages.admin.ui->CheckBox_GPS_Tamp_en->isChecked();
    in.supplyTamperTicked = pages.admin.ui->CheckBox_SupplyTamper->isChecked();
    in.solarPanelChosen = pages.admin.ui->RadioGroup_SupplyType->itemIndex() == 0;
    in.mapVersionDevice = pages.createMap.ui->Edit_MapVer_KRV->text();
    in.trackPage = pages.createMap.ui->Edit_TrackPage->text();
    in.mapReferencePc = pages.createMap.ui->Edit_MapReference_HDD->text();
    in.adminMode = m_form.access().adminMode();
    in.adminId = adminId;
    in.progDate = progDate;
    return in;
}

#include "moc_MainExchanges.cpp"
