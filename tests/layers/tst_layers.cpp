
#include "support/TestCase.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <functional>

// The source folders are layers. Each folder may include the folders its row
// of kAllowed names and no other, the rows form no cycle, and the build
// links the folders as the table says. The logic layers stay free of
// windows: none of their sources reaches a Qt GUI or Widgets header,
// directly or through another header of the project, however the include is
// spelled. No window includes another window's header.
namespace {

QSet<QString> headerNames(const char *dirs)
{
    QSet<QString> names;
    for (const QString &dir : QString::fromLatin1(dirs).split(u'|', Qt::SkipEmptyParts)) {
        QDirIterator it(dir, QDir::Files);
        while (it.hasNext())
            names.insert(QFileInfo(it.next()).fileName().toLower());
    }
    return names;
}

// Header names of the GUI modules that are not also Qt Core's.
const QSet<QString> &guiNames()
{
    static const QSet<QString> names = headerNames(KORVEX_GUI_INCLUDE_DIRS) - headerNames(KORVEX_CORE_INCLUDE_DIRS);
    return names;
}

QStringList includesOf(const QString &text)
{
    // ^ blanks # blanks include blanks, then <path> or "path"
    static const QRegularExpression re(QStringLiteral("^\\s*#\\s*include\\s*[<\"]([^>\"]+)[>\"]"),
                                       QRegularExpression::MultilineOption);
    QStringList found;
    auto it = re.globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(1).trimmed();
    return found;
}

QString projectFile(const QString &include)
{
    const QString path = QDir::cleanPath(QStringLiteral(KORVEX_SOURCE_DIR "/") + include);
    return QFile::exists(path) ? path : QString();
}

// True when the include names a header of a GUI module.
bool isGuiInclude(const QString &include)
{
    const QString path = QDir::cleanPath(include).toLower();
    for (const char *module : {"qtgui", "qtwidgets", "qtopengl", "qtopenglwidgets", "qtprintsupport", "qtsvg"}) {
        const QString m = QString::fromLatin1(module);
        if (path == m || path.startsWith(m + u'/'))
            return true;
    }
    return projectFile(include).isEmpty() && guiNames().contains(path.section(u'/', -1));
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The first GUI include reached from `path` through project headers, as a
// chain "file -> file -> include"; empty when there is none.
QString guiChain(const QString &path, QSet<QString> &seen)
{
    if (seen.contains(path))
        return {};
    seen.insert(path);
    const QString relative = QDir(QStringLiteral(KORVEX_SOURCE_DIR)).relativeFilePath(path);
    for (const QString &include : includesOf(readText(path))) {
        if (isGuiInclude(include))
            return relative + QStringLiteral(" -> <") + include + u'>';
        const QString next = projectFile(include);
        if (!next.isEmpty()) {
            const QString chain = guiChain(next, seen);
            if (!chain.isEmpty())
                return relative + QStringLiteral(" -> ") + chain;
        }
    }
    return {};
}

QStringList sourcesOf(const QString &folder)
{
    QStringList files;
    QDirIterator it(QStringLiteral(KORVEX_SOURCE_DIR "/") + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// Every project file `path` reaches through its includes, itself included.
QSet<QString> projectClosure(const QString &path)
{
    QSet<QString> reached;
    QStringList queue{path};
    while (!queue.isEmpty()) {
        const QString file = queue.takeFirst();
        if (reached.contains(file))
            continue;
        reached.insert(file);
        for (const QString &include : includesOf(readText(file)))
            if (const QString next = projectFile(include); !next.isEmpty())
                queue << next;
    }
    return reached;
}

QString sourceFile(const char *relative)
{
    return QDir::cleanPath(QStringLiteral(KORVEX_SOURCE_DIR "/") + QLatin1String(relative));
}

// Which folders each folder may include, from the bottom layer up.
struct Layer
{
    const char *folder;
    QStringList uses;
};
const QList<Layer> &allowedLayers()
{
    static const QList<Layer> layers{
        {"domain", {}},
        {"link", {}},
        {"device", {"domain", "link"}},
        {"track", {"domain", "link", "device"}},
        {"tools", {"domain", "link", "device"}},
        {"exchange", {"domain", "link", "device", "track", "tools"}},
        {"config", {"domain", "link", "device", "exchange"}},
        {"firmware", {"domain", "link", "device", "exchange"}},
        {"map", {"domain", "track"}},
        {"session", {"domain", "link", "device", "track", "tools", "exchange", "firmware", "map"}},
        {"ui", {}},
        {"windows",
         {"domain", "link", "device", "exchange", "config", "track", "firmware", "tools", "map", "session", "ui"}},
        {"main",
         {"domain", "link", "device", "exchange", "config", "track", "firmware", "tools", "map", "session", "ui",
          "windows"}},
        // The programs beside the tool: the region data generator and the simulated device.
        {"data", {"domain", "map"}},
        {"sim", {"link"}},
    };
    return layers;
}

// The folders below the windows: plain logic, no GUI module.
constexpr const char *kLogicLayers[] = {"domain",   "link",   "device",   "track", "tools",
                                        "exchange", "config", "firmware", "map",   "session"};

// The windows' own headers, and the sources that make up each window: a
// window's header is included by its own parts, by the program that puts the
// windows together (main/korvex_main.cpp) and by tests, never by another
// window. A window reaches another through what the program hands it.
struct WindowHeader
{
    const char *header;
    const char *parts; // the sources whose path begins so belong to the window
};
constexpr WindowHeader kWindowHeaders[] = {
    // The main window's pages and panels are all of main/ but the password window.
    {"main/UnitMain.h", "main/"},
    {"main/UnitReset.h", "main/UnitReset."},
    {"windows/Unit_Map.h", "windows/Unit_Map."},
    {"windows/UnitCountry.h", "windows/UnitCountry."},
    {"windows/UnitBootL.h", "windows/UnitBootL."},
    {"windows/UnitDSC.h", "windows/UnitDSC."},
    {"windows/UnitTerminal.h", "windows/UnitTerminal."},
};

// True when `relative` (a source path) may include the window header `window`.
bool partOfWindow(const QString &relative, const WindowHeader &window)
{
    if (!relative.startsWith(QLatin1String(window.parts)))
        return false;
    // The password window is a window of its own inside main/.
    return QLatin1String(window.header) != QLatin1String("main/UnitMain.h")
        || !relative.startsWith(QLatin1String("main/UnitReset."));
}

// The folder a project include names ("map/MapFiles.h" -> "map"); empty for
// other includes.
QString folderOf(const QString &include)
{
    const QString path = QDir::cleanPath(include);
    const int slash = path.indexOf(u'/');
    if (slash <= 0 || projectFile(path).isEmpty())
        return {};
    return path.left(slash);
}

// The step machine and the exchanges the device session runs itself:
// windows start them by the session's named methods, never through these.
constexpr const char *kSessionInternals[] = {
    "exchange/ExchangeSequencer.h",   "exchange/ConnectHandshake.h",      "exchange/ReadOutSequence.h",
    "exchange/WriteSequence.h",       "exchange/CommandList.h",           "exchange/AdminEntrySequence.h",
    "exchange/MothershipExchanges.h", "exchange/DeviceExchanges.h",       "session/SessionBootloaderLine.h",
    "exchange/MapTransferSequence.h", "exchange/TrackDownloadSequence.h",
};

bool isSessionInternal(const QString &path)
{
    for (const char *inner : kSessionInternals)
        if (path == sourceFile(inner))
            return true;
    return false;
}

// The chain of project includes from `path` to `target`, as
// "file -> file -> target"; empty when `path` does not reach it.
QString chainTo(const QString &path, const QString &target, QSet<QString> &seen)
{
    const QString relative = QDir(QStringLiteral(KORVEX_SOURCE_DIR)).relativeFilePath(path);
    if (path == target)
        return relative;
    if (seen.contains(path))
        return {};
    seen.insert(path);
    for (const QString &include : includesOf(readText(path)))
        if (const QString next = projectFile(include); !next.isEmpty())
            if (const QString chain = chainTo(next, target, seen); !chain.isEmpty())
                return relative + QStringLiteral(" -> ") + chain;
    return {};
}

// The headers of the windows and of the classes that drive them (window
// controllers): those that reach a GUI header, and those that work on the
// device session (include it or name it), apart from the session's own
// internals.
QStringList windowHeaders()
{
    static const QRegularExpression namesSession(QStringLiteral("\\bDeviceSession\\b"));
    QStringList headers;
    for (const char *folder : {"main", "windows", "map", "tools", "track", "firmware", "session"})
        for (const QString &file : sourcesOf(QString::fromLatin1(folder))) {
            if (!file.endsWith(QLatin1String(".h")) || isSessionInternal(file))
                continue;
            QSet<QString> seen;
            if (!guiChain(file, seen).isEmpty() || namesSession.match(readText(file)).hasMatch())
                headers << file;
        }
    return headers;
}

} // namespace

class TestLayers : public QObject
{
    Q_OBJECT

private slots:
    void spellingsAreRecognised_data()
    {
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("gui");
        QTest::newRow("class header") << "QWidget" << true;
        QTest::newRow("module path") << "QtWidgets/QWidget" << true;
        QTest::newRow("lower-case file") << "qwidget.h" << true;
        QTest::newRow("module file") << "QtGui/qimage.h" << true;
        QTest::newRow("whole module") << "QtGui" << true;
        QTest::newRow("gui class") << "QPainter" << true;
        QTest::newRow("core class") << "QString" << false;
        QTest::newRow("core module path") << "QtCore/QObject" << false;
        QTest::newRow("project header") << "device/FieldParsers.h" << false;
        QTest::newRow("standard header") << "optional" << false;
    }

    void spellingsAreRecognised()
    {
        QFETCH(QString, include);
        QFETCH(bool, gui);
        QCOMPARE(isGuiInclude(include), gui);
        // Spaced and quoted forms are read as includes too.
        QCOMPARE(includesOf(QStringLiteral("  #  include \"") + include + QStringLiteral("\"\n")),
                 QStringList{include});
    }

    void noGuiInTheLogicLayers_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *folder : kLogicLayers)
            for (const QString &file : sourcesOf(QString::fromLatin1(folder)))
                QTest::newRow(qPrintable(QDir(QStringLiteral(KORVEX_SOURCE_DIR)).relativeFilePath(file))) << file;
    }

    void noGuiInTheLogicLayers()
    {
        QFETCH(QString, file);
        QSet<QString> seen;
        const QString chain = guiChain(file, seen);
        QVERIFY2(chain.isEmpty(), qPrintable(chain));
    }

    // The prompts' interface is plain: the classes of the core that ask the
    // user (MapProgramming) include it; only its on-screen form is a widget.
    void promptsInterfaceIsPlain()
    {
        QSet<QString> seen;
        const QString chain = guiChain(sourceFile("ui/Prompts.h"), seen);
        QVERIFY2(chain.isEmpty(), qPrintable(chain));
        seen.clear();
        QVERIFY(!guiChain(sourceFile("ui/WidgetPrompts.h"), seen).isEmpty());
    }

    // Every include across folders is one the table allows.
    void includesFollowTheTable_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("uses");
        for (const Layer &layer : allowedLayers())
            for (const QString &file : sourcesOf(QString::fromLatin1(layer.folder)))
                QTest::newRow(qPrintable(QDir(QStringLiteral(KORVEX_SOURCE_DIR)).relativeFilePath(file)))
                    << file << layer.uses;
    }

