/*
 * Runs the administrator tab. It fills the channel and interval lists, keeps each channel label in
 * step with its list, and shows or hides tamper controls as the device type, bracket tamper box
 * and supply type change. Device reports arrive through the showValues overloads, each filling the
 * controls for one response, while readValues and writeValues copy the whole page to and from
 * TFormValues. writeValues clicks a device type button rather than just checking it, so the
 * coupled handler runs as it would for a user. The page also hands the access levels its own tab
 * and three controls.
 */
#include "main/AdminPage.h"

#include "ui_AdminPage.h"

#include "config/StagedRecord.h"
#include "main/AccessLevelWidgets.h"
#include "main/FormControls.h"

#include "device/FixedLists.h"
#include "main/KeyFieldToggle.h"
#include "main/ListFill.h"
#include "ui/RadioGroup.h"

#include <QFontDatabase>

AdminPage::AdminPage(QWidget *parent) : QWidget(parent), ui(new Ui::AdminPage)
{
    ui->setupUi(this);
    ui->CheckBox_Bracket_Tamper->show();
    ui->GroupBox_Satellite->hide();
    // Lists are filled before the couplings are connected, so setting the default positions fires
    // no channelChanged; fillLists therefore sets the labels itself.
    fillLists();
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QWidget *key : {ui->Edit_StanagKey, ui->Edit_TamperKey})
        key->setFont(mono);
    ui->RadioGroup_SupplyType->attachButtons();
    connectCouplings();
    new KeyFieldToggle(ui->Edit_StanagKey);
    new KeyFieldToggle(ui->Edit_TamperKey);
}

AdminPage::~AdminPage()
{
    delete ui;
}

void AdminPage::fillLists()
{
    fillList(ui->ComboBox_RepT_MarPin_MO, marPinMovingList().items);
    fillList(ui->ComboBox_RepT_MarPin_NM, marPinNonMovingList().items);
    // All four lists get the same ChannelList, so a position names the same channel in each of
    // them.
    for (QComboBox *list : {ui->ComboBox_Freq1, ui->ComboBox_Freq2, ui->ComboBox_ASM1, ui->ComboBox_ASM2})
        fillList(list, ChannelList());
    ui->ComboBox_Freq1->setCurrentIndex(kDefaultFreq1Position);
    ui->ComboBox_Freq2->setCurrentIndex(kDefaultFreq2Position);
    ui->ComboBox_ASM1->setCurrentIndex(kDefaultAsmPosition);
    ui->ComboBox_ASM2->setCurrentIndex(kDefaultAsmPosition);
    ui->Label_Freq1->setText(channelLabel(kDefaultFreq1Position));
    ui->Label_Freq2->setText(channelLabel(kDefaultFreq2Position));
    ui->Label_ASM1->setText(channelLabel(kDefaultAsmPosition));
    ui->Label_ASM2->setText(channelLabel(kDefaultAsmPosition));
}

void AdminPage::connectCouplings()
{
    const std::array<std::pair<QComboBox *, QLabel *>, 4> channels = {{{ui->ComboBox_Freq1, ui->Label_Freq1},
                                                                       {ui->ComboBox_Freq2, ui->Label_Freq2},
                                                                       {ui->ComboBox_ASM1, ui->Label_ASM1},
                                                                       {ui->ComboBox_ASM2, ui->Label_ASM2}}};
    for (const auto &channel : channels) {
        QComboBox *list = channel.first;
        QLabel *label = channel.second;
        // The lambda captures its own list and label, so one handler serves all four pairs.
        connect(list, &QComboBox::currentIndexChanged, this, [list, label] { channelChanged(list, label); });
    }
    connect(ui->CheckBox_Bracket_Tamper, &QCheckBox::toggled, this, &AdminPage::CheckBox_Bracket_TamperClick);
    for (QRadioButton *dt : deviceTypeButtons())
        connect(dt, &QRadioButton::clicked, this, &AdminPage::RadioButton_DTClick);
    connect(ui->RadioGroup_SupplyType, &RadioGroup::itemClicked, this, &AdminPage::RadioGroup_SupplyTypeClick);
}

