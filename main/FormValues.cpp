#include "main/FormValues.h"

#include "ui_UnitMain.h"

#include "ui/RadioGroup.h"


QString chosenText(const QComboBox *list)
{
    return list->currentIndex() >= 0 ? list->currentText() : QString();
}

std::array<QRadioButton *, 6> deviceTypeButtons(const Ui::TFormMain &ui)
{
    return {ui.RadioButton_DT0, ui.RadioButton_DT1, ui.RadioButton_DT2,
            ui.RadioButton_DT3, ui.RadioButton_DT4, ui.RadioButton_DT5};
}

namespace {

void choosePosition(QComboBox *list, int position)
{
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

// Chooses the item whose text is `text`; no such item changes nothing.
void chooseText(QComboBox *list, const QString &text)
{
    const int index = list->findText(text, Qt::MatchExactly);
    if (index >= 0)
        list->setCurrentIndex(index);
}

} // namespace

int checkedDeviceType(const Ui::TFormMain &ui)
{
    const auto types = deviceTypeButtons(ui);
    for (int i = 0; i < int(types.size()); ++i)
        if (types[size_t(i)]->isChecked())
            return i;
    return -1;
}

namespace {

void setChecked(QCheckBox *box, bool on)
{
    // Through a click only when the state changes, so that the couplings run
    // as they would for the user.
    if (box->isChecked() != on)
        box->click();
}

} // namespace

TFormValues readFormValues(const Ui::TFormMain &ui)
{
    TFormValues v;
    v.shipsName = ui.Edit_ShipsName->text();
    v.destination = ui.Edit_Destination->text();
    v.callSign = ui.Edit_CallSign->text();
    v.a = ui.Edit_A->text();
    v.b = ui.Edit_B->text();
    v.c = ui.Edit_C->text();
    v.d = ui.Edit_D->text();
    v.shipTypeItem = chosenText(ui.ComboBox_Type);
    v.unitId = ui.Edit_ID_Unit->text();
    v.mmsi = ui.Edit_ID_MMSI->text();
    v.groupId = ui.Edit_IMO->text();
    v.serial1 = ui.Edit_Serial1->text();
    v.serial2 = ui.Edit_Serial2->text();
    v.tamperKey = ui.Edit_TamperKey->text();
    v.bracketTamper = ui.CheckBox_Bracket_Tamper->isChecked();
    v.turnOffProhibited = ui.RadioButton_BracketUsage1->isChecked();
    v.deviceType = checkedDeviceType(ui);
    v.securityEnabled = ui.CheckBox_Security_en->isChecked();
    v.m400 = ui.RadioButton_KVX->isChecked();
    v.stanagKey = ui.Edit_StanagKey->text();
    v.proxRadius = ui.Edit_ProxRadius->text();
    v.proxDistPos = ui.ComboBox_ProxDist->currentIndex();
    v.proxTimePos = ui.ComboBox_ProxTime->currentIndex();
    v.geoRadius = ui.Edit_GeoRadius->text();
    v.repRateDistPos = ui.ComboBox_RepRate_D->currentIndex();
    v.repRateTimePos = ui.ComboBox_RepR_T->currentIndex();
    v.gpsTamper = ui.CheckBox_GPS_Tamp_en->isChecked();
    v.supplyTamper = ui.CheckBox_SupplyTamper->isChecked();
    v.solarPanel = ui.RadioGroup_SupplyType->itemIndex() == 0;
    v.freq1 = chosenText(ui.ComboBox_Freq1);
    v.freq2 = chosenText(ui.ComboBox_Freq2);
    v.aisSart = ui.CheckBox_AIS_ALT->isChecked();
    v.carrierSense = ui.CheckBox_CS_en->isChecked();
    v.hfHighPower = ui.CheckBox_HF_HiPwr->isChecked();
    v.dscAlert = ui.CheckBox_DSC_Alert->isChecked();
    v.bluetooth = ui.CheckBox_BTM_en->isChecked();
    v.msg27 = ui.CheckBox_Msg27->isChecked();
    v.marPin = ui.CheckBox_MarPin->isChecked();
    v.asm1 = chosenText(ui.ComboBox_ASM1);
    v.asm2 = chosenText(ui.ComboBox_ASM2);
    v.marPinMoPos = ui.ComboBox_RepT_MarPin_MO->currentIndex();
    v.marPinNmPos = ui.ComboBox_RepT_MarPin_NM->currentIndex();
    v.satPos = ui.ComboBox_RepSat_T->currentIndex();
    v.satEnabled = ui.CheckBox_Sat_Enable->isChecked();
    v.satEmail = ui.Edit_Sat_Email->text();
    v.satNumber = ui.Edit_Thuraya_Number->text();
    v.mapReferenceDev = ui.Edit_MapReference_Dev->text();
    v.mapReferenceHdd = ui.Edit_MapReference_HDD->text();
    return v;
}

void writeFormValues(Ui::TFormMain &ui, const TFormValues &v)
{
    ui.Edit_ShipsName->setText(v.shipsName);
    ui.Edit_Destination->setText(v.destination);
    ui.Edit_CallSign->setText(v.callSign);
    ui.Edit_A->setText(v.a);
    ui.Edit_B->setText(v.b);
    ui.Edit_C->setText(v.c);
    ui.Edit_D->setText(v.d);
    const int type = ui.ComboBox_Type->findText(v.shipTypeItem, Qt::MatchExactly);
    ui.ComboBox_Type->setCurrentIndex(type >= 0 ? type : (v.shipTypeItem.isEmpty() ? -1 : 0));
    ui.Edit_ID_Unit->setText(v.unitId);
    ui.Edit_ID_MMSI->setText(v.mmsi);
    ui.Edit_IMO->setText(v.groupId);
    if (v.serial1)
        ui.Edit_Serial1->setText(*v.serial1);
    if (v.serial2)
        ui.Edit_Serial2->setText(*v.serial2);
    ui.Edit_TamperKey->setText(v.tamperKey);
    setChecked(ui.CheckBox_Bracket_Tamper, v.bracketTamper);
    (v.turnOffProhibited ? ui.RadioButton_BracketUsage1 : ui.RadioButton_BracketUsage0)->setChecked(true);
    const auto types = deviceTypeButtons(ui);
    if (v.deviceType >= 0 && v.deviceType < int(types.size()) && !types[size_t(v.deviceType)]->isChecked())
        types[size_t(v.deviceType)]->click();
    ui.CheckBox_Security_en->setChecked(v.securityEnabled);
    ui.Edit_StanagKey->setText(v.stanagKey);
    (v.m400 ? ui.RadioButton_KVX : ui.RadioButton_STANAG)->setChecked(true);
    ui.Edit_ProxRadius->setText(v.proxRadius);
    choosePosition(ui.ComboBox_ProxDist, v.proxDistPos);
    choosePosition(ui.ComboBox_ProxTime, v.proxTimePos);
    ui.Edit_GeoRadius->setText(v.geoRadius);
    choosePosition(ui.ComboBox_RepRate_D, v.repRateDistPos);
    choosePosition(ui.ComboBox_RepR_T, v.repRateTimePos);
    choosePosition(ui.ComboBox_RR_PA, v.repRateTimePos);
    ui.CheckBox_GPS_Tamp_en->setChecked(v.gpsTamper);
    ui.CheckBox_SupplyTamper->setChecked(v.supplyTamper);
    ui.RadioGroup_SupplyType->setItemIndex(v.solarPanel ? 0 : 1);
    chooseText(ui.ComboBox_Freq1, v.freq1);
    chooseText(ui.ComboBox_Freq2, v.freq2);
    setChecked(ui.CheckBox_AIS_ALT, v.aisSart);
    ui.CheckBox_CS_en->setChecked(v.carrierSense);
    ui.CheckBox_HF_HiPwr->setChecked(v.hfHighPower);
    ui.CheckBox_DSC_Alert->setChecked(v.dscAlert);
    if (v.dscAlert)
        ui.Button1->show();
    ui.CheckBox_BTM_en->setChecked(v.bluetooth);
    ui.CheckBox_Msg27->setChecked(v.msg27);
    ui.CheckBox_MarPin->setChecked(v.marPin);
    chooseText(ui.ComboBox_ASM1, v.asm1);
    chooseText(ui.ComboBox_ASM2, v.asm2);
    choosePosition(ui.ComboBox_RepT_MarPin_MO, v.marPinMoPos);
    choosePosition(ui.ComboBox_RepT_MarPin_NM, v.marPinNmPos);
    choosePosition(ui.ComboBox_RepSat_T, v.satPos);
    ui.CheckBox_Sat_Enable->setChecked(v.satEnabled);
    ui.Edit_Sat_Email->setText(v.satEmail);
    ui.Edit_Thuraya_Number->setText(v.satNumber);
    ui.Edit_MapReference_Dev->setText(v.mapReferenceDev);
    ui.Edit_MapReference_HDD->setText(v.mapReferenceHdd);
}
