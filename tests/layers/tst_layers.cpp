
#include "support/TestCase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <functional>

// The source folders are layers. Each folder may include the folders its row
// of kAllowed names and no other, the rows form no cycle, and the build
// links the folders as the table says. The logic layers stay free of
// windows: none of their sources reaches a Qt GUI or Widgets header,
// directly or through another header of the project, however the include is
// spelled, and none of their libraries links a GUI module. No window
// includes another window's header. The step machine's state is written in
// exchange/ only, and the session's interfaces speak the device's language.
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
        // The device register: records, its stores and queries; plain values, no device session.
        {"register", {}},
        // The production line: what a run of several devices reads, records and reports.
        {"line",
         {"domain", "link", "device", "exchange", "config", "track", "firmware", "tools", "map", "session",
          "register"}},
        {"ui", {}},
        {"windows",
         {"domain", "link", "device", "exchange", "config", "track", "firmware", "tools", "map", "session", "register",
          "line", "ui"}},
        {"main",
         {"domain", "link", "device", "exchange", "config", "track", "firmware", "tools", "map", "session", "register",
          "line", "ui", "windows"}},
        // The programs beside the tool: the region data generator and the simulated device.
        {"data", {"domain", "map"}},
        {"sim", {"link"}},
    };
    return layers;
}

// The folders below the windows: plain logic, no GUI module.
constexpr const char *kLogicLayers[] = {"domain", "link",     "device", "track",   "tools",    "exchange",
                                        "config", "firmware", "map",    "session", "register", "line"};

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

// ---- libraries -------------------------------------------------------------------

// The GUI modules of Qt: a library below ui/ links none of them.
bool isGuiModule(const QString &library)
{
    static const QRegularExpression gui(QStringLiteral("^Qt[0-9]*::(Gui|Widgets|OpenGL|OpenGLWidgets|PrintSupport|Svg"
                                                       "|SvgWidgets|Quick|Qml)$"));
    return gui.match(library).hasMatch();
}

// The library of each folder and its link closure, as the build wrote it.
QHash<QString, QStringList> linkClosures(const QString &text)
{
    QHash<QString, QStringList> closures;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        QStringList items = line.split(u' ', Qt::SkipEmptyParts);
        if (!items.isEmpty())
            closures.insert(items.takeFirst(), items);
    }
    return closures;
}

// The GUI modules among `libraries`, joined for a message.
QString guiModulesAmong(const QStringList &libraries)
{
    QStringList gui;
    for (const QString &library : libraries)
        if (isGuiModule(library))
            gui << library;
    return gui.join(QStringLiteral(", "));
}

// The Qt GUI libraries a built shared library loads, as the dynamic loader
// resolves them (ldd); empty when it loads none.
QString guiLibrariesLoaded(const QString &sharedLibrary)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {sharedLibrary});
    if (!ldd.waitForFinished(30000))
        return QStringLiteral("(ldd did not finish)");
    QStringList found;
    static const QRegularExpression gui(QStringLiteral("libQt[0-9]*(Gui|Widgets|OpenGL|PrintSupport|Svg)\\S*"));
    for (auto it = gui.globalMatch(QString::fromLocal8Bit(ldd.readAllStandardOutput())); it.hasNext();)
        found << it.next().captured(0);
    return found.join(QStringLiteral(", "));
}

// ---- source text -----------------------------------------------------------------

// The code of a source without its comments and string literals.
QString codeOf(const QString &text)
{
    static const QRegularExpression comments(
        QStringLiteral("//[^\\n]*|/\\*.*?\\*/|\"(\\\\.|[^\"\\\\\\n])*\"|'(\\\\.|[^'\\\\\\n])*'"),
        QRegularExpression::DotMatchesEverythingOption);
    QString code = text;
    return code.replace(comments, QStringLiteral(" "));
}

