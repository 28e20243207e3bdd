#pragma once

// The tests of a folder are compiled into one test program (see
// korvex_add_test in tests/CMakeLists.txt). Each test source registers its
// test class under the test's name with one of the macros below, in place of
// QTEST_MAIN, QTEST_GUILESS_MAIN or QTEST_APPLESS_MAIN, and the program runs
// the test named first on its command line (TestProgram.cpp):
//   tests_map tst_map_files [QTest options and test functions]
// Each run starts the same application object, with the same attributes, as
// the Qt macro it replaces would.

#include <QCoreApplication>
#include <QObject>
#include <QTest>

#include <memory>

#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#endif

namespace korvex::testing {

using ApplicationFactory = std::unique_ptr<QCoreApplication> (*)(int &argc, char **argv);
using TestObjectFactory = std::unique_ptr<QObject> (*)();

struct TestCase
{
    const char *name;               // the test's name, as ctest knows it
    void (*initMain)();             // the test class's initMain(), if it has one
    ApplicationFactory application; // nullptr: the test runs without one
    TestObjectFactory testObject;
};

// Adds a test to the program; a second test of the same name is refused at
// start-up (the program names it and exits).
bool registerTestCase(const TestCase &test);

template<typename Application> std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    auto application = std::make_unique<Application>(argc, argv);
    application->setAttribute(Qt::AA_Use96Dpi, true);
    return application;
}

template<typename TestObject> std::unique_ptr<QObject> makeTestObject()
{
    return std::make_unique<TestObject>();
}

} // namespace korvex::testing

#if defined(QT_WIDGETS_LIB)
#define KORVEX_TEST_APPLICATION QApplication
#elif defined(QT_GUI_LIB)
#define KORVEX_TEST_APPLICATION QGuiApplication
#else
#define KORVEX_TEST_APPLICATION QCoreApplication
#endif

#define KORVEX_TEST_REGISTER(Name, TestObject, Application) \
    namespace { \
    [[maybe_unused]] const bool registered_##Name = \
        korvex::testing::registerTestCase({#Name, &QTest::Internal::callInitMain<TestObject>, Application, \
                                           &korvex::testing::makeTestObject<TestObject>}); \
    }

// QTEST_MAIN: the richest application the program links.
#define KORVEX_TEST_MAIN(Name, TestObject) \
    KORVEX_TEST_REGISTER(Name, TestObject, &korvex::testing::makeApplication<KORVEX_TEST_APPLICATION>)
// QTEST_GUILESS_MAIN: a QCoreApplication.
#define KORVEX_TEST_GUILESS_MAIN(Name, TestObject) \
    KORVEX_TEST_REGISTER(Name, TestObject, &korvex::testing::makeApplication<QCoreApplication>)
// QTEST_APPLESS_MAIN: no application object.
#define KORVEX_TEST_APPLESS_MAIN(Name, TestObject) KORVEX_TEST_REGISTER(Name, TestObject, nullptr)
