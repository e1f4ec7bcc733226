// Test entry: one QApplication for the whole suite, never on a real display, and a data
// folder of its own, so that no test reads or writes what the user's program keeps there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Programs the tests start (tabulon-cli) take the same folder.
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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
