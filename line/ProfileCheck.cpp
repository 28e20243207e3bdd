/*
 * Reads a production profile and checks every file it names before any device is programmed: the
 * map, the MMSI list with its ledger, the user settings and the optional update. A ProfileChecker
 * serves one call of readProfile(); run() parses the profile text and then runs each check, and
 * each check records its faults in m_read and fills its part of m_profile. The order matters: the
 * settings are staged with the map's name and reference and with the list's first free MMSI, so
 * checkMap() and checkMmsiList() run before checkSettings(). The profile is handed out only when
 * every check passed and no problem was recorded.
 */
#include "line/ProfileCheck.h"

#include "config/Settings.h"
#include "config/UserSettings.h"
#include "firmware/FirmwareVersion.h"
#include "firmware/UpdateFile.h"
#include "line/MmsiLedger.h"
#include "line/MmsiList.h"
#include "line/ProfileFile.h"
#include "map/MapDocument.h"
#include "map/RegionMapFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

using profilefile::Key;

// No update file is larger (a firmware image is some hundred KB).
constexpr qint64 kMaxUpdateSize = 64 * 1024 * 1024;

// Holds what the checks share: the parsed profile text, the profile being filled, the problems
// found and the first free MMSI.
class ProfileChecker
{
public:
    // m_shown keeps the path as given, for messages; m_folder, the profile's own folder, is where
    // relative paths in the profile are resolved.
    ProfileChecker(const QString &path, const QString &dataFolder)
        : m_path(QFileInfo(path).absoluteFilePath()),
          m_shown(QDir::toNativeSeparators(path)),
          m_folder(QFileInfo(m_path).absolutePath()),
          m_dataFolder(dataFolder)
    {}

    ProfileRead run()
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            fail(0, QStringLiteral("the profile cannot be read (%1).").arg(file.errorString()));
            return m_read;
        }
        // Checked on the open file before reading, so an oversized file is refused without being
        // read.
        if (file.size() > profilefile::kMaxFileSize) {
            fail(0, QStringLiteral("the file is larger than %1 KB: this is no profile.")
                        .arg(profilefile::kMaxFileSize / 1024));
            return m_read;
        }
        m_text = profilefile::parse(file.readAll(), m_shown);
        // Problems of the profile text itself come first; the file checks append theirs after
        // them.
        m_read.problems = m_text.problems;
        m_profile.path = m_path;
        m_profile.identify = m_text.identify;

        // Each file on its own, so that one run names every fault; staging
        // needs the map's name and reference.
        const bool map = checkMap();
        const bool mmsis = checkMmsiList();
        const bool settings = checkSettings(map);
        const bool update = checkUpdate();
        // Every check runs even after another failed, so one run names every fault; a problem
        // recorded by the text parse alone still withholds the profile.
        if (map && settings && update && mmsis && m_read.problems.isEmpty())
            m_read.profile = m_profile;
        return m_read;
    }

