/*
 * Builds file names for the pages of a run, writes the encoded pages under them, and finds or
 * deletes pages left by an earlier run. A title is first made fit for a file name, then cut once
 * to leave room for the longest suffix of the run, so TPageNames::Name only has to join ready
 * parts. TPageFilesSink passes each page through Name and WritePageFile and lists its path once
 * written. StalePageFiles and RunPagesToRecord take such a list and match it by bare file name
 * against the earlier pages, of which they keep only those IsUnchanged confirms.
 */
#include "output/PageFiles.h"

#include <QCoreApplication>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/FileErrors.h"
#include "platform/Utf8.h"

QString OutputTitle(const QString& titleField) {
    // Trimmed by hand because QString::trimmed would also take the full-width blank U+3000. A
    // field of blanks alone ends with start == end, which gives an empty title and so the fallback
    // name.
    qsizetype start = 0;
    qsizetype end = titleField.size();
    while (start < end && titleField[start].unicode() <= 32) ++start;
    while (end > start && titleField[end - 1].unicode() <= 32) --end;
    const QString title = titleField.mid(start, end - start);
    // A name on disk, not a text shown: the same in every language, so not translated.
    return title.isEmpty() ? QStringLiteral("無題") : title;
}

QString FileTitle(const QString& title) {
    QString safe = title;
    for (QChar& c : safe) {
        // Each character is replaced by exactly one other, so the loop can write in place: "/"
        // (0x2F) becomes U+FF0F.
        switch (c.unicode()) {
            case u'/':
            case u'\\':
            case u':':
            case u'?':
            case u'*':
            case u'"':
            case u'<':
            case u'>':
            case u'|':
                // The full-width forms lie 0xFEE0 above these ASCII characters.
                c = QChar(static_cast<char16_t>(c.unicode() + 0xFEE0));
                break;
            default:
                if (c.category() == QChar::Other_Control) c = u'_';
        }
    }
    return safe;
}

namespace {

// The longest beginning of `text` that takes at most `room` bytes of UTF-8.
QString CutToBytes(const QString& text, qsizetype room) {
    // `bytes` counts UTF-8 while `end` counts UTF-16 units, since the limit is in the one and the
    // string is indexed by the other.
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        char32_t c = text[end].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && end + 1 < text.size() && text[end + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[end], text[end + 1]);
            units = 2;
        }
        // With room for 7 bytes and kana of 3 bytes each, the third would make 9, so `end` stays
        // at 2. A room of zero or less keeps nothing.
        if (bytes + Utf8::CodePointBytes(c) > room) break;
        bytes += Utf8::CodePointBytes(c);
        end += units;
    }
    if (end == text.size()) return text;
    // Back to the start of the character cut through, so that no mark is parted from its
    // base; a single character longer than the room is cut between its code points.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(end);
    // For "abe" followed by U+0301 and a room of 3 bytes, `end` is 3, inside the accented letter,
    // and moves back to 2, leaving "ab". A start of 0 is not taken, as it would leave no title at
    // all.
    if (!graphemes.isAtBoundary()) {
        const qsizetype start = graphemes.toPreviousBoundary();
        if (start > 0) end = start;
    }
    return text.left(end);
}

}  // namespace

QString FittedFileTitle(const QString& title, const QString& suffix) {
    // The replacement must come before the cut: "/" takes one byte but its full-width form three,
    // so a title cut first could grow past the limit again.
    const QString safe = FileTitle(title);
    // The suffix "_000.png" takes 8 bytes and leaves 239 for the title, which is 79 kana of 3
    // bytes.
    return CutToBytes(safe, kMaxFileNameBytes - suffix.toUtf8().size());
}

int PageNumberDigits(std::int64_t count) {
    // Pages are numbered from 0, so 10 pages end at 9 (one place) and 11 pages at 10 (two). The
    // lower bound keeps a count of 0 from being measured as "-1".
    return static_cast<int>(QString::number(std::max<std::int64_t>(count - 1, 0)).size());
}

TPageNames::TPageNames(const QString& title, TOutputMode mode, const QString& extension, int digits,
                       std::int64_t count)
    : split_(IsSplitMode(mode)), extension_(extension), digits_(digits) {
    // The widest number of the run is that of its last page, or the padding.
    const int widest = std::max(digits, PageNumberDigits(count));
    // Zeros stand for the number because every digit takes one byte. With `digits` 3 and 1200
    // pages the room is for four places, though Name still pads to three.
    const QString suffix =
        split_ ? u'_' + QString(widest, u'0') + u'.' + extension : u'.' + extension;
    title_ = FittedFileTitle(title, suffix);
}

