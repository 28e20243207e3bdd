/*
 * Builds one button per catalogue region at construction, each registered in a button group with
 * the region's country ordinal as its id, so a click carries the ordinal back to set the region
 * choice and accept the dialog. The window's width follows the widest button in the current font
 * and style. It is recomputed on every font or style change and on each show. m_built keeps that
 * recomputation from running while the form's own set-up is still changing fonts and no buttons
 * exist yet.
 */
#include "windows/UnitCountry.h"

#include "ui_UnitCountry.h"

#include "map/RegionChoice.h"
#include "domain/RegionCatalogue.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

TForm_Country::TForm_Country(RegionChoice &region, QWidget *parent)
    : QDialog(parent), ui(new Ui::TForm_Country), m_region(region), m_buttons(new QButtonGroup(this))
{
    ui->setupUi(this);
    m_buttons->setObjectName(QStringLiteral("ButtonGroup_CountryButtons"));
    // 37 buttons share the window's height.
    const int buttonHeight = (kHeight - 2) / CountryCount;
    for (const TRegion &r : region::all()) {
        const QString caption = QString::fromLatin1(r.choiceCaption.data(), qsizetype(r.choiceCaption.size()));
        auto *button = new QPushButton(caption, ui->ButtonGroup_Country);
        button->setObjectName(QStringLiteral("Button_")
                              + QString::fromLatin1(r.valueName.data(), qsizetype(r.valueName.size())));
        button->setAccessibleName(caption);
        button->setFixedHeight(buttonHeight);
        button->setAutoDefault(false);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        ui->layout_buttons->addWidget(button);
        // The id is the region's ordinal, which is what idClicked later hands to
        // ButtonGroup_CountryButtonClicked.
        m_buttons->addButton(button, int(r.country));
    }
    connect(m_buttons, &QButtonGroup::idClicked, this, &TForm_Country::ButtonGroup_CountryButtonClicked);
    m_built = true;
    fitCaptions();
}

int TForm_Country::captionWidth() const
{
    int widest = 0;
    for (const QAbstractButton *button : m_buttons->buttons())
        widest = std::max(widest, button->sizeHint().width());
    const QMargins inner = ui->layout_buttons->contentsMargins();
    const QMargins outer = ui->layout_country->contentsMargins();
    // The result is the widest size hint plus the inner and outer layout margins, never less than
    // kWidth.
    return std::max(kWidth, widest + inner.left() + inner.right() + outer.left() + outer.right());
}

void TForm_Country::fitCaptions()
{
    if (!m_built)
        return;
    // Only the width varies; the height stays kHeight whatever the font.
    setFixedSize(captionWidth(), kHeight);
}

void TForm_Country::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitCaptions();
}

TForm_Country::~TForm_Country()
{
    delete ui;
}

void TForm_Country::ButtonGroup_CountryButtonClicked(int index)
{
    // An id that names no region leaves the choice as it was, yet the window still closes.
    if (const std::optional<TCountry> country = region::fromOrdinal(index))
        m_region.setCountry(*country);
    accept();
}

void TForm_Country::showEvent(QShowEvent *event)
{
    // The fixed size is set before centring, because rect() supplies the size the centring uses.
    fitCaptions();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

#include "moc_UnitCountry.cpp"
