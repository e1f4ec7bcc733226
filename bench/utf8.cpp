// The program's own UTF-8 paths beside Qt's coder doing the same on the same input in the
// same run: the check of a whole CSV file (is it UTF-8, and where is its first invalid
// byte), and the conversion of the short texts of cells both ways. The code page 932 stream
// of the work-file reader, which goes through Qt's encoder, is shown for scale.
#include "platform/Utf8.h"

#include <QElapsedTimer>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/Cp932.h"

namespace {

constexpr int kRows = 200000;
constexpr int kRepeats = 5;

// A CSV text as spreadsheets of addresses and notes hold it: mostly ASCII digits and
// separators, with Japanese words and quoted fields.
QString CsvText() {
    QString text;
    for (int r = 0; r < kRows; ++r) {
        text += QStringLiteral("%1,山田 太郎%2,\"東京都千代田区, %3丁目\",%4,\"note %5\"\r\n")
                    .arg(r)
                    .arg(r % 1000)
                    .arg(r % 97)
                    .arg(r * 31)
                    .arg(r % 13);
    }
    return text;
}

// The best of a few runs, in milliseconds.
template <typename Work>
double BestMs(Work work) {
    double best = 1e30;
    for (int k = 0; k < kRepeats; ++k) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

void Print(const char* what, double ms, double mb) {
    std::printf("  %-58s %8.1f ms  %7.0f MB/s\n", what, ms, mb / (ms / 1e3));
}

}  // namespace

int main() {
    const QString text = CsvText();
    const QByteArray utf8 = text.toUtf8();
    QByteArray broken = utf8;
    broken[broken.size() - 10] = '\xC0';  // one overlong form near the end
    const double mb = static_cast<double>(utf8.size()) / 1e6;
    std::printf("CSV text of %d rows, %.1f MB of UTF-8 (best of %d runs)\n", kRows, mb, kRepeats);

    volatile qsizetype sink = 0;
    std::printf("checking the whole file (valid, and with an invalid byte near the end)\n");
    Print("ours: Utf8::Scan, valid", BestMs([&] { sink = sink + Utf8::Scan(utf8).invalidAt; }), mb);
    auto qtCheck = [&](const QByteArray& bytes) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder.decode(bytes);
        sink = sink + decoded.size() + decoder.hasError();
    };
    Print("Qt: QStringDecoder decode + hasError(), valid", BestMs([&] { qtCheck(utf8); }), mb);
    Print("ours: Utf8::Scan, invalid near the end",
          BestMs([&] { sink = sink + Utf8::Scan(broken).invalidAt; }), mb);
    Print("Qt: QStringDecoder decode + hasError(), invalid near the end",
          BestMs([&] { qtCheck(broken); }), mb);
    if (Utf8::Scan(utf8).invalidAt != -1 || Utf8::Scan(broken).invalidAt != broken.size() - 10) {
        std::printf("the check found the wrong byte\n");
        return 1;
    }

    std::printf("the texts of cells, field by field\n");
    std::vector<QByteArrayView> fields;
    for (qsizetype start = 0, i = 0; i < utf8.size(); ++i)
        if (utf8[i] == ',' || utf8[i] == '\n') {
            fields.push_back(QByteArrayView(utf8).sliced(start, i - start));
            start = i + 1;
        }
    std::vector<QString> decoded(fields.size());
    Print("ours: fields to texts of exactly their length (Utf8::Decode)", BestMs([&] {
              for (std::size_t k = 0; k < fields.size(); ++k) decoded[k] = Utf8::Decode(fields[k]);
          }),
          mb);
    Print("Qt: QString::fromUtf8, then squeeze() to their length", BestMs([&] {
              for (std::size_t k = 0; k < fields.size(); ++k) {
                  decoded[k] = QString::fromUtf8(fields[k]);
                  decoded[k].squeeze();
              }
          }),
          mb);
    QByteArray out(utf8.size() * 3, Qt::Uninitialized);
    Print("ours: texts to UTF-8 (Utf8::WriteBmpText)", BestMs([&] {
              char* at = out.data();
              for (const QString& field : decoded) at = Utf8::WriteBmpText(field, at);
              sink = sink + (at - out.data());
          }),
          mb);
    Print("Qt: QStringEncoder::appendToBuffer", BestMs([&] {
              char* at = out.data();
              for (const QString& field : decoded) {
                  QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
                  at = encoder.appendToBuffer(at, field);
              }
              sink = sink + (at - out.data());
          }),
          mb);

    std::printf("code page 932 to UTF-8, for the work-file reader\n");
    const QByteArray sjis = Cp932::Encode(text);
    Print("Cp932::Utf8StreamDecoder, 64 KB pieces (through Qt's encoder)", BestMs([&] {
              Cp932::Utf8StreamDecoder decoder;
              QByteArray piece;
              for (qsizetype at = 0; at < sjis.size(); at += 1 << 16) {
                  piece.clear();
                  decoder.Decode(QByteArrayView(sjis).sliced(at).first(
                                     std::min<qsizetype>(1 << 16, sjis.size() - at)),
                                 at + (1 << 16) >= sjis.size(), piece);
                  sink = sink + piece.size();
              }
          }),
          static_cast<double>(sjis.size()) / 1e6);
    Print("Cp932::Decode of the whole, then QString::toUtf8",
          BestMs([&] { sink = sink + Cp932::Decode(sjis).toUtf8().size(); }),
          static_cast<double>(sjis.size()) / 1e6);
    return 0;
}