QString TPageNames::Name(std::int64_t number) const {
    // rightJustified pads but does not shorten, so page 1199 stays whole with `digits` 3. The name
    // is sure to fit only for numbers below the `count` given to the constructor. Outside the
    // split modes the number is ignored.
    if (split_)
        return title_ + u'_' + QString::number(number).rightJustified(digits_, u'0') + u'.' +
               extension_;
    return title_ + u'.' + extension_;
}

QString PageFileName(const QString& title, TOutputMode mode, int number, const QString& extension,
                     int digits) {
    // Widened before the 1 is added, so the largest int does not overflow.
    return TPageNames(title, mode, extension, digits, std::int64_t{number} + 1).Name(number);
}

QString DocumentFileName(const QString& title, const QString& extension) {
    return TPageNames(title, omShrink, extension, 0, 1).Name(0);
}

void WritePageFile(const QString& path, const QByteArray& bytes) {
    // Pages can always be exported again: waiting for the disk after each of them would
    // make the disk, not the drawing and encoding, the measure of an export.
    const QString message = QCoreApplication::translate("PageFiles", "ファイル %1 を作成できません").arg(path);
    // Checked before anything is written, so a failed encoding leaves whatever stands at `path`
    // alone.
    if (bytes.isEmpty()) throw TabulonError(message);
    const TAtomicWrite outcome = WriteFileAtomically(path, bytes, AtomicDurability::Unsynced);
    if (outcome.result != AtomicWriteResult::Ok)
        throw TabulonError(
            WithReason(message, FileErrorReason(outcome.systemError, FileAction::Create, path)));
}

QStringList StalePageFiles(const QString& directory, const std::vector<TRecordedPage>& earlier,
                           std::int64_t count, const std::vector<QString>& written) {
    QSet<QString> writtenNames;
    for (const QString& path : written) writtenNames.insert(QFileInfo(path).fileName());
    std::vector<TRecordedPage> left;
    // This run owns the numbers 0 to count - 1: with 8 pages now and 12 before, 8 to 11 are
    // candidates. The disk is asked last, only for pages that pass the other two tests.
    for (const TRecordedPage& page : earlier)
        if (page.number >= count && !writtenNames.contains(page.name) &&
            IsUnchanged(directory, page))
            left.push_back(page);
    // RunPagesToRecord puts carried-over pages behind the new ones, so recorded numbers need not
    // ascend and may repeat; equal ones keep their recorded order.
    std::stable_sort(left.begin(), left.end(), [](const TRecordedPage& a, const TRecordedPage& b) {
        return a.number < b.number;
    });
    const QDir dir(directory);
    QStringList stale;
    for (const TRecordedPage& page : left) stale.append(dir.filePath(page.name));
    return stale;
}

std::vector<TRecordedPage> RunPagesToRecord(const QString& directory,
                                            const std::vector<QString>& written,
                                            const std::vector<TRecordedPage>& earlier) {
    std::vector<TRecordedPage> pages;
    QSet<QString> writtenNames;
    for (size_t n = 0; n < written.size(); ++n) {
        const QString name = QFileInfo(written[n]).fileName();
        // Noted even if the file is no longer found below, so that an older entry of the same name
        // is not carried over in its place.
        writtenNames.insert(name);
        if (std::optional<TRecordedPage> page =
                PageOnDisk(directory, name, static_cast<std::int64_t>(n)))
            pages.push_back(std::move(*page));
    }
    // Pages that have been removed fail IsUnchanged and so drop out here, provided the removal
    // came first.
    for (const TRecordedPage& page : earlier)
        if (!writtenNames.contains(page.name) && IsUnchanged(directory, page))
            pages.push_back(page);
    return pages;
}

void RemovePageFiles(const QStringList& paths) {
    for (const QString& path : paths) {
        // A page already gone is what was asked for.
        if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT) continue;
        throw TabulonError(WithReason(QCoreApplication::translate("PageFiles", "ファイル %1 を削除できません").arg(path),
                                      FileErrorReason(errno, FileAction::Create, path)));
    }
}

TPageFilesSink::TPageFilesSink(const QString& directory, const TPageNames& names)
    : directory_(directory), names_(names) {}

void TPageFilesSink::Put(std::int64_t number, const QByteArray& bytes) {
    const QString path = directory_ + u'/' + names_.Name(number);
    WritePageFile(path, bytes);
    // Reached only when the write did not throw, so the list holds complete files only.
    // RunPagesToRecord takes the position in it as the page number, which is why pages must come
    // from 0 without gaps.
    written_.push_back(path);
}