std::array<QRadioButton *, 6> AdminPage::deviceTypeButtons() const
{
    return {ui->RadioButton_DT0, ui->RadioButton_DT1, ui->RadioButton_DT2,
            ui->RadioButton_DT3, ui->RadioButton_DT4, ui->RadioButton_DT5};
}

// ---- couplings ---------------------------------------------------------------

void AdminPage::channelChanged(QComboBox *list, QLabel *label)
{
    // A cleared list reports -1; the label then keeps its last text instead of asking channelLabel
    // for a position that does not exist.
    const int position = list->currentIndex();
    if (position >= 0)
        label->setText(channelLabel(position));
}

void AdminPage::chooseChannel(QComboBox *list, QLabel *label, const ChannelChoice &choice)
{
    // The index is set first because the change runs channelChanged, which would otherwise
    // overwrite choice.label with channelLabel(position). A choice without a position clears the
    // selection to -1, which channelChanged ignores.
    list->setCurrentIndex(choice.position.value_or(-1));
    label->setText(choice.label);
}

void AdminPage::CheckBox_Bracket_TamperClick()
{
    const bool on = ui->CheckBox_Bracket_Tamper->isChecked();
    ui->GroupBox_Bracket->setVisible(on);
    ui->Button_TeachIn->setVisible(on);
}

void AdminPage::RadioButton_DTClick()
{
    // Only device type 0 offers tamper sources. Any other type unchecks all three tamper boxes
    // before hiding their group, so a hidden box is never read back as checked.
    if (ui->RadioButton_DT0->isChecked()) {
        ui->GroupBox_TamperSources->show();
        return;
    }
    ui->CheckBox_Bracket_Tamper->setChecked(false);
    ui->CheckBox_GPS_Tamp_en->setChecked(false);
    ui->CheckBox_SupplyTamper->setChecked(false);
    ui->GroupBox_TamperSources->hide();
}

void AdminPage::RadioGroup_SupplyTypeClick()
{
    // Position 0 of the supply group is the one readValues reports as solarPanel. The box's
    // accessible name follows its new text, so screen readers announce the same words.
    ui->CheckBox_SupplyTamper->setText(ui->RadioGroup_SupplyType->itemIndex() == 0 ? QStringLiteral("Lo-Bat. Msg.")
                                                                                   : QStringLiteral("Supply Tamp."));
    ui->CheckBox_SupplyTamper->setAccessibleName(ui->CheckBox_SupplyTamper->text());
}

// ---- what the device reports -------------------------------------------------

void AdminPage::showChannels(const ChannelChoice &channel1, const ChannelChoice &channel2)
{
    chooseChannel(ui->ComboBox_Freq1, ui->Label_Freq1, channel1);
    chooseChannel(ui->ComboBox_Freq2, ui->Label_Freq2, channel2);
}

void AdminPage::showValues(const DeviceTypeValues &v)
{
    const auto types = deviceTypeButtons();
    // A missing device index, or one outside 0..5, leaves the currently checked button as it is.
    if (v.device && *v.device >= 0 && *v.device < int(types.size()))
        types[std::size_t(*v.device)]->setChecked(true);
}

void AdminPage::showValues(const TamperValues &v)
{
    ui->Edit_TamperKey->setText(v.key);
    // Hidden first so that any mode but PairNew clears a label left over from an earlier PairNew
    // report.
    ui->Label70->hide();
    ui->CheckBox_Bracket_Tamper->setChecked(v.bracketTamper);
    ui->GroupBox_Bracket->setVisible(v.bracketTamper);
    ui->Button_TeachIn->setVisible(v.bracketTamper);
    switch (v.mode) {
    case TamperMode::ManualReset:
        ui->RadioButton_TamperManReset->setChecked(true);
        break;
    case TamperMode::AutoReset:
        ui->RadioButton_TamperAutoReset->setChecked(true);
        break;
    case TamperMode::PairNew:
        ui->Label70->show();
        break;
    // Off and Other leave both reset buttons as they were.
    case TamperMode::Off:
    case TamperMode::Other:
        break;
    }
    // Usage0 means turning off is allowed and Usage1 that it is prohibited, matching readValues'
    // turnOffProhibited.
    if (v.turnOffAllowed)
        ui->RadioButton_BracketUsage0->setChecked(true);
    else
        ui->RadioButton_BracketUsage1->setChecked(true);
}

