// Entry of the real-display tests: the xcb platform on the X display the test command
// started (scripts/with-display.sh), never offscreen, and a data folder of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();  // listing needs no display
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs(
            "These tests need an X display with a window manager; run them through "
            "scripts/with-display.sh (scripts/test.sh does).\n",
            stderr);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    const QTemporaryDir dataHome;
    if (!dataHome.isValid()) {
        std::fputs("no temporary folder for the tests' data\n", stderr);
        return 1;
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    // The program's texts as written, Japanese, whatever the desktop's language; the
    // language tests set their own for the programs they start.
    qunsetenv("LANGUAGE");
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
