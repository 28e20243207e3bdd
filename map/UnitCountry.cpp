/*
 * Fixed-size dialog with one button per region from the catalogue, each added to a button group
 * with the region's country value as its id. A click maps the id back to a country, hands it to
 * the device session and closes the dialog; the dialog is centred on the primary screen, when
 * there is one, each time it is shown.
 */
#include "map/UnitCountry.h"

#include "ui_UnitCountry.h"

#include "exchange/DeviceSession.h"
#include "map/RegionCatalogue.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

TForm_Country::TForm_Country(DeviceSession &session, QWidget *parent)
    : QDialog(parent), ui(new Ui::TForm_Country), m_session(session), m_buttons(new QButtonGroup(this))
{
    ui->setupUi(this);
    setFixedSize(kWidth, kHeight);
    m_buttons->setObjectName(QStringLiteral("ButtonGroup_CountryButtons"));
    // 37 buttons share the window's height.
    const int buttonHeight = (kHeight - 2) / CountryCount;
    for (const TRegion &r : region::all()) {
        const QString caption = QString::fromLatin1(r.choiceCaption.data(), qsizetype(r.choiceCaption.size()));
        auto *button = new QPushButton(caption, ui->ButtonGroup_Country);
        button->setObjectName(QStringLiteral("Button_") + QString::fromLatin1(r.valueName.data(), qsizetype(r.valueName.size())));
        button->setAccessibleName(caption);
        button->setFixedHeight(buttonHeight);
        // autoDefault is off so that a focused region button does not become the dialog's default
        // button.
        button->setAutoDefault(false);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        ui->layout_buttons->addWidget(button);
        m_buttons->addButton(button, int(r.country));
    }
    connect(m_buttons, &QButtonGroup::idClicked, this, &TForm_Country::ButtonGroup_CountryButtonClicked);
}

TForm_Country::~TForm_Country()
{
    delete ui;
}

void TForm_Country::ButtonGroup_CountryButtonClicked(int index)
{
    // An id that names no region still closes the dialog, leaving the session's country as it was.
    if (const std::optional<TCountry> country = region::fromOrdinal(index))
        m_session.setMapCountry(*country);
    accept();
}

void TForm_Country::showEvent(QShowEvent *event)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}
