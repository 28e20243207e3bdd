/*
 * Tests the settings store in two layers. ini::read, readLines, write and unwritable turn INI text
 * into ordered section/key/value entries and back. TSettings holds those entries and calls the
 * attached ISettings observers on save and load. SaveAs empties the store, asks each observer in
 * attach order to put its entries back and checks them with the writer before the file is
 * replaced; LoadFrom reads the file, replaces the entries and tells each observer to load. Lookups
 * return the first entry whose section and key match exactly, so duplicates are kept but only the
 * earliest counts.
 */
#include "config/IniText.h"
#include "support/TestCase.h"
#include "support/TestFiles.h"
#include "config/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// An observer that logs its calls and runs what the test gives it.
class Observer : public ISettings
{
public:
    // log is held by reference, so all observers in a test append to one shared list in call
    // order.
    Observer(QString name, QStringList &log) : name(std::move(name)), log(log) {}
    void LoadSettings() override { log << name + QStringLiteral(":load"); }
    bool SaveSettings() override
    {
        log << name + QStringLiteral(":save");
        // Without onSave the observer simply agrees to the save; onSave can add entries, or return
        // false to stop the save.
        if (onSave)
            return onSave();
        return true;
    }
    QString name;
    QStringList &log;
    std::function<bool()> onSave;
};

} // namespace

// Registers the entry types so that QTest data rows can carry them.
Q_DECLARE_METATYPE(TSettingEntry)
Q_DECLARE_METATYPE(TSettingEntries)

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void readerAcceptsIniVariants_data();
    void readerAcceptsIniVariants();
    void firstEntryWinsAndKeysAreExact();
    void writerGroupsSectionsInOrderOfFirstEntry();
    void writerKeepsKeysOfNoSection_data();
    void writerKeepsKeysOfNoSection();
    void unwritableEntriesAreRefused_data();
    void unwritableEntriesAreRefused();
    void saveAsAsksObserversInOrderAndWritesTheirEntries();
    void observerCanStopTheSave();
    void failedSaveKeepsTheOldFile();
    void loadFromReplacesEntriesAndTellsObservers();
    void unreadableFileCallsNoObserver();
    void removeAndRequest();
};

void TestSettingsStore::readerAcceptsIniVariants_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TSettingEntries>("expected");
    QTest::addColumn<QList<int>>("lines"); // the line of each entry, from 1

    // Most rows expect the same two entries, S/a=1 and S/b=x y, with the blank inside x y kept.
    const TSettingEntries ab = {{"S", "a", "1"}, {"S", "b", "x y"}};
    QTest::newRow("CR LF") << QByteArray("[S]\r\na=1\r\nb=x y\r\n") << ab << QList<int>{2, 3};
    QTest::newRow("LF") << QByteArray("[S]\na=1\nb=x y\n") << ab << QList<int>{2, 3};
    // A bare CR also ends a line, and the last line may lack a line end.
    QTest::newRow("CR") << QByteArray("[S]\ra=1\rb=x y") << ab << QList<int>{2, 3};
    QTest::newRow("blanks around names, = and values")
        << QByteArray("  [ S ]  \r\n  a   =   1  \r\n\tb\t=\tx y\t\r\n") << ab << QList<int>{2, 3};
    QTest::newRow("comments and blank lines")
        << QByteArray("; head\r\n\r\n[S]\r\n# note\r\n   ; indented note\r\na=1\r\n\r\n\r\nb=x y\r\n") << ab
        << QList<int>{6, 9};
    QTest::newRow("blank lines of every line end")
        << QByteArray("[S]\r\n\n\r\r\na=1\n\rb=x y") << ab << QList<int>{5, 7};
    // A UTF-8 byte order mark before the first line is dropped.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[S]\r\na=1\r\nb=x y\r\n") << ab << QList<int>{2, 3};
    QTest::newRow("no final line end") << QByteArray("[S]\r\na=1\r\nb=x y") << ab << QList<int>{2, 3};
    // Only the first = splits the line, so k=a=b gives the value a=b.
    QTest::newRow("= inside the value") << QByteArray("[S]\r\nk=a=b\r\n") << TSettingEntries{{"S", "k", "a=b"}}
                                        << QList<int>{2};
    QTest::newRow("empty value") << QByteArray("[S]\r\nk=\r\n") << TSettingEntries{{"S", "k", ""}} << QList<int>{2};
    QTest::newRow("lines without = are skipped")
        << QByteArray("[S]\r\ngarbage\r\n=orphan\r\nk=v\r\n") << TSettingEntries{{"S", "k", "v"}} << QList<int>{4};
    // A key before any header belongs to the empty section.
    QTest::newRow("key before any section")
        << QByteArray("k=v\r\n[S]\r\na=1\r\n") << TSettingEntries{{"", "k", "v"}, {"S", "a", "1"}} << QList<int>{1, 3};
    // A section may appear again; entries keep file order and duplicates are not merged.
    QTest::newRow("duplicates and sections again, in file order")
        << QByteArray("[A]\r\nk=1\r\n[B]\r\nk=2\r\n[A]\r\nk=3\r\n")
        << TSettingEntries{{"A", "k", "1"}, {"B", "k", "2"}, {"A", "k", "3"}} << QList<int>{2, 4, 6};
    QTest::newRow("UTF-8") << QByteArray("[S]\r\nn=K\xC3\xB6nig\r\n")
                           << TSettingEntries{{"S", "n", QStringLiteral("K\u00F6nig")}} << QList<int>{2};
    // Text that is not valid UTF-8 is decoded as Windows-1252, as the expected value shows.
    QTest::newRow("Windows-1252") << QByteArray("[S]\r\nn=K\xF6nig \x80\r\n")
                                  << TSettingEntries{{"S", "n", QStringLiteral("K\u00F6nig \u20AC")}} << QList<int>{2};
}

