// The page formats a run can write, in the order the output dialog lists them and their
// numbers are remembered: what each is called and how its pages are encoded. A format is
// added here and in its encoder; the dialog, the command-line tool and the remembered
// choices take the list from here.
#pragma once

#include <QString>
#include <memory>
#include <span>

#include "output/OutputTypes.h"

class TPageEncoder;
struct TExportFaultPoints;

struct TPageFormatInfo {
    TPageFormat format;
    const char16_t* shownName;    // in the output dialog: "JPEG"
    const char16_t* commandName;  // tabulon-cli's --format: "jpeg"
    // All pages go into one document (PDF) rather than a file each.
    bool oneDocument;
    // The encoder of its pages; `faults` (may be null) are a test's failure points.
    std::unique_ptr<TPageEncoder> (*makeEncoder)(const TExportFaultPoints* faults);
};

// Every format, in TPageFormat order.
std::span<const TPageFormatInfo> PageFormats();
const TPageFormatInfo& PageFormatOf(TPageFormat format);
// The format tabulon-cli's --format names, or null.
const TPageFormatInfo* PageFormatNamed(QStringView commandName);