// What writes the step machine's state: its old fields assigned or counted,
// the calls that arm, stop, jump or give up, and the step machine itself
// (only it holds the state: a file that cannot name it cannot change it).
QString stateWriteIn(const QString &code)
{
    static const QRegularExpression writes[] = {
        QRegularExpression(QStringLiteral("\\b(ExchangeStep|ResponseStatus|RetryCount|ConnectTries|HistIndex|"
                                          "VerifyAfterWrite)\\s*(=(?!=)|\\+\\+|--|[-+*/|&^]=)")),
        QRegularExpression(QStringLiteral("(\\+\\+|--)\\s*[\\w.>()\\[\\]-]*\\b(ExchangeStep|ResponseStatus|RetryCount|"
                                          "ConnectTries|HistIndex|VerifyAfterWrite)\\b")),
        QRegularExpression(QStringLiteral("\\b(ArmSequencer|HaltSequencer|runCommonStep|reportRecognised|reportAnswer|"
                                          "spendRetry|setRetries|giveUp)\\s*\\(")),
        QRegularExpression(QStringLiteral("\\bExchangeSequencer\\b")),
    };
    for (const QRegularExpression &re : writes)
        if (const QRegularExpressionMatch m = re.match(code); m.hasMatch())
            return m.captured(0);
    return {};
}

// The body of the declaration of `name` (from "class name" to the brace
// that closes it); empty when the text declares no such class.
QString classBody(const QString &code, const QString &name)
{
    const QRegularExpression head(QStringLiteral("\\b(class|struct)\\s+") + QRegularExpression::escape(name)
                                  + QStringLiteral("\\b[^;{]*\\{"));
    const QRegularExpressionMatch m = head.match(code);
    if (!m.hasMatch())
        return {};
    int depth = 1;
    for (qsizetype i = m.capturedEnd(); i < code.size(); ++i) {
        if (code[i] == u'{')
            ++depth;
        else if (code[i] == u'}' && --depth == 0)
            return code.mid(m.capturedEnd(), i - m.capturedEnd());
    }
    return {};
}

// Words of a window's world: a name that holds one speaks of a cursor, a
// window, a widget, or what is shown on one.
QString windowWordIn(const QString &body)
{
    static const QRegularExpression identifier(QStringLiteral("\\b[A-Za-z_]\\w*\\b"));
    static const QStringList words = {
        QStringLiteral("cursor"), QStringLiteral("window"), QStringLiteral("widget"),      QStringLiteral("dialog"),
        QStringLiteral("editor"), QStringLiteral("button"), QStringLiteral("label"),       QStringLiteral("panel"),
        QStringLiteral("memo"),   QStringLiteral("grid"),   QStringLiteral("progressbar"), QStringLiteral("messagebox"),
        QStringLiteral("show"),   QStringLiteral("hide"),   QStringLiteral("visible"),     QStringLiteral("modal"),
        QStringLiteral("prompt"), QStringLiteral("screen"),
    };
    for (auto it = identifier.globalMatch(body); it.hasNext();) {
        const QString name = it.next().captured(0);
        for (const QString &word : words)
            if (name.contains(word, Qt::CaseInsensitive))
                return name;
    }
    return {};
}

// The interfaces of the session: every host interface (I...Host) below the
// windows, the lines it runs on, and what the session itself offers
// (DeviceSession up to its private part).
struct SessionInterface
{
    QString file;
    QString name;
};
QList<SessionInterface> sessionInterfaces()
{
    static const QRegularExpression declared(QStringLiteral("\\bclass\\s+(I\\w*(Host|Line))\\b[^;{]*\\{"));
    QList<SessionInterface> found;
    for (const char *folder : kLogicLayers)
        for (const QString &file : sourcesOf(QString::fromLatin1(folder))) {
            if (!file.endsWith(QLatin1String(".h")))
                continue;
            for (auto it = declared.globalMatch(codeOf(readText(file))); it.hasNext();)
                found.append({file, it.next().captured(1)});
        }
    found.append({sourceFile("session/DeviceSession.h"), QStringLiteral("DeviceSession")});
    return found;
}

