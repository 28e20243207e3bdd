#include "main/MainExchanges.h"

#include "ui_UnitMain.h"

#include "device/ChangeIndicators.h"
#include "device/FixedLists.h"
#include "main/ChangeIndicator.h"
#include "main/FormValues.h"
#include "main/HistoryGrid.h"
#include "main/UnitMain.h"
#include "map/RegionCatalogue.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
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

MainExchanges::MainExchanges(TFormMain &form) : QObject(&form), m_form(form)
{
    ExchangeSequencer &seq = m_form.sequencer();
    seq.addExchange(std::make_shared<ReadOutSequence>(*this));
    seq.addExchange(std::make_shared<WriteSequence>(*this));
    m_commandList = std::make_shared<CommandListSequence>(
        m_form.CmdList, [this](int percent) { m_form.ui->ProgressBar_TrackProg->setValue(percent); });
    seq.addExchange(m_commandList);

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
    disableIndicators(indicator::names());
    QCoreApplication::processEvents();

    const StageResult staged = stageRecord(readFormValues(*m_form.ui), TDeviceData{}, m_form.AdminID,
                                           programmingDateText(QDateTime::currentDateTime()));
    writeFormValues(*m_form.ui, staged.shown);
    if (!staged.msg27Note.isEmpty())
        m_form.message(QMessageBox::Critical, QStringLiteral("Information."), staged.msg27Note);
    if (!staged.ok) {
        if (staged.normalCursor)
            m_form.setBusyCursor(false);
        if (!staged.error.isEmpty())
            m_form.showError(staged.error);
        return;
    }
    m_form.AdminID = staged.adminId;
    m_form.ui->Edit_AdminID->setText(m_form.AdminID);
    m_form.AdminIDRead.clear();
    m_form.ProgDateRead.clear();
    m_form.ProgDate = staged.progDate;
    m_form.ui->Edit_ProgDate->setText(m_form.ProgDate);
    if (staged.showMothershipButton)
        m_form.ui->Button1->show();

    DeviceRecord() = staged.record;
    ExchangeSequencer &seq = m_form.sequencer();
    seq.HistIndex = 0;
    seq.start(WriteSequence::kFirstStep, 100);
}

void MainExchanges::Button_Save_AdminClick()
{
    m_form.setBusyCursor(true);
    m_form.ui->Edit_ID_MMSI->setText(m_form.ui->Edit_Serial2->text());
    m_form.ui->Edit_ID_Unit->setText(m_form.ui->Edit_Serial1->text());
    BitBtn_SaveClick();
}

void MainExchanges::Button_TeachInClick()
{
    m_form.setBusyCursor(true);
    DeviceRecord().AdminEnabled = true;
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
    QStringList others = indicator::names();
    others.removeAll(QStringLiteral("SpeedButton_Admin"));
    disableIndicators(others);
    clearForRead();
    m_form.ui->Edit_MapVer_KRV->clear();
    ExchangeSequencer &seq = m_form.sequencer();
    seq.VerifyAfterWrite = false;
    seq.HistIndex = 0;
    seq.start(ReadOutSequence::kFirstStep, 100);
    m_form.setBusyCursor(true);
}

void MainExchanges::Button_HistoryClick()
{
    historygrid::clearValues(m_form.ui->StringGrid_History);
    // All but the administrator and MarPin indicators.
    QStringList others = indicator::names();
    others.removeAll(QStringLiteral("SpeedButton_Admin"));
    others.removeAll(QStringLiteral("SpeedButton_MarPin"));
    disableIndicators(others);
    clearForRead();
    ExchangeSequencer &seq = m_form.sequencer();
    seq.VerifyAfterWrite = false;
    seq.HistIndex = 2;
    seq.start(ReadOutSequence::kFirstStep, 100);
    m_form.setBusyCursor(true);
}

void MainExchanges::Button_SetTrackClick()
{
    const QString path = chooseTrackFile
        ? chooseTrackFile()
        : QFileDialog::getOpenFileName(&m_form, QString(), QString(), QStringLiteral("Track-File (*.txt)"));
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

    m_commandList->restart();
    m_form.sequencer().start(CommandListSequence::kStep, 100);
}

void MainExchanges::showDefaults()
{
    writeFormValues(*m_form.ui, displayRecord(defaultRecord(), readFormValues(*m_form.ui)));
    // The map reference the write sends is the chosen region's.
    const auto country = region::fromOrdinal(m_form.MapCountry);
    const QString reference = QString::fromLatin1(region::of(country.value_or(cyAfrica)).mapReference);
    m_form.ui->Edit_MapReference_HDD->setText(reference);
}

