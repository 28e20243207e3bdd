/*
 * Builds the Help box text: the title, labelled firmware, Qt and data-folder lines and the
 * coastline source, joined by CR LF with no line end after the last.
 */
#include "tools/ServiceCommands.h"

#include <QStringList>

namespace servicecommands {

QString helpText(const QString &programTitle, const QString &firmwareVersion, const QString &qtVersion,
                 const QString &dataFolder)
{
    return QStringList{programTitle, QStringLiteral("Firmware Version: ") + firmwareVersion,
                       QStringLiteral("Qt Version: ") + qtVersion, QStringLiteral("Data Folder: ") + dataFolder,
                       QStringLiteral("Coastline: NOAA")}
        .join(QStringLiteral("\r\n"));
}

} // namespace servicecommands
