// Shared by the fuzz targets: a GUI application for fonts and drawing, created once.
#pragma once

#include <QGuiApplication>

#include "platform/Fonts.h"

inline void EnsureFuzzApplication() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        auto* a = new QGuiApplication(argc, argv);
        RegisterFontSubstitutes();
        return a;
    }();
    (void)app;
}

// A failed property: abort so that the fuzzer (or the replay test) reports the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
