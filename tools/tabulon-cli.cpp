// tabulon-cli: converts and exports tables without a display.
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::fputs("usage: tabulon-cli convert INPUT OUTPUT\n", stderr);
    return 2;
}
