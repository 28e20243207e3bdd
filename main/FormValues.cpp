#include "main/FormValues.h"

#include "main/MainPageFormsUi.h"

#include "ui/RadioGroup.h"


QString chosenText(const QComboBox *list)
{
    return list->currentIndex() >= 0 ? list->currentText() : QString();
}

std::array<QRadioButton *, 6> deviceTypeButtons(const MainPageForms &ui)
{
    return {ui.admin.RadioButton_DT0, ui.admin.RadioButton_DT1, ui.admin.RadioButton_DT2,
            ui.admin.RadioButton_DT3, ui.admin.RadioButton_DT4, ui.admin.RadioButton_DT5};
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

int checkedDeviceType(const MainPageForms &ui)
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

TFormValues readFormValues(const MainPageForms &ui)
{
    TFormValues v;
    v.shipsName = ui.statics.Edit_ShipsName->text();
    v.destination = ui.statics.Edit_Destination->text();
    v.callSign = ui.statics.Edit_CallSign->text();
    v.a = ui.statics.Edit_A->text();
    v.b = ui.statics.Edit_B->text();
    v.c = ui.statics.Edit_C->text();
    v.d = ui.statics.Edit_D->text();
    v.shipTypeItem = chosenText(ui.statics.ComboBox_Type);
    v.unitId = ui.statics.Edit_ID_Unit->text();
    v.mmsi = ui.statics.Edit_ID_MMSI->text();
    v.groupId = ui.admin.Edit_IMO->text();
    v.serial1 = ui.admin.Edit_Serial1->text();
    v.serial2 = ui.admin.Edit_Serial2->text();
    v.tamperKey = ui.admin.Edit_TamperKey->text();
    v.bracketTamper = ui.admin.CheckBox_Bracket_Tamper->isChecked();
    v.turnOffProhibited = ui.admin.RadioButton_BracketUsage1->isChecked();
    v.deviceType = checkedDeviceType(ui);
    v.securityEnabled = ui.admin.CheckBox_Security_en->isChecked();
    v.m400 = ui.admin.RadioButton_KVX->isChecked();
    v.stanagKey = ui.admin.Edit_StanagKey->text();
    v.proxRadius = ui.parameters.Edit_ProxRadius->text();
    v.proxDistPos = ui.parameters.ComboBox_ProxDist->currentIndex();
    v.proxTimePos = ui.parameters.ComboBox_ProxTime->currentIndex();
    v.geoRadius = ui.parameters.Edit_GeoRadius->text();
    v.repRateDistPos = ui.parameters.ComboBox_RepRate_D->currentIndex();
    v.repRateTimePos = ui.parameters.ComboBox_RepR_T->currentIndex();
    v.gpsTamper = ui.admin.CheckBox_GPS_Tamp_en->isChecked();
    v.supplyTamper = ui.admin.CheckBox_SupplyTamper->isChecked();
    v.solarPanel = ui.admin.RadioGroup_SupplyType->itemIndex() == 0;
    v.freq1 = chosenText(ui.admin.ComboBox_Freq1);
    v.freq2 = chosenText(ui.admin.ComboBox_Freq2);
    v.aisSart = ui.admin.CheckBox_AIS_ALT->isChecked();
    v.carrierSense = ui.admin.CheckBox_CS_en->isChecked();
    v.hfHighPower = ui.admin.CheckBox_HF_HiPwr->isChecked();
    v.dscAlert = ui.admin.CheckBox_DSC_Alert->isChecked();
    v.bluetooth = ui.admin.CheckBox_BTM_en->isChecked();
    v.msg27 = ui.admin.CheckBox_Msg27->isChecked();
    v.marPin = ui.admin.CheckBox_MarPin->isChecked();
    v.asm1 = chosenText(ui.admin.ComboBox_ASM1);
    v.asm2 = chosenText(ui.admin.ComboBox_ASM2);
    v.marPinMoPos = ui.admin.ComboBox_RepT_MarPin_MO->currentIndex();
    v.marPinNmPos = ui.admin.ComboBox_RepT_MarPin_NM->currentIndex();
    v.satPos = ui.parameters.ComboBox_RepSat_T->currentIndex();
    v.satEnabled = ui.parameters.CheckBox_Sat_Enable->isChecked();
    v.satEmail = ui.admin.Edit_Sat_Email->text();
    v.satNumber = ui.parameters.Edit_Thuraya_Number->text();
    v.mapReferenceDev = ui.createMap.Edit_MapReference_Dev->text();
    v.mapReferenceHdd = ui.createMap.Edit_MapReference_HDD->text();
    return v;
}

void writeFormValues(const MainPageForms &ui, const TFormValues &v)
{
    ui.statics.Edit_ShipsName->setText(v.shipsName);
    ui.statics.Edit_Destination->setText(v.destination);
    ui.statics.Edit_CallSign->setText(v.callSign);
    ui.statics.Edit_A->setText(v.a);
    ui.statics.Edit_B->setText(v.b);
    ui.statics.Edit_C->setText(v.c);
    ui.statics.Edit_D->setText(v.d);
    const int type = ui.statics.ComboBox_Type->findText(v.shipTypeItem, Qt::MatchExactly);
    ui.statics.ComboBox_Type->setCurrentIndex(type >= 0 ? type : (v.shipTypeItem.isEmpty() ? -1 : 0));
    ui.statics.Edit_ID_Unit->setText(v.unitId);
    ui.statics.Edit_ID_MMSI->setText(v.mmsi);
    ui.admin.Edit_IMO->setText(v.groupId);
    if (v.serial1)
        ui.admin.Edit_Serial1->setText(*v.serial1);
    if (v.serial2)
        ui.admin.Edit_Serial2->setText(*v.serial2);
    ui.admin.Edit_TamperKey->setText(v.tamperKey);
    setChecked(ui.admin.CheckBox_Bracket_Tamper, v.bracketTamper);
    (v.turnOffProhibited ? ui.admin.RadioButton_BracketUsage1 : ui.admin.RadioButton_BracketUsage0)->setChecked(true);
    const auto types = deviceTypeButtons(ui);
    if (v.deviceType >= 0 && v.deviceType < int(types.size()) && !types[size_t(v.deviceType)]->isChecked())
        types[size_t(v.deviceType)]->click();
    ui.admin.CheckBox_Security_en->setChecked(v.securityEnabled);
    ui.admin.Edit_StanagKey->setText(v.stanagKey);
    (v.m400 ? ui.admin.RadioButton_KVX : ui.admin.RadioButton_STANAG)->setChecked(true);
    ui.parameters.Edit_ProxRadius->setText(v.proxRadius);
    choosePosition(ui.parameters.ComboBox_ProxDist, v.proxDistPos);
    choosePosition(ui.parameters.ComboBox_ProxTime, v.proxTimePos);
    ui.parameters.Edit_GeoRadius->setText(v.geoRadius);
    choosePosition(ui.parameters.ComboBox_RepRate_D, v.repRateDistPos);
    choosePosition(ui.parameters.ComboBox_RepR_T, v.repRateTimePos);
    choosePosition(ui.statics.ComboBox_RR_PA, v.repRateTimePos);
    ui.admin.CheckBox_GPS_Tamp_en->setChecked(v.gpsTamper);
    ui.admin.CheckBox_SupplyTamper->setChecked(v.supplyTamper);
    ui.admin.RadioGroup_SupplyType->setItemIndex(v.solarPanel ? 0 : 1);
    chooseText(ui.admin.ComboBox_Freq1, v.freq1);
    chooseText(ui.admin.ComboBox_Freq2, v.freq2);
    setChecked(ui.admin.CheckBox_AIS_ALT, v.aisSart);
    ui.admin.CheckBox_CS_en->setChecked(v.carrierSense);
    ui.admin.CheckBox_HF_HiPwr->setChecked(v.hfHighPower);
    ui.admin.CheckBox_DSC_Alert->setChecked(v.dscAlert);
    if (v.dscAlert)
        ui.admin.Button1->show();
    ui.admin.CheckBox_BTM_en->setChecked(v.bluetooth);
    ui.admin.CheckBox_Msg27->setChecked(v.msg27);
    ui.admin.CheckBox_MarPin->setChecked(v.marPin);
    chooseText(ui.admin.ComboBox_ASM1, v.asm1);
    chooseText(ui.admin.ComboBox_ASM2, v.asm2);
    choosePosition(ui.admin.ComboBox_RepT_MarPin_MO, v.marPinMoPos);
    choosePosition(ui.admin.ComboBox_RepT_MarPin_NM, v.marPinNmPos);
    choosePosition(ui.parameters.ComboBox_RepSat_T, v.satPos);
    ui.parameters.CheckBox_Sat_Enable->setChecked(v.satEnabled);
    ui.admin.Edit_Sat_Email->setText(v.satEmail);
    ui.parameters.Edit_Thuraya_Number->setText(v.satNumber);
    ui.createMap.Edit_MapReference_Dev->setText(v.mapReferenceDev);
    ui.createMap.Edit_MapReference_HDD->setText(v.mapReferenceHdd);
}