bool MainExchanges::applyMapReference(const QString &captured)
{
    // The reference follows "PKVX,RES,REF,"; what is there of its 59
    // characters, without the checksum.
    QString reference = captured.mid(13, 59);
    const qsizetype star = reference.indexOf(QLatin1Char('*'));
    if (star >= 0)
        reference.truncate(star);
    m_form.ui->Edit_MapReference_Dev->setText(reference);
    if (m_form.MapVerifyActive)
        m_form.MapVerify_Result = reference == m_form.ui->Edit_MapReference_HDD->text();
    m_form.setWindowTitle(QStringLiteral("KORVEX (R210/215) Programming Tool (3.72)  Programmed Map: ")
                          + region::identifiedName(reference));
    m_form.sequencer().reportAnswer(100);
    return true;
}

// ---- the write -------------------------------------------------------------

TDeviceData &MainExchanges::writtenRecord()
{
    return DeviceRecord();
}

WriteInputs MainExchanges::writeInputs()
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
    in.adminId = m_form.AdminID;
    in.progDate = m_form.ProgDate;
    return in;
}

void MainExchanges::tamperAcknowledged()
{
    DeviceRecord().AdminEnabled = false;
    m_form.ui->Label70->show();
}

// ---- the read-out ----------------------------------------------------------

void MainExchanges::disableIndicators(const QStringList &names)
{
    for (const QString &name : names)
        if (auto *button = m_form.findChild<ChangeIndicator *>(name))
            button->setEnabled(false);
}

bool MainExchanges::indicatorDiffers(const QString &name) const
{
    const Ui::TFormMain &ui = *m_form.ui;
    const TDeviceData &written = DeviceRecord();
    if (name == QLatin1String("SpeedButton_ShipName"))
        return indicator::shipNameDown(ui.Edit_ShipsName->text(), written);
    if (name == QLatin1String("SpeedButton_Destination"))
        return indicator::destinationDown(ui.Edit_Destination->text(), written);
    if (name == QLatin1String("SpeedButton_Type"))
        return indicator::typeDown(chosenText(ui.ComboBox_Type), written);
    if (name == QLatin1String("SpeedButton_Tamper"))
        return indicator::tamperDown(ui.Edit_TamperKey->text(), written);
    if (name == QLatin1String("SpeedButton_BracketTurnOff"))
        return indicator::bracketTurnOffDown(ui.RadioButton_BracketUsage0->isChecked(), written);
    if (name == QLatin1String("SpeedButton_Secure"))
        return indicator::secureDown(ui.Edit_StanagKey->text(), written);
    if (name == QLatin1String("SpeedButton_Prox"))
        return indicator::proxDown(ui.ComboBox_ProxTime->currentIndex(), written);
    if (name == QLatin1String("SpeedButton_Geof"))
        return indicator::geofDown(ui.Edit_GeoRadius->text(), written);
    if (name == QLatin1String("SpeedButton_RR"))
        return indicator::repRateDown(chosenText(ui.ComboBox_RepRate_D), written);
    if (name == QLatin1String("SpeedButton_GPS_Tamp_en"))
        return indicator::gpsTamperDown(ui.CheckBox_GPS_Tamp_en->isChecked(), written);
    if (name == QLatin1String("SpeedButton_Freq1"))
        return indicator::freq1Down(chosenText(ui.ComboBox_Freq1), written);
    if (name == QLatin1String("SpeedButton_Freq2"))
        return indicator::freq2Down(chosenText(ui.ComboBox_Freq2), written);
    if (name == QLatin1String("SpeedButton_Dev"))
        return indicator::deviceDown(checkedDeviceType(ui), written);
    if (name == QLatin1String("SpeedButton_Admin"))
        return indicator::adminDown(m_form.AdminIDRead, m_form.ProgDateRead, m_form.AdminID, m_form.ProgDate);
    if (name == QLatin1String("SpeedButton_CS"))
        return indicator::carrierSenseDown(ui.CheckBox_CS_en->isChecked(), ui.CheckBox_HF_HiPwr->isChecked(),
                                           written);
    if (name == QLatin1String("SpeedButton_Sat"))
        return indicator::satDown(ui.ComboBox_RepSat_T->currentIndex(), written);
    if (name == QLatin1String("SpeedButton_MarPin"))
        return indicator::marPinDown(ui.CheckBox_MarPin->isChecked(), written);
    if (name == QLatin1String("SpeedButton_ID"))
        return indicator::idDown(ui.Edit_ID_MMSI->text(), ui.Edit_ID_Unit->text(), ui.Edit_IMO->text(), written);
    return false;
}

void MainExchanges::updateIndicators(const QStringList &names)
{
    for (const QString &name : names)
        if (auto *button = m_form.findChild<ChangeIndicator *>(name))
            button->showVerdict(indicatorDiffers(name));
}

bool MainExchanges::isIndicatorDown(const QString &name) const
{
    const auto *button = m_form.findChild<ChangeIndicator *>(name);
    return button && button->isChecked();
}

void MainExchanges::setControlsVisible(const QStringList &controls, bool visible)
{
    for (const QString &name : controls)
        if (auto *widget = m_form.findChild<QWidget *>(name))
            widget->setVisible(visible);
}
