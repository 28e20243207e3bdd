#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The protocol and domain layers stay free of windows: no source of link/,
// exchange/ or device/ reaches a Qt GUI or Widgets header, directly or
// through another header of the project, however the include is spelled;
// and device/ never includes exchange/, so the two do not form a cycle.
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

QString readAll(const QString &path)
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
    for (const QString &include : includesOf(readAll(path))) {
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
        for (const QString &include : includesOf(readAll(file)))
            if (const QString next = projectFile(include); !next.isEmpty())
                queue << next;
    }
    return reached;
}

QString sourceFile(const char *relative)
{
    return QDir::cleanPath(QStringLiteral(KORVEX_SOURCE_DIR "/") + QLatin1String(relative));
}

// The step machine and the exchanges the device session runs itself:
// windows start them by the session's named methods, never through these.
constexpr const char *kSessionInternals[] = {
    "exchange/ExchangeSequencer.h",  "exchange/ConnectHandshake.h",      "exchange/ReadOutSequence.h",
    "exchange/WriteSequence.h",      "exchange/CommandList.h",           "firmware/AdminEntrySequence.h",
    "tools/MothershipExchanges.h",   "firmware/SessionBootloaderLine.h", "exchange/MapTransferSequence.h",
    "track/TrackDownloadSequence.h",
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
    for (const QString &include : includesOf(readAll(path)))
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
    for (const char *folder : {"main", "map", "tools", "track", "firmware"})
        for (const QString &file : sourcesOf(QString::fromLatin1(folder))) {
            if (!file.endsWith(QLatin1String(".h")) || isSessionInternal(file))
                continue;
            QSet<QString> seen;
            if (!guiChain(file, seen).isEmpty() || namesSession.match(readAll(file)).hasMatch())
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

    void noGuiInTheProtocolLayers_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *folder : {"link", "exchange", "device"})
            for (const QString &file : sourcesOf(QString::fromLatin1(folder)))
                QTest::newRow(qPrintable(QDir(QStringLiteral(KORVEX_SOURCE_DIR)).relativeFilePath(file))) << file;
    }

    void noGuiInTheProtocolLayers()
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

    void deviceDoesNotIncludeExchange()
    {
        for (const QString &file : sourcesOf(QStringLiteral("device")))
            for (const QString &include : includesOf(readAll(file)))
                QVERIFY2(!QDir::cleanPath(include).startsWith(QLatin1String("exchange/")),
                         qPrintable(file + QStringLiteral(" includes ") + include));
    }

    // The session's public surface: its header reaches none of its
    // internals, so no window that includes it can reach into them.
    void sessionHeaderHidesItsInternals()
    {
        // The closure is read through: a sequence header reaches the step machine.
        QVERIFY(projectClosure(sourceFile("exchange/ReadOutSequence.h"))
                    .contains(sourceFile("exchange/ExchangeSequencer.h")));
        const QSet<QString> reached = projectClosure(sourceFile("exchange/DeviceSession.h"));
        for (const char *inner : kSessionInternals)
            QVERIFY2(!reached.contains(sourceFile(inner)),
                     qPrintable(QStringLiteral("exchange/DeviceSession.h reaches ") + QLatin1String(inner)));
    }

    void windowHeadersLeaveTheSessionsInternalsAlone_data()
    {
        QTest::addColumn<QString>("file");
        int windows = 0;
        for (const char *folder : {"main", "map", "tools", "track", "firmware"})
            for (const QString &file : sourcesOf(QString::fromLatin1(folder))) {
                if (!file.endsWith(QLatin1String(".h")))
                    continue;
                // A window header: it reaches a GUI header, or it works on the session.
                QSet<QString> seen;
                const bool window = !guiChain(file, seen).isEmpty()
                                 || includesOf(readAll(file)).contains(QStringLiteral("exchange/DeviceSession.h"));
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
        for (const QString &include : includesOf(readAll(file)))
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
        for (const char *expected : {"main/UnitMain.h", "map/MapProgramming.h", "main/CreateMapPage.h",
                                     "main/TrackPanel.h", "firmware/UnitBootL.h"})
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
        // The session's source reaches it through the headers of its exchanges.
        const QString chain =
            chainTo(sourceFile("exchange/DeviceSession.cpp"), sourceFile("exchange/ExchangeSequencer.h"), seen);
        QVERIFY2(chain.endsWith(QLatin1String("exchange/ExchangeSequencer.h")), qPrintable(chain));
        QVERIFY2(chain.count(QLatin1String(" -> ")) >= 2, qPrintable(chain));
        seen.clear();
        QVERIFY(chainTo(sourceFile("map/MapVerdict.h"), sourceFile("exchange/ExchangeSequencer.h"), seen).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
