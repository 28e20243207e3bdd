/*
 * Applies the region from the region choice window to the main window: the map window's file
 * dialogs are preset for the region and data folder, the region's logo is shown on the Static
 * page, and the region's map reference becomes the expected one. chooseRegion runs the replaceable
 * runChoice and then apply, and every session disconnect shows the logo again. Prompts default to
 * on-screen ones owned here, made for the logo's window.
 */
#include "main/RegionSetup.h"

#include "config/DataFolders.h"
#include "ui/StatusText.h"

#include "main/StaticPage.h"
#include "ui_StaticPage.h"

#include "map/RegionChoice.h"
#include "map/RegionDataFiles.h"
#include "session/DeviceSession.h"
#include "ui/WidgetPrompts.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>

RegionSetup::RegionSetup(StaticPage &page, DeviceSession &session, RegionChoice &region, TForm_Country &choice,
                         const QString &dataFolder, QObject *parent)
    : QObject(parent),
      m_page(page),
      m_session(session),
      m_region(region),
      m_choice(choice),
      m_dataFolder(dataFolder),
      m_ownPrompts(std::make_unique<WidgetPrompts>(page.ui->Image_Logo->window())),
      m_prompts(m_ownPrompts.get())
{
    connect(&m_session, &DeviceSession::disconnected, this, &RegionSetup::showLogo);
}

RegionSetup::~RegionSetup() = default;

void RegionSetup::chooseRegion()
{
    runChoice(m_choice);
    apply();
}

void RegionSetup::apply()
{
    const TCountry country = m_region.country();
    // An installed data folder cannot take the user's maps.
    m_presetMapDialogs(country, m_dataFolder,
                       QFileInfo(m_dataFolder).isWritable() ? QString() : datafolders::writableFolder());
    showLogo();
    // Runs last, after the dialogs and the logo already reflect the region.
    m_region.setExpectedMapReference(m_region.regionReference());
}

void RegionSetup::showLogo()
{
    const TCountry country = m_region.country();
    const QString path = QDir(m_dataFolder).filePath(region::logoFileName(country));
    const QPixmap logo(path);
    QLabel *image = m_page.ui->Image_Logo;
    const std::string_view caption = region::of(country).choiceCaption;
    const QString name = QString::fromLatin1(caption.data(), qsizetype(caption.size()));
    // The accessible name is set before either branch, so it holds for the picture and for the
    // text alike.
    announceName(image, QStringLiteral("Region logo: ") + name);
    if (!logo.isNull()) {
        image->setPixmap(logo);
        return;
    }
    // Clears the picture of an earlier region so that the name text shows in its place.
    image->setPixmap(QPixmap());
    image->setText(name);
    image->setAlignment(Qt::AlignCenter);
    // The message about a missing logo comes once per RegionSetup; later misses, such as after
    // each disconnect, only show the name.
    if (m_missingLogoTold)
        return;
    m_missingLogoTold = true;
    m_prompts->information(regiondata::missingFileText(path));
}

#include "moc_RegionSetup.cpp"
