/*
 * Builds the Static data page: the designer form, three click areas over the connection and logo
 * pictures, the status labels, the interval and ship-type lists and five battery pictures. The
 * showValues overloads copy device answers into the fields; readValues and writeValues move the
 * page's fields to and from a TFormValues record, writeValues also choosing the reporting interval
 * by position. clearDeviceValues empties the device fields when no device is connected. The page
 * owns ui and deletes it.
 */
#include "main/StaticPage.h"

#include "ui_StaticPage.h"

#include "config/StagedRecord.h"
#include "device/FixedLists.h"
#include "main/AccessLevelWidgets.h"
#include "main/FormControls.h"
#include "main/BatteryPixmap.h"
#include "ui/ClickArea.h"
#include "main/ListFill.h"
#include "ui/StatusText.h"

#include <array>

StaticPage::StaticPage(QWidget *parent) : QWidget(parent), ui(new Ui::StaticPage)
{
    ui->setupUi(this);

    Shape_PassWord = new ClickArea(ui->Image_HowToConnect);
    Shape_PassWord->setObjectName(QStringLiteral("Shape_PassWord"));
    Shape_PassWord->setAccessibleName(QStringLiteral("Password"));
    Shape_PassWord->placeOverPicture(QRect(0, 0, 40, 40));
    Shape_Debug = new ClickArea(ui->Image_HowToConnect);
    Shape_Debug->setObjectName(QStringLiteral("Shape_Debug"));
    Shape_Debug->setAccessibleName(QStringLiteral("Terminal"));
    Shape_Debug->placeOverPicture(QRect(200, 0, 40, 40));
    // The terminal area starts out disabled and takes no clicks until something enables it.
    Shape_Debug->setEnabled(false);
    Shape_Country = new ClickArea(ui->Image_Logo);
    Shape_Country->setObjectName(QStringLiteral("Shape_Country"));
    Shape_Country->setAccessibleName(QStringLiteral("Choose region"));
    Shape_Country->placeOverPicture(QRect(0, 0, 200, 120));

    // Both labels get their designer text through setStatusText, the same way later updates such
    // as the battery text set it.
    for (QLabel *status : {ui->Panel_Connect, ui->Label_AkkuCap})
        setStatusText(status, status->text());
    // Only the first kIntervalItemsAdmin items of the interval list are added, so this list's
    // positions match the full list's up to that count.
    fillList(ui->ComboBox_RR_PA, intervalList().items.mid(0, kIntervalItemsAdmin));
    fillList(ui->ComboBox_Type, shipTypeItems());

    // The five pictures are drawn once here; showValues for the battery only switches which one is
    // visible.
    ui->Image_Accu_0->setPixmap(batteryPixmap(0));
    ui->Image_Accu_025->setPixmap(batteryPixmap(25));
    ui->Image_Accu_050->setPixmap(batteryPixmap(50));
    ui->Image_Accu_075->setPixmap(batteryPixmap(75));
    ui->Image_Accu_100->setPixmap(batteryPixmap(100));
}

StaticPage::~StaticPage()
{
    delete ui;
}

void StaticPage::showValues(const StaticDataValues &v)
{
    ui->Edit_CallSign->setText(v.callSign);
    ui->Edit_ShipsName->setText(v.shipsName);
    ui->Edit_A->setText(v.a);
    ui->Edit_B->setText(v.b);
    ui->Edit_C->setText(v.c);
    ui->Edit_D->setText(v.d);
}

void StaticPage::showValues(const VoyageDataValues &v)
{
    // typePosition indexes the list in the order shipTypeItems filled it.
    ui->ComboBox_Type->setCurrentIndex(v.typePosition);
    ui->Edit_Destination->setText(v.destination);
}

void StaticPage::showValues(const BatteryValues &v)
{
    setStatusText(ui->Label_AkkuCap, v.text);
    const std::array<std::pair<BatteryPicture, QLabel *>, 5> pictures = {
        {{BatteryPicture::Accu0, ui->Image_Accu_0},
         {BatteryPicture::Accu25, ui->Image_Accu_025},
         {BatteryPicture::Accu50, ui->Image_Accu_050},
         {BatteryPicture::Accu75, ui->Image_Accu_075},
         {BatteryPicture::Accu100, ui->Image_Accu_100}}};
    // Exactly one label is visible when v.picture is one of the five: Accu50, for instance, shows
    // only Image_Accu_050 and hides the other four.
    for (const auto &[which, label] : pictures)
        label->setVisible(which == v.picture);
}

// ---- configuration values ------------------------------------------------------

void StaticPage::readValues(TFormValues &v) const
{
    v.shipsName = ui->Edit_ShipsName->text();
    v.destination = ui->Edit_Destination->text();
    v.callSign = ui->Edit_CallSign->text();
    v.a = ui->Edit_A->text();
    v.b = ui->Edit_B->text();
    v.c = ui->Edit_C->text();
    v.d = ui->Edit_D->text();
    v.shipTypeItem = chosenText(ui->ComboBox_Type);
    v.unitId = ui->Edit_ID_Unit->text();
    v.mmsi = ui->Edit_ID_MMSI->text();
}

void StaticPage::writeValues(const TFormValues &v)
{
    ui->Edit_ShipsName->setText(v.shipsName);
    ui->Edit_Destination->setText(v.destination);
    ui->Edit_CallSign->setText(v.callSign);
    ui->Edit_A->setText(v.a);
    ui->Edit_B->setText(v.b);
    ui->Edit_C->setText(v.c);
    ui->Edit_D->setText(v.d);
    const int type = ui->ComboBox_Type->findText(v.shipTypeItem, Qt::MatchExactly);
    // Three cases: a stored text found in the list selects its index; a nonempty text not in the
    // list falls back to the first item, index 0; an empty text leaves no type chosen, index -1.
    ui->ComboBox_Type->setCurrentIndex(type >= 0 ? type : (v.shipTypeItem.isEmpty() ? -1 : 0));
    ui->Edit_ID_Unit->setText(v.unitId);
    ui->Edit_ID_MMSI->setText(v.mmsi);
    // The reporting interval is stored as a position, not as text, and is only written here, never
    // read back by readValues.
    choosePosition(ui->ComboBox_RR_PA, v.repRateTimePos);
}

void StaticPage::addAccessWidgets(AccessLevelWidgets &widgets) const
{
    // The battery label counts among the controls that the access levels change.
    widgets.controls.append(ui->Label_AkkuCap);
    widgets.intervalLists.append(ui->ComboBox_RR_PA);
}

void StaticPage::clearDeviceValues()
{
    // Edit_ID_Group is cleared too, although readValues and writeValues never touch it.
    for (QLineEdit *field : {ui->Edit_ShipsName, ui->Edit_ID_Unit, ui->Edit_ID_MMSI, ui->Edit_ID_Group, ui->Edit_A,
                             ui->Edit_B, ui->Edit_C, ui->Edit_D, ui->Edit_CallSign, ui->Edit_Destination})
        field->clear();
    ui->ComboBox_Type->setCurrentIndex(-1);
    for (QLabel *picture :
         {ui->Image_Accu_0, ui->Image_Accu_025, ui->Image_Accu_050, ui->Image_Accu_075, ui->Image_Accu_100})
        picture->hide();
    // The dimension fields are hidden as well as emptied; showValues fills their text but does not
    // show them again.
    for (QLineEdit *dimension : {ui->Edit_A, ui->Edit_B, ui->Edit_C, ui->Edit_D})
        dimension->hide();
}

#include "moc_StaticPage.cpp"
