// When a field of separated text is written in double quotes, and how: one rule for the CSV
// files the program writes and for the tab-separated text that copying puts on the clipboard.
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <string_view>

class TFieldQuoting {
  public:
    // A field holding the separator, a double quote, a CR or an LF is quoted; so is one
    // holding a character of `alsoQuoted`, and with `spaceAtAnEnd` one that begins or ends
    // with a space.
    constexpr TFieldQuoting(char separator, std::string_view alsoQuoted, bool spaceAtAnEnd)
        : spaceAtAnEnd_(spaceAtAnEnd) {
        for (const char c : {separator, '"', '\r', '\n'}) quoting_[static_cast<unsigned>(c)] = true;
        for (const char c : alsoQuoted) quoting_[static_cast<unsigned>(c)] = true;
    }

    // True when the character alone makes a field quoted.
    bool Quotes(char16_t c) const { return c < quoting_.size() && quoting_[c]; }

    bool NeedsQuotes(QStringView field) const;

    // Appends the field as it is, or when it needs quotes in double quotes with each quote
    // inside doubled.
    void Append(QStringView field, QString& out) const;

    // The field in that form, handed to `write` piece by piece (each a QStringView), for a
    // writer that encodes as it goes; `quoted` is NeedsQuotes of the field.
    template <typename Write>
    static void WritePieces(QStringView field, bool quoted, Write&& write) {
        if (!quoted) {
            write(field);
            return;
        }
        const QStringView quote = u"\"";
        write(quote);
        qsizetype start = 0;
        for (qsizetype i = 0; i < field.size(); ++i) {
            if (field[i] != u'"') continue;
            write(field.sliced(start, i + 1 - start));
            write(quote);
            start = i + 1;
        }
        write(field.sliced(start));
        write(quote);
    }

  private:
    std::array<bool, 128> quoting_{};
    bool spaceAtAnEnd_;
};

// Comma-separated values: a semicolon and a tab are quoted too, as spreadsheets set to
// another separator take them for one, and so is a space at either end, which readers trim.
inline constexpr TFieldQuoting kCsvQuoting(',', ";\t", true);

// The tab-separated text spreadsheets copy and take.
inline constexpr TFieldQuoting kTabTextQuoting('\t', "", false);
