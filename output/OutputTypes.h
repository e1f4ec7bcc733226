// The choices of one output run: how the table becomes pages, in which order they are
// numbered, and where they go.
#pragma once

enum TOutputMode { omFrameFirst = 0, omSizeFirst = 1, omShrink = 2, omAsIs = 3 };
enum TPageOrder { pgAcrossFirst = 0, pgDownFirst = 1 };
enum TOutputTarget { otFiles = 0, otPreview = 1 };

constexpr int kPageWidth = 480;
constexpr int kPageHeight = 272;
