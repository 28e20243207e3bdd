// main() of every test program: runs the registered test named by the first
// argument, with the remaining arguments as QTest's own.

#include "support/TestCase.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace korvex::testing {

namespace {

std::vector<TestCase> &registeredTests()
{
    static std::vector<TestCase> tests;
    return tests;
}

void listTests(const char *program)
{
    std::fprintf(stderr, "Usage: %s TEST [QTest options] [test functions]\nTests in this program:\n", program);
    for (const TestCase &test : registeredTests())
        std::fprintf(stderr, "  %s\n", test.name);
}

} // namespace

bool registerTestCase(const TestCase &test)
{
    for (const TestCase &known : registeredTests()) {
        if (std::strcmp(known.name, test.name) == 0) {
            std::fprintf(stderr, "Two tests are named %s: give each test its own name.\n", test.name);
            std::exit(2);
        }
    }
    registeredTests().push_back(test);
    return true;
}

} // namespace korvex::testing

int main(int argc, char *argv[])
{
    using korvex::testing::TestCase;
    const TestCase *chosen = nullptr;
    if (argc >= 2) {
        for (const TestCase &test : korvex::testing::registeredTests()) {
            if (std::strcmp(test.name, argv[1]) == 0)
                chosen = &test;
        }
    }
    if (chosen == nullptr) {
        if (argc >= 2)
            std::fprintf(stderr, "No test named %s in this program.\n", argv[1]);
        korvex::testing::listTests(argv[0]);
        return 2;
    }

    // The test sees the command line a program of its own would have seen.
    std::vector<char *> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    int count = argc - 1;

    chosen->initMain();
    std::unique_ptr<QCoreApplication> application;
    if (chosen->application != nullptr) {
        application = chosen->application(count, arguments.data());
        // As the test's own program was named: settings and standard paths
        // stay apart between tests that run side by side.
        QCoreApplication::setApplicationName(QString::fromLocal8Bit(chosen->name));
    }
    const std::unique_ptr<QObject> test = chosen->testObject();
    return QTest::qExec(test.get(), count, arguments.data());
}