void AdminPage::showValues(const SecureValues &v)
{
    ui->Edit_StanagKey->setText(v.key);
    ui->CheckBox_Security_en->setChecked(v.enabled);
    if (v.stanag)
        ui->RadioButton_STANAG->setChecked(true);
    else
        ui->RadioButton_KVX->setChecked(true);
}

void AdminPage::showValues(const GpsTamperValues &v)
{
    ui->CheckBox_GPS_Tamp_en->setChecked(v.gpsTamper);
    ui->CheckBox_SupplyTamper->setChecked(v.supplyTamper);
    ui->RadioGroup_SupplyType->setItemIndex(v.supplyTypePosition);
    // Called directly so the supply tamper box's text follows the position just set.
    RadioGroup_SupplyTypeClick();
}

void AdminPage::showValues(const MarPinValues &v)
{
    ui->CheckBox_MarPin->setChecked(v.enabled);
    chooseChannel(ui->ComboBox_ASM1, ui->Label_ASM1, v.channel1);
    chooseChannel(ui->ComboBox_ASM2, ui->Label_ASM2, v.channel2);
    ui->ComboBox_RepT_MarPin_MO->setCurrentIndex(v.movingPosition);
    ui->ComboBox_RepT_MarPin_NM->setCurrentIndex(v.nonMovingPosition);
    // A MarPin report shows the group even after setGroupVisible has hidden it.
    ui->GroupBox_MarPin->show();
}

void AdminPage::showValues(const FrequencyValues &v)
{
    showChannels(v.channel1, v.channel2);
    ui->CheckBox_AIS_ALT->setChecked(v.aisSart);
    // AIS-SART on reveals the DSC alert box; off unchecks it but leaves its visibility alone.
    if (v.aisSart)
        ui->CheckBox_DSC_Alert->show();
    else
        ui->CheckBox_DSC_Alert->setChecked(false);
}

// ---- configuration values ------------------------------------------------------

void AdminPage::readValues(TFormValues &v) const
{
    v.groupId = ui->Edit_IMO->text();
    v.serial1 = ui->Edit_Serial1->text();
    v.serial2 = ui->Edit_Serial2->text();
    v.tamperKey = ui->Edit_TamperKey->text();
    v.bracketTamper = ui->CheckBox_Bracket_Tamper->isChecked();
    v.turnOffProhibited = ui->RadioButton_BracketUsage1->isChecked();
    // Stays -1 when no device type button is checked; if several were checked, the highest index
    // would win.
    v.deviceType = -1;
    const auto types = deviceTypeButtons();
    for (int i = 0; i < int(types.size()); ++i)
        if (types[size_t(i)]->isChecked())
            v.deviceType = i;
    v.securityEnabled = ui->CheckBox_Security_en->isChecked();
    v.m400 = ui->RadioButton_KVX->isChecked();
    v.stanagKey = ui->Edit_StanagKey->text();
    v.gpsTamper = ui->CheckBox_GPS_Tamp_en->isChecked();
    v.supplyTamper = ui->CheckBox_SupplyTamper->isChecked();
    // Supply position 0 reads as solar panel, and any other position reads as not.
    v.solarPanel = ui->RadioGroup_SupplyType->itemIndex() == 0;
    v.freq1 = chosenText(ui->ComboBox_Freq1);
    v.freq2 = chosenText(ui->ComboBox_Freq2);
    v.aisSart = ui->CheckBox_AIS_ALT->isChecked();
    v.carrierSense = ui->CheckBox_CS_en->isChecked();
    v.hfHighPower = ui->CheckBox_HF_HiPwr->isChecked();
    v.dscAlert = ui->CheckBox_DSC_Alert->isChecked();
    v.bluetooth = ui->CheckBox_BTM_en->isChecked();
    v.msg27 = ui->CheckBox_Msg27->isChecked();
    v.marPin = ui->CheckBox_MarPin->isChecked();
    v.asm1 = chosenText(ui->ComboBox_ASM1);
    v.asm2 = chosenText(ui->ComboBox_ASM2);
    v.marPinMoPos = ui->ComboBox_RepT_MarPin_MO->currentIndex();
    v.marPinNmPos = ui->ComboBox_RepT_MarPin_NM->currentIndex();
    v.satEmail = ui->Edit_Sat_Email->text();
}