// The part of a class others see: up to its first "private:".
QString publicPart(const QString &body)
{
    const qsizetype hidden = body.indexOf(QLatin1String("private:"));
    return hidden < 0 ? body : body.left(hidden);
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

    // The libraries below ui/ link no GUI module, however indirectly: their
    // link closure as the build has it, and, in a build of shared
    // libraries, what the dynamic loader loads for them.
    void logicLibrariesLinkNoGuiModule_data()
    {
        QTest::addColumn<QString>("folder");
        for (const char *folder : kLogicLayers)
            QTest::newRow(folder) << QString::fromLatin1(folder);
    }

    void logicLibrariesLinkNoGuiModule()
    {
        QFETCH(QString, folder);
        const QHash<QString, QStringList> closures = linkClosures(readText(QStringLiteral(KORVEX_LINK_CLOSURE)));
        // The closures are read through: the widgets' library links Qt GUI.
        QVERIFY2(closures.value(QStringLiteral("korvex_widgets")).contains(QStringLiteral("Qt6::Gui")),
                 "the link closures were not written (layers/link-closure.txt)");
        const QString library = QStringLiteral("korvex_") + folder;
        QVERIFY2(closures.contains(library), qPrintable(library + QStringLiteral(" has no link closure")));
        const QString gui = guiModulesAmong(closures.value(library));
        QVERIFY2(gui.isEmpty(), qPrintable(library + QStringLiteral(" links ") + gui));

        const QString built = QStringLiteral(KORVEX_LIBRARY_DIR);
        if (built.isEmpty())
            return;
        const QString path = QDir(built).filePath(QStringLiteral("lib") + library + QStringLiteral(".so"));
        const QString widgets = QDir(built).filePath(QStringLiteral("libkorvex_widgets.so"));
        if (!QFile::exists(path) || !QFile::exists(widgets))
            QSKIP("the libraries are not built in this build");
        // The loader's list is read through: the widgets' library loads Qt GUI.
        QVERIFY(!guiLibrariesLoaded(widgets).isEmpty());
        const QString loaded = guiLibrariesLoaded(path);
        QVERIFY2(loaded.isEmpty(), qPrintable(library + QStringLiteral(" loads ") + loaded));
    }

    // The check tells a GUI module from the others.
    void guiModulesAreRecognised()
    {
        QVERIFY(isGuiModule(QStringLiteral("Qt6::Gui")));
        QVERIFY(isGuiModule(QStringLiteral("Qt6::Widgets")));
        QVERIFY(!isGuiModule(QStringLiteral("Qt6::Core")));
        QVERIFY(!isGuiModule(QStringLiteral("Qt6::SerialPort")));
        const QHash<QString, QStringList> closures =
            linkClosures(QStringLiteral("korvex_a Qt6::Core\nkorvex_b korvex_a Qt6::Widgets Qt6::Gui\n"));
        QVERIFY(guiModulesAmong(closures.value(QStringLiteral("korvex_a"))).isEmpty());
        QCOMPARE(guiModulesAmong(closures.value(QStringLiteral("korvex_b"))), QStringLiteral("Qt6::Widgets, Qt6::Gui"));
    }

    // The step machine's state (its step, its response status, its sends
    // left; the read's history entry and read-back mode, the handshake's
    // tries) is written in exchange/ only: no other folder names the step
    // machine, assigns those fields or calls what arms, jumps or gives up.
    void onlyExchangesWriteTheSequencersState_data()
    {
        QTest::addColumn<QString>("file");
        for (const Layer &layer : allowedLayers()) {
            if (QLatin1String(layer.folder) == QLatin1String("exchange"))
                continue;
            for (const QString &file : sourcesOf(QString::fromLatin1(layer.folder)))
                QTest::newRow(qPrintable(QDir(QStringLiteral(KORVEX_SOURCE_DIR)).relativeFilePath(file))) << file;
        }
        for (const QString &file : sourcesOf(QStringLiteral("bench")))
            QTest::newRow(qPrintable(QDir(QStringLiteral(KORVEX_SOURCE_DIR)).relativeFilePath(file))) << file;
    }

    void onlyExchangesWriteTheSequencersState()
    {
        QFETCH(QString, file);
        const QString write = stateWriteIn(codeOf(readText(file)));
        QVERIFY2(write.isEmpty(), qPrintable(QStringLiteral("writes the step machine's state: ") + write));
    }

    // The check finds the writes however they are spelled, and not in
    // comments or text.
    void stateWritesAreFound_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("write");
        QTest::newRow("assigned") << "seq.ResponseStatus = rs::Finished;" << true;
        QTest::newRow("through a pointer") << "d->seq->ExchangeStep=0;" << true;
        QTest::newRow("counted down") << "--seq.RetryCount;" << true;
        QTest::newRow("counted down through calls") << "--s.exchanges().sequencer().RetryCount;" << true;
        QTest::newRow("counted up") << "seq.HistIndex++;" << true;
        QTest::newRow("added to") << "seq.ConnectTries += 1;" << true;
        QTest::newRow("armed") << "seq.ArmSequencer(10, 0);" << true;
        QTest::newRow("given up") << "seq.giveUp({});" << true;
        QTest::newRow("the step machine named") << "ExchangeSequencer &seq = run.sequencer();" << true;
        QTest::newRow("compared") << "if (seq.ResponseStatus == 3)" << false;
        QTest::newRow("read") << "const int step = exchanges.step();" << false;
        QTest::newRow("in a comment") << "// seq.ResponseStatus = 0;" << false;
        QTest::newRow("in a block comment") << "/* ExchangeSequencer\n seq.HistIndex = 2; */" << false;
        QTest::newRow("in a text") << "QStringLiteral(\"ExchangeStep = 0\")" << false;
    }

    void stateWritesAreFound()
    {
        QFETCH(QString, code);
        QFETCH(bool, write);
        QCOMPARE(!stateWriteIn(codeOf(code)).isEmpty(), write);
    }

    // The session's host interfaces and its own speak the device's
    // language: no name in them holds a cursor, a window, a widget or what
    // is shown on one. The windows' reactions are theirs.
    void sessionInterfacesNameNoWindow_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        const QList<SessionInterface> interfaces = sessionInterfaces();
        // The host interfaces are found: those of the exchanges, the
        // bootloader run's, the lines and the session.
        QStringList names;
        for (const SessionInterface &i : interfaces)
            names << i.name;
        for (const char *expected : {"ISequencerHost", "IExchangeHost", "IReadOutHost", "IMapTransferHost",
                                     "IBootloaderHost", "IBootloaderLine", "IDeviceLine", "DeviceSession"})
            QVERIFY2(names.contains(QLatin1String(expected)), expected);
        for (const SessionInterface &i : interfaces)
            QTest::newRow(qPrintable(i.name)) << i.file << i.name;
    }

    void sessionInterfacesNameNoWindow()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        const QString body = classBody(codeOf(readText(file)), name);
        QVERIFY2(!body.isEmpty(), qPrintable(name + QStringLiteral(" is not declared in ") + file));
        const QString found = windowWordIn(publicPart(body));
        QVERIFY2(found.isEmpty(), qPrintable(name + QStringLiteral(" names ") + found));
    }

    // The check reads a declaration whole and finds the window's words.
    void windowWordsAreFound()
    {
        const QString code =
            QStringLiteral("class IFooHost\n{\npublic:\n    virtual void setBusyCursor(bool) = 0;\n"
                           "    struct Inner { int x; };\n    virtual void openUpdateWindow() = 0;\n};\n");
        const QString body = classBody(code, QStringLiteral("IFooHost"));
        QVERIFY(body.contains(QLatin1String("openUpdateWindow")));
        QCOMPARE(windowWordIn(body), QStringLiteral("setBusyCursor"));
        QCOMPARE(windowWordIn(QStringLiteral("void showVerdict(MapVerdict v);")), QStringLiteral("showVerdict"));
        QVERIFY(windowWordIn(QStringLiteral("void sendNMEA(const QString &body); void armed(int step);")).isEmpty());
        QCOMPARE(publicPart(QStringLiteral("void a(); private: void showB();")), QStringLiteral("void a(); "));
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
