// The precompiled header of the test executables: QtTest and QtWidgets, which nearly every test source
// includes and would otherwise parse anew (most of a test's compile time). It is forced in ahead of each
// test source (tests/CMakeLists.txt).
//
// The tests of a folder share one executable, so a test's QTEST_MAIN defines run_<test class> instead of
// main, with main's body as QtTest gives it; the executable's generated main calls the one its first
// argument names.

#include <QtTest>
#include <QtWidgets>

#undef QTEST_MAIN
#define QTEST_MAIN(TestObject)                                                                               \
    int run_##TestObject(int argc, char *argv[])                                                             \
    {                                                                                                        \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