void AdminPage::writeValues(const TFormValues &v)
{
    ui->Edit_IMO->setText(v.groupId);
    // Serial numbers are optional; an absent value keeps what the field already shows.
    if (v.serial1)
        ui->Edit_Serial1->setText(*v.serial1);
    if (v.serial2)
        ui->Edit_Serial2->setText(*v.serial2);
    ui->Edit_TamperKey->setText(v.tamperKey);
    clickToState(ui->CheckBox_Bracket_Tamper, v.bracketTamper);
    (v.turnOffProhibited ? ui->RadioButton_BracketUsage1 : ui->RadioButton_BracketUsage0)->setChecked(true);
    const auto types = deviceTypeButtons();
    // Clicking, and only when the button is not checked yet, runs RadioButton_DTClick, which may
    // uncheck the tamper boxes. The GPS and supply tamper boxes are written after it, so their
    // stored values stand.
    if (v.deviceType >= 0 && v.deviceType < int(types.size()) && !types[size_t(v.deviceType)]->isChecked())
        types[size_t(v.deviceType)]->click();
    ui->CheckBox_Security_en->setChecked(v.securityEnabled);
    ui->Edit_StanagKey->setText(v.stanagKey);
    (v.m400 ? ui->RadioButton_KVX : ui->RadioButton_STANAG)->setChecked(true);
    ui->CheckBox_GPS_Tamp_en->setChecked(v.gpsTamper);
    ui->CheckBox_SupplyTamper->setChecked(v.supplyTamper);
    // The mirror of readValues: true selects position 0 and false selects position 1.
    ui->RadioGroup_SupplyType->setItemIndex(v.solarPanel ? 0 : 1);
    chooseText(ui->ComboBox_Freq1, v.freq1);
    chooseText(ui->ComboBox_Freq2, v.freq2);
    clickToState(ui->CheckBox_AIS_ALT, v.aisSart);
    ui->CheckBox_CS_en->setChecked(v.carrierSense);
    ui->CheckBox_HF_HiPwr->setChecked(v.hfHighPower);
    ui->CheckBox_DSC_Alert->setChecked(v.dscAlert);
    // A set DSC alert shows Button1; a cleared one leaves its visibility unchanged.
    if (v.dscAlert)
        ui->Button1->show();
    ui->CheckBox_BTM_en->setChecked(v.bluetooth);
    ui->CheckBox_Msg27->setChecked(v.msg27);
    ui->CheckBox_MarPin->setChecked(v.marPin);
    chooseText(ui->ComboBox_ASM1, v.asm1);
    chooseText(ui->ComboBox_ASM2, v.asm2);
    choosePosition(ui->ComboBox_RepT_MarPin_MO, v.marPinMoPos);
    choosePosition(ui->ComboBox_RepT_MarPin_NM, v.marPinNmPos);
    ui->Edit_Sat_Email->setText(v.satEmail);
}

void AdminPage::addAccessWidgets(AccessLevelWidgets &widgets)
{
    // The page itself is the tab a level shows or hides, and these three are controls a level can
    // show.
    widgets.pages.append(this);
    widgets.controls.append({ui->BitBtn_Factory, ui->GroupBox_DeviceType, ui->Button_SetTrack});
}

void AdminPage::clearDeviceValues()
{
    // Clears only what identifies a connected device (serials and group id), the save progress and
    // the track label; settings stay as they are.
    ui->ProgressBar_Save->setValue(0);
    for (QLineEdit *field : {ui->Edit_Serial1, ui->Edit_Serial2, ui->Edit_IMO})
        field->clear();
    ui->Label_TrackData->hide();
}

void AdminPage::setGroupVisible(OptionalGroup group, bool visible)
{
    switch (group) {
    case OptionalGroup::Satellite:
        ui->GroupBox_Satellite->setVisible(visible);
        break;
    case OptionalGroup::Msg27:
        ui->CheckBox_Msg27->setVisible(visible);
        break;
    case OptionalGroup::MarPin:
        ui->GroupBox_MarPin->setVisible(visible);
        break;
    // These groups have no widget on this page, so they change nothing here.
    case OptionalGroup::SatInterval:
    case OptionalGroup::Thuraya:
        break;
    }
}

#include "moc_AdminPage.cpp"