    void includesFollowTheTable()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, uses);
        const QString own = QDir(QStringLiteral(KORVEX_SOURCE_DIR)).relativeFilePath(file).section(u'/', 0, 0);
        // The program's own main file puts every window together: it may use every folder.
        if (file.endsWith(QLatin1String("_main.cpp")))
            return;
        for (const QString &include : includesOf(readText(file))) {
            const QString folder = folderOf(include);
            if (folder.isEmpty() || folder == own)
                continue;
            QVERIFY2(uses.contains(folder), qPrintable(QStringLiteral("includes ") + include + QStringLiteral(": ")
                                                       + own + QStringLiteral(" may not use ") + folder));
        }
    }

    // Every source folder has its row, and the rows name only folders of the table.
    void tableCoversEveryFolder()
    {
        QSet<QString> inTable;
        for (const Layer &layer : allowedLayers())
            inTable.insert(QString::fromLatin1(layer.folder));
        for (const Layer &layer : allowedLayers())
            for (const QString &used : layer.uses)
                QVERIFY2(inTable.contains(used), qPrintable(used));
        // Every folder with sources, apart from the tests and the benchmarks.
        const QDir root(QStringLiteral(KORVEX_SOURCE_DIR));
        const QStringList sources{QStringLiteral("*.h"), QStringLiteral("*.cpp")};
        for (const QString &folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const bool elsewhere = folder.startsWith(QLatin1String("build")) || folder == QLatin1String("tests")
                                || folder == QLatin1String("bench");
            if (elsewhere || QDir(root.filePath(folder)).entryList(sources, QDir::Files).isEmpty())
                continue;
            QVERIFY2(inTable.contains(folder), qPrintable(folder + QStringLiteral(" has no row in the table")));
        }
    }

    // The table is an order: following the rows never leads back to a folder.
    void tableHasNoCycle()
    {
        QHash<QString, QStringList> uses;
        for (const Layer &layer : allowedLayers())
            uses.insert(QString::fromLatin1(layer.folder), layer.uses);
        // Depth-first search with the path so far; a folder met again on the path is a cycle.
        std::function<QString(const QString &, QStringList)> cycleFrom = [&](const QString &folder, QStringList path) {
            if (path.contains(folder))
                return (path << folder).join(QStringLiteral(" -> "));
            path << folder;
            for (const QString &next : uses.value(folder))
                if (const QString cycle = cycleFrom(next, path); !cycle.isEmpty())
                    return cycle;
            return QString();
        };
        for (const Layer &layer : allowedLayers()) {
            const QString cycle = cycleFrom(QString::fromLatin1(layer.folder), {});
            QVERIFY2(cycle.isEmpty(), qPrintable(cycle));
        }
        // The search finds a cycle where there is one.
        uses[QStringLiteral("domain")] << QStringLiteral("main");
        QVERIFY(!cycleFrom(QStringLiteral("domain"), {}).isEmpty());
    }

    // The build links each folder's library with the libraries of the
    // folders the table allows, so an include the table refuses does not compile.
    void buildLinksAsTheTableSays_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("uses");
        for (const Layer &layer : allowedLayers())
            QTest::newRow(layer.folder) << QString::fromLatin1(layer.folder) << layer.uses;
    }

    void buildLinksAsTheTableSays()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, uses);
        const QString cmake =
            readText(QStringLiteral(KORVEX_SOURCE_DIR "/") + folder + QStringLiteral("/CMakeLists.txt"));
        QVERIFY(!cmake.isEmpty());
        static const QRegularExpression linkCall(QStringLiteral("target_link_libraries\\((korvex_\\w+)\\s([^)]*)\\)"));
        static const QRegularExpression library(QStringLiteral("\\bkorvex_(\\w+)\\b"));
        // ui/ builds korvex_widgets; map/ builds the map and its GIS file
        // reader, korvex_gis, which links the map.
        const auto layerOf = [](const QString &target) {
            if (target == QLatin1String("widgets"))
                return QStringLiteral("ui");
            if (target == QLatin1String("gis"))
                return QStringLiteral("map");
            return target;
        };
        bool found = false;
        for (auto calls = linkCall.globalMatch(cmake); calls.hasNext();) {
            const auto call = calls.next();
            // The folder's own library, not the programs it builds.
            const QString target = layerOf(call.captured(1).mid(7));
            if (target != folder && !(folder == QLatin1String("sim") && target == QLatin1String("sim_model"))
                && !(folder == QLatin1String("data") && target == QLatin1String("datagen")))
                continue;
            found = true;
            for (auto libs = library.globalMatch(call.captured(2)); libs.hasNext();) {
                const QString used = layerOf(libs.next().captured(1));
                QVERIFY2(used == folder || uses.contains(used), qPrintable(folder + QStringLiteral(" links ") + used));
            }
        }
        QVERIFY2(found, qPrintable(folder + QStringLiteral("/CMakeLists.txt links no library of its own")));
    }

    // No window includes another window's header.
    void windowsIncludeNoOtherWindow_data()
    {
        QTest::addColumn<QString>("file");
        for (const Layer &layer : allowedLayers())
            for (const QString &file : sourcesOf(QString::fromLatin1(layer.folder)))
                QTest::newRow(qPrintable(QDir(QStringLiteral(KORVEX_SOURCE_DIR)).relativeFilePath(file))) << file;
    }

    void windowsIncludeNoOtherWindow()
    {
        // The rule holds where it should: the map window may not include the
        // region window, nor the main window's password window the main window.
        QVERIFY(partOfWindow(QStringLiteral("main/HistoryPage.cpp"), kWindowHeaders[0]));
        QVERIFY(!partOfWindow(QStringLiteral("main/UnitReset.cpp"), kWindowHeaders[0]));
        QVERIFY(!partOfWindow(QStringLiteral("windows/Unit_Map.cpp"), kWindowHeaders[3]));

        QFETCH(QString, file);
        if (file.endsWith(QLatin1String("_main.cpp")))
            return;
        const QString relative = QDir(QStringLiteral(KORVEX_SOURCE_DIR)).relativeFilePath(file);
        for (const QString &include : includesOf(readText(file)))
            for (const WindowHeader &window : kWindowHeaders)
                QVERIFY2(QDir::cleanPath(include) != QLatin1String(window.header) || partOfWindow(relative, window),
                         qPrintable(QStringLiteral("includes ") + include));
    }

    // The session's public surface: its header reaches none of its
    // internals, so no window that includes it can reach into them.
    void sessionHeaderHidesItsInternals()
    {
        // The closure is read through: a sequence header reaches the step machine.
        QVERIFY(projectClosure(sourceFile("exchange/ReadOutSequence.h"))
                    .contains(sourceFile("exchange/ExchangeSequencer.h")));
        const QSet<QString> reached = projectClosure(sourceFile("session/DeviceSession.h"));
        for (const char *inner : kSessionInternals)
            QVERIFY2(!reached.contains(sourceFile(inner)),
                     qPrintable(QStringLiteral("session/DeviceSession.h reaches ") + QLatin1String(inner)));
    }

    void windowHeadersLeaveTheSessionsInternalsAlone_data()
    {
        QTest::addColumn<QString>("file");
        int windows = 0;
        for (const char *folder : {"main", "windows", "map", "tools", "track", "firmware", "session"})
            for (const QString &file : sourcesOf(QString::fromLatin1(folder))) {
                if (!file.endsWith(QLatin1String(".h")))
                    continue;
                // A window header: it reaches a GUI header, or it works on the session.
                QSet<QString> seen;
                const bool window = !guiChain(file, seen).isEmpty()
                                 || includesOf(readText(file)).contains(QStringLiteral("session/DeviceSession.h"));
                if (!window)
                    continue;
                ++windows;
                QTest::newRow(qPrintable(QDir(QStringLiteral(KORVEX_SOURCE_DIR)).relativeFilePath(file))) << file;
            }
        QVERIFY(windows > 10);
    }

    void windowHeadersLeaveTheSessionsInternalsAlone()
    {
        QFETCH(QString, file);
        for (const QString &include : includesOf(readText(file)))
            for (const char *inner : kSessionInternals)
                QVERIFY2(QDir::cleanPath(include) != QLatin1String(inner),
                         qPrintable(QStringLiteral("includes ") + include));
    }

    // No window, nor what drives one, reaches the step machine, however
    // many project headers lie between: the map transfer and the track
    // download are the session's, as every other exchange.
    void windowHeadersNeverReachTheStepMachine_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList headers = windowHeaders();
        // The windows and controllers of the map and track exchanges are among them.
        for (const char *expected : {"main/UnitMain.h", "windows/MapProgramming.h", "main/CreateMapPage.h",
                                     "main/TrackPanel.h", "windows/UnitBootL.h"})
            QVERIFY2(headers.contains(sourceFile(expected)), expected);
        for (const QString &file : headers)
            QTest::newRow(qPrintable(QDir(QStringLiteral(KORVEX_SOURCE_DIR)).relativeFilePath(file))) << file;
    }

    void windowHeadersNeverReachTheStepMachine()
    {
        QFETCH(QString, file);
        QSet<QString> seen;
        const QString chain = chainTo(file, sourceFile("exchange/ExchangeSequencer.h"), seen);
        QVERIFY2(chain.isEmpty(), qPrintable(chain));
    }

    // The chain is followed through every project header on the way.
    void chainsAreFollowedThroughHeaders()
    {
        QSet<QString> seen;
        // An exchange's source reaches it through its own header.
        const QString chain =
            chainTo(sourceFile("exchange/MothershipExchanges.cpp"), sourceFile("exchange/ExchangeSequencer.h"), seen);
        QVERIFY2(chain.endsWith(QLatin1String("exchange/ExchangeSequencer.h")), qPrintable(chain));
        QVERIFY2(chain.count(QLatin1String(" -> ")) >= 2, qPrintable(chain));
        seen.clear();
        QVERIFY(chainTo(sourceFile("domain/MapVerdict.h"), sourceFile("exchange/ExchangeSequencer.h"), seen).isEmpty());
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_layers, TestLayers)
#include "tst_layers.moc"