void TestSettingsStore::readerAcceptsIniVariants()
{
    QFETCH(QByteArray, text);
    QFETCH(TSettingEntries, expected);
    QFETCH(QList<int>, lines);
    QCOMPARE(ini::read(text), expected);
    // The same entries with the lines they stand on.
    QList<ini::TLineEntry> withLines;
    for (qsizetype i = 0; i < expected.size(); ++i)
        withLines.append({expected.at(i), lines.value(i)});
    QCOMPARE(ini::readLines(text), withLines);
}

void TestSettingsStore::firstEntryWinsAndKeysAreExact()
{
    TSettings store;
    store.SetSetting("AIS", "Freq", "2087,2088");
    // The second SetSetting appends rather than replaces, giving two entries; the first value wins
    // on lookup.
    store.SetSetting("AIS", "Freq", "2001,2002");
    QCOMPARE(store.entries().size(), 2);
    QCOMPARE(store.GetSetting("AIS", "Freq"), QStringLiteral("2087,2088"));
    // Section and key both match case-sensitively.
    QCOMPARE(store.GetSetting("ais", "Freq"), QString());
    QCOMPARE(store.GetSetting("AIS", "freq"), QString());
    QVERIFY(!store.findSetting("AIS", "freq").has_value());
    store.SetSetting("AIS", "Empty", "");
    // An empty value is found as an empty string, while a missing key gives nullopt from
    // findSetting.
    QCOMPARE(store.findSetting("AIS", "Empty"), std::optional<QString>(QString()));
}

