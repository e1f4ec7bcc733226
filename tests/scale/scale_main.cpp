// Entry of the scale tests: as test_main.cpp, with every screen scaled by 2 (as
// QT_SCALE_FACTOR=2 does for the program), so that the windows draw at device pixel ratio 2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    const QTemporaryDir dataHome;
    if (!dataHome.isValid()) {
        std::fputs("no temporary folder for the tests' data\n", stderr);
        return 1;
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
