// The choices of one output run: how the table becomes pages, in which order they are
// numbered, and where they go.
#pragma once

enum TOutputMode { omFrameFirst = 0, omSizeFirst = 1, omShrink = 2, omAsIs = 3 };
// The modes that cut the table into numbered pages.
constexpr bool IsSplitMode(TOutputMode mode) { return mode == omFrameFirst || mode == omSizeFirst; }
enum TPageOrder { pgAcrossFirst = 0, pgDownFirst = 1 };
enum TOutputTarget { otFiles = 0, otPreview = 1 };

constexpr int kPageWidth = 480;
constexpr int kPageHeight = 272;

// The page a run makes and how the table fills it. The defaults make the handheld's
// 480 × 272 pages exactly as they have always been made.
struct TPageLayout {
    int width = kPageWidth;
    int height = kPageHeight;
    int repeatRows = 0;       // data rows drawn at the top of every split page
    int repeatCols = 0;       // data columns drawn at the left of every split page
    bool keepAspect = false;  // shrink with one scale for both sides
};

// The file format of the pages.
enum TPageFormat { pfJpeg = 0, pfPng = 1, pfPdf = 2 };

// How a run names and writes its files. The defaults write the pages as they have always
// been written.
struct TFileChoices {
    TPageFormat format = pfJpeg;
    bool padNumbers = false;  // page numbers padded with zeros to the width of the last one
};