void TestSettingsStore::writerGroupsSectionsInOrderOfFirstEntry()
{
    const TSettingEntries entries = {
        {"Main", "UserSettings", "My boat"},
        {"AIS", "Freq", "2087,2088"},
        {"Main", "Late", "x"},
        {"Map", "MapName", ""},
        {"AIS", "Freq", "dup"},
    };
    QCOMPARE(ini::unwritable(entries), QString());
    const QByteArray text = ini::write(entries);
    // Sections appear in order of their first entry, each gathering its later entries. A blank
    // line separates sections, and the text ends without one.
    QCOMPARE(text, QByteArray("[Main]\r\nUserSettings=My boat\r\nLate=x\r\n\r\n"
                              "[AIS]\r\nFreq=2087,2088\r\nFreq=dup\r\n\r\n"
                              "[Map]\r\nMapName=\r\n"));
    // Read back, the first of the duplicates still wins.
    TSettingEntries back = ini::read(text);
    QCOMPARE(back.size(), entries.size());
    // After regrouping, Main/Late moves to index 1 and the first AIS/Freq to index 2, ahead of its
    // duplicate.
    QCOMPARE(back.at(1), (TSettingEntry{"Main", "Late", "x"}));
    QCOMPARE(back.at(2), (TSettingEntry{"AIS", "Freq", "2087,2088"}));
    // Non-ASCII text goes out as UTF-8 and comes back the same.
    const TSettingEntries umlaut = {{"S", "n", QStringLiteral("Gro\u00DFe F\u00E4hre \u20AC")}};
    QCOMPARE(ini::read(ini::write(umlaut)), umlaut);
}

void TestSettingsStore::writerKeepsKeysOfNoSection_data()
{
    QTest::addColumn<TSettingEntries>("entries");
    QTest::addColumn<QByteArray>("text");
    // Keys of the empty section are written without a header when they come first. Later they need
    // [], since otherwise a reader would put them in the section above.
    QTest::newRow("first, without header")
        << TSettingEntries{{"", "k", "v"}, {"S", "a", "1"}} << QByteArray("k=v\r\n\r\n[S]\r\na=1\r\n");
    QTest::newRow("later, under []") << TSettingEntries{{"S", "a", "1"}, {"", "k", "v"}}
                                     << QByteArray("[S]\r\na=1\r\n\r\n[]\r\nk=v\r\n");
}

void TestSettingsStore::writerKeepsKeysOfNoSection()
{
    QFETCH(TSettingEntries, entries);
    QFETCH(QByteArray, text);
    QCOMPARE(ini::write(entries), text);
    QCOMPARE(ini::read(text), entries);
}

void TestSettingsStore::unwritableEntriesAreRefused_data()
{
    QTest::addColumn<TSettingEntry>("entry");
    QTest::addColumn<QString>("mentions");
    // mentions is text the refusal must contain: section/key for a value with a line break, and
    // the offending name for the other rows.
    QTest::newRow("LF in value") << TSettingEntry{"S", "ShipName", "A\nB"} << "S/ShipName";
    QTest::newRow("CR in value") << TSettingEntry{"S", "ShipName", "A\rB"} << "S/ShipName";
    QTest::newRow("= in key") << TSettingEntry{"S", "a=b", "v"} << "a=b";
    QTest::newRow("empty key") << TSettingEntry{"S", "", "v"} << "S/";
    QTest::newRow("comment key") << TSettingEntry{"S", ";k", "v"} << ";k";
    QTest::newRow("header key") << TSettingEntry{"S", "[k", "v"} << "[k";
    QTest::newRow("] in section") << TSettingEntry{"S]x", "k", "v"} << "S]x";
}

void TestSettingsStore::unwritableEntriesAreRefused()
{
    QFETCH(TSettingEntry, entry);
    QFETCH(QString, mentions);
    // A valid entry goes first, so the check must look past the first entry to find the problem.
    const QString problem = ini::unwritable({{"Main", "ok", "fine"}, entry});
    QVERIFY2(problem.contains(mentions), qPrintable(problem));
}

void TestSettingsStore::saveAsAsksObserversInOrderAndWritesTheirEntries()
{
    QTemporaryDir dir;
    TSettings store;
    store.SetSetting("Old", "k", "left from before");
    QStringList log;
    Observer first("first", log), second("second", log);
    bool emptiedFirst = false;
    first.onSave = [&] {
        emptiedFirst = store.entries().isEmpty();
        store.SetSetting("A", "k", "1");
        return true;
    };
    second.onSave = [&] {
        store.SetSetting("B", "k", "2");
        return true;
    };
    store.Attach(&first);
    store.Attach(&second);
    // Attaching the same observer twice keeps a single registration, so first is asked only once.
    store.Attach(&first); // once only
    const QString file = dir.filePath("s.ini");
    QVERIFY2(store.SaveAs(file), qPrintable(store.lastError()));
    QCOMPARE(log, QStringList({"first:save", "second:save"}));
    QVERIFY(emptiedFirst);
    // The Old entry is gone from the file because the store was emptied before the first observer
    // ran.
    QCOMPARE(readAll(file), QByteArray("[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n"));
}

