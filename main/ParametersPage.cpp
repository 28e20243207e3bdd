/*
 * The Parameters page's controls. The constructor fills the lists and couples the two interval
 * lists to the SOG note. The showValues overloads place device answers, readValues and writeValues
 * move fields to and from TFormValues, and setGroupVisible shows or hides the optional groups. The
 * satellite interval group starts hidden and appears when its answer arrives.
 */
#include "main/ParametersPage.h"

#include "ui_ParametersPage.h"

#include "config/StagedRecord.h"
#include "device/FixedLists.h"
#include "main/AccessLevelWidgets.h"
#include "main/FormControls.h"
#include "main/ListFill.h"

#include <QRegularExpressionValidator>

ParametersPage::ParametersPage(QWidget *parent) : QWidget(parent), ui(new Ui::ParametersPage)
{
    ui->setupUi(this);
    // Hidden until a SatExpandValues answer or setGroupVisible shows it.
    ui->GroupBox_Sat_Hali->hide();
    // fillList leaves no item chosen and sends no change signal.
    fillList(ui->ComboBox_RepSat_T, satIntervalList().items);
    // The device reports distances of 0.25 and 0.1 nm as well; the lists
    // hold all five so that such an answer can be shown and written back.
    for (QComboBox *list : {ui->ComboBox_ProxDist, ui->ComboBox_RepRate_D}) {
        fillList(list, distanceList().items);
        // Unlike the satellite list, these two start on their first item; this choice is not
        // signal-blocked.
        list->setCurrentIndex(0);
    }
    // Accepts up to 30 digits, or none.
    ui->Edit_Thuraya_Number->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,30}")), this));
    for (QComboBox *list : {ui->ComboBox_RepR_T, ui->ComboBox_ProxTime})
        connect(list, &QComboBox::currentIndexChanged, this, &ParametersPage::intervalChanged);
}

ParametersPage::~ParametersPage()
{
    delete ui;
}

void ParametersPage::intervalChanged()
{
    // The note shows when either time list is on position 0; position -1 (nothing chosen) counts
    // for neither.
    ui->Memo_F_SOG->setVisible(ui->ComboBox_RepR_T->currentIndex() == 0 || ui->ComboBox_ProxTime->currentIndex() == 0);
}

void ParametersPage::showValues(const ProxValues &v)
{
    ui->Edit_ProxRadius->setText(v.radiusText);
    // An answer without details changes only the radius; the distance, interval and enable box
    // keep their values.
    if (v.hasDetails) {
        ui->ComboBox_ProxDist->setCurrentIndex(v.distancePosition);
        ui->ComboBox_ProxTime->setCurrentIndex(v.intervalPosition);
        ui->CheckBox_ProxEnable->setChecked(v.enabled);
    }
}

void ParametersPage::showValues(const GeofenceValues &v)
{
    ui->Edit_GeoRadius->setText(v.radiusText);
    ui->CheckBox_FenceEnable->setChecked(v.enabled);
}

void ParametersPage::showValues(const RepRateValues &v)
{
    ui->ComboBox_RepRate_D->setCurrentIndex(v.distancePosition);
    ui->ComboBox_RepR_T->setCurrentIndex(v.intervalPosition);
}

void ParametersPage::showValues(const SatExpandValues &v)
{
    ui->ComboBox_RepSat_T->setCurrentIndex(v.position);
    // Any such answer also reveals the group hidden by the constructor.
    ui->GroupBox_Sat_Hali->show();
}

void ParametersPage::showValues(const SatNumberValues &v)
{
    ui->Edit_Thuraya_Number->setText(v.number);
    // A number answer reveals the Thuraya group and its note.
    ui->GroupBox_Thuraya->show();
    ui->Memo4->show();
}

// ---- configuration values ------------------------------------------------------

void ParametersPage::readValues(TFormValues &v) const
{
    // List fields are positions, -1 when nothing is chosen; the proximity and geofence enable
    // boxes are not read here.
    v.proxRadius = ui->Edit_ProxRadius->text();
    v.proxDistPos = ui->ComboBox_ProxDist->currentIndex();
    v.proxTimePos = ui->ComboBox_ProxTime->currentIndex();
    v.geoRadius = ui->Edit_GeoRadius->text();
    v.repRateDistPos = ui->ComboBox_RepRate_D->currentIndex();
    v.repRateTimePos = ui->ComboBox_RepR_T->currentIndex();
    v.satPos = ui->ComboBox_RepSat_T->currentIndex();
    v.satEnabled = ui->CheckBox_Sat_Enable->isChecked();
    v.satNumber = ui->Edit_Thuraya_Number->text();
}

void ParametersPage::writeValues(const TFormValues &v)
{
    ui->Edit_ProxRadius->setText(v.proxRadius);
    // choosePosition turns a position the list does not have into no choice.
    choosePosition(ui->ComboBox_ProxDist, v.proxDistPos);
    choosePosition(ui->ComboBox_ProxTime, v.proxTimePos);
    ui->Edit_GeoRadius->setText(v.geoRadius);
    choosePosition(ui->ComboBox_RepRate_D, v.repRateDistPos);
    choosePosition(ui->ComboBox_RepR_T, v.repRateTimePos);
    choosePosition(ui->ComboBox_RepSat_T, v.satPos);
    ui->CheckBox_Sat_Enable->setChecked(v.satEnabled);
    ui->Edit_Thuraya_Number->setText(v.satNumber);
}

void ParametersPage::addAccessWidgets(AccessLevelWidgets &widgets)
{
    widgets.pages.append(this);
    // The two interval lists are handed over for access-level handling along with the page.
    widgets.intervalLists.append({ui->ComboBox_RepR_T, ui->ComboBox_ProxTime});
}

void ParametersPage::setGroupVisible(OptionalGroup group, bool visible)
{
    switch (group) {
    case OptionalGroup::SatInterval:
        ui->GroupBox_Sat_Hali->setVisible(visible);
        break;
    case OptionalGroup::Thuraya:
        ui->GroupBox_Thuraya->setVisible(visible);
        break;
    // These groups have no control on this page, so asking for them changes nothing here.
    case OptionalGroup::Satellite:
    case OptionalGroup::Msg27:
    case OptionalGroup::MarPin:
        break;
    }
}

#include "moc_ParametersPage.cpp"
