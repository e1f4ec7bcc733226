// A work file's bytes as the XML parser is fed them, piece by piece: decoded to UTF-8 when
// the file is in code page 932, and with the characters XML refuses carried through the
// parser as marks that TextFromParser turns back into those characters.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "platform/Cp932.h"

enum class WorkFileEncoding {
    ShiftJis,  // declared as Shift_JIS or one of its names: decoded here as code page 932
    Utf8,      // no declared encoding, or UTF-8
    Other,     // anything else (UTF-16, ISO-8859-1, unknown names): left to the parser
};

// Decides from the first bytes of the file (its byte order mark and XML declaration).
WorkFileEncoding DetectWorkFileEncoding(QByteArrayView head);

// Turns the file's bytes into what the parser reads. A control character, a non-character
// or a surrogate, written raw or as a character reference, and the mark itself, become the
// mark U+FDD0 followed by four upper-case hexadecimal digits of the character. The mark is
// a non-character that XML allows in texts and attribute values but never in a name, so a
// file stays well-formed exactly where it was before. Line breaks are left alone, so the
// parser's line numbers are the file's.
class WorkFileInput {
  public:
    explicit WorkFileInput(WorkFileEncoding encoding) : encoding_(encoding) {}

    // Appends the parser's form of `bytes` to `out`; `last` marks the final piece.
    void Convert(QByteArrayView bytes, bool last, QByteArray& out);

    // True when marks are written, so that texts must pass through TextFromParser.
    bool Marks() const { return encoding_ != WorkFileEncoding::Other; }

  private:
    void Mark(QByteArrayView utf8, bool last, QByteArray& out);

    WorkFileEncoding encoding_;
    QByteArray decoded_;  // the current piece in UTF-8
    QByteArray carry_;    // the start of a reference or character cut off by the piece's end
    Cp932::Utf8StreamDecoder decoder_;
};

// A text (UTF-8) as the parser gave it, with the marks turned back into their characters
// when `marks` is true.
QString TextFromParser(const char* utf8, qsizetype size, bool marks);

// One line of the file, decoded as the file is, for an error message.
QString DecodeLine(QByteArrayView line, WorkFileEncoding encoding);
