/*
 * Tests the command-line path that sets an access code. accesscodecommand::run asks for the code
 * twice through an injected SecretReader, writes its messages to a QTextStream and returns an exit
 * code. handle decides from the argument list whether the option was given at all. The answers
 * helper replays fixed lines and records each prompt, so the tests check both what was asked and
 * what was printed. A last case walks the source tree to keep the factory codes out of plain
 * files.
 */
#include "config/AccessCodeCommand.h"
#include "config/AccessCodes.h"
#include "support/TestAccessCodes.h"
#include "support/TestCase.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Answers the command's prompts from a list.
accesscodecommand::SecretReader answers(QStringList lines, QStringList *prompts)
{
    // The lambda is mutable so that takeFirst consumes its own copy of lines. Once the lines run
    // out it returns nullopt, which the command takes as end of input.
    return [lines, prompts](const QString &prompt) mutable -> std::optional<QString> {
        prompts->append(prompt);
        if (lines.isEmpty())
            return std::nullopt;
        return lines.takeFirst();
    };
}

} // namespace

class TestAccessCodeCommand : public QObject
{
    Q_OBJECT

private slots:
    void commandAsksTwiceAndStores();
    void commandRefusals_data();
    void commandRefusals();
    void optionIsFoundOnlyWhenGiven();
    void noSourceFileHoldsTheCodes();
};

void TestAccessCodeCommand::commandAsksTwiceAndStores()
{
    QTemporaryDir dir;
    AccessCodes codes(dir.filePath("config"), testcodes::kIterations);
    QStringList prompts;
    QString output;
    QTextStream messages(&output);
    // Two identical answers satisfy the repeat prompt, and success is exit code 0.
    QCOMPARE(accesscodecommand::run("trace", codes, answers({"Deck-7", "Deck-7"}, &prompts), messages), 0);
    QCOMPARE(prompts, QStringList({"New trace access code: ", "Repeat the new trace access code: "}));
    // The new code must appear neither in the printed messages nor in the stored file.
    QVERIFY(!output.contains("Deck-7"));
    QVERIFY(!readAll(codes.filePath()).contains("Deck-7"));
    // A new AccessCodes over the same folder proves that the hash reached the file.
    QCOMPARE(AccessCodes(dir.filePath("config"), testcodes::kIterations).checkCode(QStringLiteral("Deck-7")),
             AccessLevel::Trace);
}

void TestAccessCodeCommand::commandRefusals_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");
    // Exit code 1 marks a refused entry and 2 a usage error; says is a word the output must
    // contain.
    QTest::newRow("entries differ") << "service" << QStringList{"Deck-7", "Deck-8"} << 1 << "differ";
    // With only one answer, the repeat prompt receives nullopt.
    QTest::newRow("end of input") << "service" << QStringList{"Deck-7"} << 1 << "nothing was changed";
    QTest::newRow("empty code") << "service" << QStringList{"", ""} << 1 << "empty";
    QTest::newRow("unknown level") << "admin" << QStringList{"Deck-7", "Deck-7"} << 2 << "usage";
    // Level names match case-sensitively, so SERVICE is a usage error just like admin.
    QTest::newRow("level in capitals") << "SERVICE" << QStringList{"Deck-7", "Deck-7"} << 2 << "usage";
}

void TestAccessCodeCommand::commandRefusals()
{
    QFETCH(QString, level);
    QFETCH(QStringList, lines);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    QTemporaryDir dir;
    AccessCodes codes(dir.filePath("config"), testcodes::kIterations);
    QStringList prompts;
    QString output;
    QTextStream messages(&output);
    QCOMPARE(accesscodecommand::run(level, codes, answers(lines, &prompts), messages), exitCode);
    QVERIFY2(output.contains(says), qPrintable(output));
    // Nothing stored.
    QVERIFY(!QFile::exists(codes.filePath()));
}

void TestAccessCodeCommand::optionIsFoundOnlyWhenGiven()
{
    // nullopt means handle did not act on these arguments; a value is the exit code it produced.
    QCOMPARE(accesscodecommand::handle({"korvex"}), std::nullopt);
    QCOMPARE(accesscodecommand::handle({"korvex", "--other"}), std::nullopt);
    // Present without its level: usage, before anything is read or stored.
    QCOMPARE(accesscodecommand::handle({"korvex", "--set-access-code"}), std::optional<int>(2));
    // More than one argument after the option is usage too, exit code 2.
    QCOMPARE(accesscodecommand::handle({"korvex", "--set-access-code", "service", "extra"}), std::optional<int>(2));
}

void TestAccessCodeCommand::noSourceFileHoldsTheCodes()
{
    const QString root = QStringLiteral(KORVEX_SOURCE_DIR);
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int checked = 0;
    QStringList offending;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        // The prefixes are tested on the relative path, so any top-level name starting with build
        // is skipped as well, for example build-release.
        if (relative.startsWith("tests/") || relative.startsWith("build") || relative.startsWith(".git/")
            || relative.startsWith("work/"))
            continue;
        // Files above 8 MiB (8 * 1024 * 1024 = 8388608 bytes) are skipped and not counted as
        // checked.
        if (QFileInfo(path).size() > 8 * 1024 * 1024)
            continue;
        const QByteArray bytes = readAll(path);
        ++checked;
        if (bytes.contains(testcodes::kService.toUtf8()) || bytes.contains(testcodes::kTrace.toUtf8()))
            offending << relative;
    }
    // checked > 0 proves the walk found files; a wrong source path would otherwise pass with
    // nothing scanned.
    QVERIFY(checked > 0);
    QVERIFY2(offending.isEmpty(), qPrintable(offending.join(", ")));
}

KORVEX_TEST_GUILESS_MAIN(tst_access_command, TestAccessCodeCommand)
#include "tst_access_command.moc"