void TestSettingsStore::observerCanStopTheSave()
{
    QTemporaryDir dir;
    TSettings store;
    QStringList log;
    Observer stopper("stopper", log), after("after", log);
    stopper.onSave = [&] {
        store.SetSetting("A", "k", "1");
        // Returning false stops the save: later observers are not asked and no file is written.
        return false;
    };
    store.Attach(&stopper);
    store.Attach(&after);
    const QString file = dir.filePath("s.ini");
    QVERIFY(!store.SaveAs(file));
    // A stop by an observer is not reported as an error; lastError stays empty.
    QCOMPARE(store.lastError(), QString());
    QCOMPARE(log, QStringList({"stopper:save"}));
    QVERIFY(!QFile::exists(file));
}

void TestSettingsStore::failedSaveKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("s.ini");
    QVERIFY(writeAll(file, "[Old]\r\nk=v\r\n"));
    TSettings store;
    QStringList log;
    Observer o("o", log);
    o.onSave = [&] {
        // A value with a line break makes the writer refuse, and the existing file stays byte for
        // byte.
        store.SetSetting("S", "ShipName", "two\nlines");
        return true;
    };
    store.Attach(&o);
    QVERIFY(!store.SaveAs(file));
    QVERIFY2(store.lastError().contains("line break"), qPrintable(store.lastError()));
    QCOMPARE(readAll(file), QByteArray("[Old]\r\nk=v\r\n"));
}

void TestSettingsStore::loadFromReplacesEntriesAndTellsObservers()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("s.ini");
    // The file holds IMO twice. Both entries load and the stale in-memory entry is dropped,
    // leaving two entries.
    QVERIFY(writeAll(file, "[Static]\r\nIMO=5\r\nIMO=6\r\n"));
    TSettings store;
    store.SetSetting("Static", "IMO", "stale");
    QStringList log;
    Observer a("a", log), b("b", log);
    store.Attach(&a);
    store.Attach(&b);
    QVERIFY(store.LoadFrom(file));
    QCOMPARE(log, QStringList({"a:load", "b:load"}));
    QCOMPARE(store.entries().size(), 2);
    // The first IMO, 5, wins.
    QCOMPARE(store.GetSetting("Static", "IMO"), QStringLiteral("5"));
}

void TestSettingsStore::unreadableFileCallsNoObserver()
{
    QTemporaryDir dir;
    TSettings store;
    store.SetSetting("S", "k", "v");
    QStringList log;
    Observer a("a", log);
    store.Attach(&a);
    const QString missing = dir.filePath("missing.ini");
    QVERIFY(!store.LoadFrom(missing));
    // A failed load calls no observer, but it still clears the entries and names the file in its
    // error.
    QVERIFY(log.isEmpty());
    QVERIFY(store.entries().isEmpty());
    QVERIFY2(store.lastError().contains("missing.ini"), qPrintable(store.lastError()));
}

void TestSettingsStore::removeAndRequest()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("s.ini");
    QVERIFY(writeAll(file, "[S]\r\nk=v\r\n"));
    TSettings store;
    QStringList log;
    Observer a("a", log), b("b", log);
    store.Attach(&a);
    store.Attach(&b);
    // Remove detaches a, so only b hears the load.
    store.Remove(&a);
    QVERIFY(store.LoadFrom(file));
    QCOMPARE(log, QStringList({"b:load"}));
    log.clear();
    // RequestSettings calls one observer's load directly, even for an observer that is no longer
    // attached.
    store.RequestSettings(&a);
    QCOMPARE(log, QStringList({"a:load"}));
}

KORVEX_TEST_GUILESS_MAIN(tst_settings_store, TestSettingsStore)
#include "tst_settings_store.moc"