private:
    void fail(int line, const QString &text) { m_read.problems.append({m_shown, line, text}); }

    // The absolute path of a key's value; empty when it is not given.
    QString pathOf(Key key) const
    {
        const auto &v = m_text.value(key);
        // A relative value is resolved from the profile's folder: "maps/a.za" in /run/p.profile
        // becomes /run/maps/a.za, and cleanPath drops "." and ".." parts.
        return v ? QDir::cleanPath(QDir(m_folder).absoluteFilePath(v->text)) : QString();
    }
    // 0 when the key is absent, so its fault falls on no line.
    int lineOf(Key key) const { return m_text.value(key) ? m_text.value(key)->line : 0; }
    QString nameOf(Key key) const { return m_text.value(key) ? m_text.value(key)->text : QString(); }

    // A named file that is not there, or no file, is refused at its line.
    bool exists(Key key, const char *what)
    {
        const QFileInfo info(pathOf(key));
        // A missing path, a directory and an unreadable file each get their own wording below.
        if (info.isFile() && info.isReadable())
            return true;
        fail(lineOf(key), QStringLiteral("the %1 \"%2\" (%3) %4. Correct the path (relative to the profile's "
                                         "folder) or put the file there.")
                              .arg(QLatin1String(what), nameOf(key), QDir::toNativeSeparators(info.absoluteFilePath()),
                                   !info.exists()  ? QStringLiteral("does not exist")
                                   : info.isFile() ? QStringLiteral("cannot be read")
                                                   : QStringLiteral("is no file")));
        return false;
    }

    bool checkSettings(bool mapReady)
    {
        // When the key is absent this returns false with no message of its own.
        if (!m_text.value(Key::Settings) || !exists(Key::Settings, "settings file"))
            return false;
        const QString path = pathOf(Key::Settings);
        const int line = lineOf(Key::Settings);
        const QString file = QDir::toNativeSeparators(path);
        TSettings store;
        if (!store.LoadFrom(path)) {
            fail(line, QStringLiteral("the settings file cannot be loaded: %1").arg(store.lastError()));
            return false;
        }
        const usersettings::LoadResult loaded = usersettings::fromSettings(store);
        if (!loaded.record) {
            fail(line, QStringLiteral("the settings file \"%1\" cannot be loaded: %2").arg(file, loaded.error));
            return false;
        }
        m_profile.settingsPath = path;
        m_profile.settings = *loaded.record;
        // As the window shows a loaded file: nothing of the window before
        // it stands in for what the file lacks, so a value the file does
        // not give is refused by staging instead of taken from elsewhere.
        m_profile.form = displayRecord(*loaded.record, TFormValues{});
        // Without a checked map there is no name or reference to stage with, so the settings are
        // checked only as far as loading.
        if (!mapReady)
            return false;
        // The profile's map decides the map's name and reference, whatever
        // the settings file's [Map] section says.
        m_profile.form.mapName = QFileInfo(m_profile.map.path).fileName();
        m_profile.form.mapReferenceDev = m_profile.map.reference;
        m_profile.form.mapReferenceHdd = m_profile.map.reference;
        // Staged as each device will be, with stand-ins for its unit ID and MMSI.
        const QString mmsi = m_mmsiStandIn.isEmpty() ? QStringLiteral("000000000") : m_mmsiStandIn;
        const StageResult staged =
            stageForDevice(m_profile, QStringLiteral("000000000"), mmsi, QString::fromLatin1(kDefaultAdminId),
                           programmingDateText(QDateTime::currentDateTime()));
        if (!staged.ok) {
            fail(line,
                 QStringLiteral("the settings file \"%1\" holds what the device cannot take: %2")
                     .arg(file, staged.error.isEmpty() ? QStringLiteral("staging refused a value.") : staged.error));
            return false;
        }
        m_profile.stagingNote = staged.msg27Note;
        return true;
    }

    bool checkMap()
    {
        if (!m_text.value(Key::Map) || !exists(Key::Map, "map file"))
            return false;
        const QString path = pathOf(Key::Map);
        const int line = lineOf(Key::Map);
        const QString file = QFileInfo(path).fileName();

        // The extension names the region whose map it is.
        const QString extension = QFileInfo(path).suffix();
        std::optional<TCountry> country;
        for (const TRegion &r : region::all())
            if (extension.compare(QLatin1String(r.mapExtension.data(), qsizetype(r.mapExtension.size())),
                                  Qt::CaseInsensitive)
                == 0)
                country = r.country;
        if (!country) {
            fail(line, QStringLiteral("the map file \"%1\" has no region's extension (\".%2\"): a map of a region "
                                      "ends in that region's extension, such as \".za\" for Africa.")
                           .arg(file, extension));
            return false;
        }
        // The user's map file is a copy of its region's map file.
        const TRegionMapLoad own = regionfile::load(path);
        if (!own.ok) {
            fail(line, QStringLiteral("the map file \"%1\" is no map file: %2").arg(file, own.error));
            return false;
        }

        // Loaded as "Program Map" loads it: the region's pages, then the lists.
        MapDocument document;
        // Region pages are read from the data folder passed to readProfile().
        document.setDataFolder(m_dataFolder);
        QString error = document.loadRegionPages(*country);
        if (!error.isEmpty()) {
            fail(line, QStringLiteral("the region pages of the map \"%1\" cannot be read: %2").arg(file, error));
            return false;
        }
        document.setMapName(path, true);
        error = document.loadMap();
        if (!error.isEmpty()) {
            fail(line, QStringLiteral("the map \"%1\" cannot be loaded: %2").arg(file, error));
            return false;
        }
        // The device's limits are checked on the whole document; faultListing() puts each fault
        // into the message.
        const maplimits::TMapCheck faults = document.check();
        if (!faults.ok()) {
            fail(line, QStringLiteral("the map \"%1\" holds what the device cannot hold:\r\n%2\r\nCorrect the map "
                                      "in the map window and save it.")
                           .arg(file, document.faultListing(faults)));
            return false;
        }
        const TMapReference pages = document.region().file().MapReference;
        const std::optional<TMapChecksums> sums = CalcMap_CheckSum(document.content, pages);
        // An empty result is reported as a position that is no valid number.
        if (!sums) {
            fail(line, QStringLiteral("the map \"%1\" cannot be encoded: it holds a position that is not a valid "
                                      "number. Correct or delete that object in the map window and save the map.")
                           .arg(file));
            return false;
        }
        // m_profile.map is filled only after every step passed, and checkSettings() reads it only
        // when this returned true.
        m_profile.map.path = path;
        m_profile.map.country = *country;
        m_profile.map.content = document.content;
        m_profile.map.pages = pages;
        m_profile.map.reference = document.reference();
        m_profile.map.checksums = lowChecksums(*sums);
        return true;
    }

    bool checkUpdate()
    {
        // The update is optional: no key, no fault.
        if (!m_text.value(Key::Update))
            return true;
        if (!exists(Key::Update, "update file"))
            return false;
        const QString path = pathOf(Key::Update);
        const int line = lineOf(Key::Update);
        const QString name = QFileInfo(path).fileName();
        // Read once: the run sends these bytes, whatever becomes of the file.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            fail(line, QStringLiteral("the update file \"%1\" cannot be read (%2).").arg(name, file.errorString()));
            return false;
        }
        // Checked on the open file, before readAll().
        if (file.size() > kMaxUpdateSize) {
            fail(line, QStringLiteral("\"%1\" is larger than %2 MB: this is no update file.")
                           .arg(name)
                           .arg(kMaxUpdateSize / (1024 * 1024)));
            return false;
        }
        QByteArray bytes = file.readAll();
        // UpdateFile parses from a device, so it is given the bytes already held; what is stored
        // below is exactly what it checked.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        UpdateFile update;
        const UpdateFile::Error error = update.open(&buffer);
        if (error != UpdateFile::Error::None) {
            fail(line, QStringLiteral("\"%1\" is no update file: %2").arg(name, update.errorText(error)));
            return false;
        }
        const UpdateFile::Header &header = update.header();
        if (!header.hasVersion) {
            fail(line, QStringLiteral("the update file \"%1\" names no version (no line \"SWver: \" in its "
                                      "header): whether a device needs it cannot be told.")
                           .arg(name));
            return false;
        }
        // A version parse() refuses cannot be compared with a device's version; "4.08" passes.
        if (!firmwareversion::parse(header.version)) {
            fail(line, QStringLiteral("the update file \"%1\" names the version \"%2\", which is no version such as "
                                      "4.08: whether a device needs it cannot be told.")
                           .arg(name, header.version));
            return false;
        }
        // The version is stored trimmed; the bytes are those read above.
        m_profile.update = ProfileUpdate{path, header.version.trimmed(), bytes};
        return true;
    }

    bool checkMmsiList()
    {
        // No list: devices keep their own MMSIs, and no ledger is read.
        if (!m_text.value(Key::MmsiList))
            return true;
        if (!exists(Key::MmsiList, "MMSI list"))
            return false;
        const QString path = pathOf(Key::MmsiList);
        const mmsilist::TMmsiListRead list = mmsilist::load(path);
        if (list.problem) {
            // The list's own problem is passed on as it is, naming the list file and its line
            // rather than the profile.
            m_read.problems.append(*list.problem);
            return false;
        }
        // The ledger beside the list, when there is one: read, and not full.
        const QString ledgerPath = MmsiLedger::ledgerPath(path);
        QFile ledgerFile(ledgerPath);
        mmsiledgerfile::TLedgerRead ledger;
        // A missing ledger is no fault: with no events, every MMSI of the list counts as free.
        if (ledgerFile.exists()) {
            if (!ledgerFile.open(QIODevice::ReadOnly)) {
                m_read.problems.append(
                    {QDir::toNativeSeparators(ledgerPath), 0,
                     QStringLiteral("the MMSI ledger cannot be read (%1).").arg(ledgerFile.errorString())});
                return false;
            }
            // A write cut off at the ledger's end is no problem here, as parse() leaves it out;
            // only a bad whole line refuses the profile.
            ledger = mmsiledgerfile::parse(ledgerFile.readAll(), QDir::toNativeSeparators(ledgerPath));
            if (ledger.problem) {
                m_read.problems.append(*ledger.problem);
                return false;
            }
        }
        // Read without the ledger's lock file, and nothing is recorded: this only tells whether a
        // run could hand out at least one MMSI.
        const MmsiLedgerState state(ledger.events);
        // The first MMSI in list order that used() does not mark; a released MMSI counts as free
        // again.
        const auto free = std::find_if(list.mmsis.cbegin(), list.mmsis.cend(),
                                       [&state](const QString &mmsi) { return !state.used(mmsi); });
        if (free == list.mmsis.cend()) {
            fail(lineOf(Key::MmsiList),
                 QStringLiteral("every MMSI of the list \"%1\" has been handed out (its ledger %2 records them). Add "
                                "MMSIs to the list, or decide about those not confirmed.")
                     .arg(nameOf(Key::MmsiList), QDir::toNativeSeparators(ledgerPath)));
            return false;
        }
        // Kept for checkSettings(), which run() calls after this.
        m_mmsiStandIn = *free;
        m_profile.mmsiListPath = path;
        m_profile.mmsis = list.mmsis;
        return true;
    }

    QString m_path, m_shown, m_folder, m_dataFolder;
    profilefile::TProfileText m_text;
    Profile m_profile;
    ProfileRead m_read;
    // Empty when the profile names no list, and then staging uses nine zeros.
    QString m_mmsiStandIn;
};

} // namespace

ProfileRead readProfile(const QString &path, const QString &dataFolder)
{
    // A new checker for each call, so nothing found for one profile carries over to the next.
    return ProfileChecker(path, dataFolder).run();
}
