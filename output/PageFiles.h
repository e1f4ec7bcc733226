// The page files of an export run: the run's title, each page's file name in the chosen
// directory, writing a page's bytes whole or not at all, and the pages an earlier run of
// this program left beyond the last page of this one.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "output/OutputTypes.h"
#include "output/PageRecord.h"
#include "output/PageSink.h"

// The title of the run: the title field without leading and trailing characters of code 32
// and below (a full-width blank stays), or "無題" when nothing remains.
QString OutputTitle(const QString& titleField);

// The title as it stands in file names: "/", "\", ":", "?", "*", '"', "<", ">" and "|"
// become their full-width forms and control characters "_", so the title stays one name
// inside the directory on any file system, the FAT and exFAT of memory cards included.
QString FileTitle(const QString& title);

// The most bytes (UTF-8, as Linux file systems take names) of a name the program makes: the
// 255 a file system allows, less the room of the temporary name a file is first written
// under (the name, a dot and up to seven characters).
constexpr qsizetype kMaxFileNameBytes = 247;

// FileTitle of `title`, shortened when need be so that it followed by `suffix` fits in
// kMaxFileNameBytes. The cut falls between characters (never inside a surrogate pair, and
// not between a character and its combining marks); titles short enough stay whole.
QString FittedFileTitle(const QString& title, const QString& suffix);

// The places of the last page number of a run of `count` pages (1 for up to 10 pages).
int PageNumberDigits(std::int64_t count);

// The file names of the pages of a run of `count` pages: title, "_", number, "." and
// `extension` in the split modes; title, "." and `extension` in the others. The number is
// padded with zeros to `digits` places (0: not padded). The title is FittedFileTitle's for
// the name of the run's last page, so that every name of the run fits and all of them begin
// with the same title.
class TPageNames {
  public:
    TPageNames(const QString& title, TOutputMode mode, const QString& extension, int digits,
               std::int64_t count);

    QString Name(std::int64_t number) const;
    // The title as the names carry it.
    const QString& Title() const { return title_; }

  private:
    bool split_;
    QString extension_;
    int digits_;
    QString title_;
};

// The name of page `number` as the last page of its run.
QString PageFileName(const QString& title, TOutputMode mode, int number, const QString& extension,
                     int digits = 0);

// The name of the one document of a run: title, "." and `extension`, the title fitted.
QString DocumentFileName(const QString& title, const QString& extension);

// Writes one encoded page to `path`, whole or not at all. Throws TabulonError "ファイル %s
// を作成できません" when the file cannot be written (with the reason) or `bytes` is empty (the
// encoder failed).
void WritePageFile(const QString& path, const QByteArray& bytes);

// The pages an earlier run left beyond a complete split run of `count` pages that wrote
// `written`: of the `earlier` pages the record held for the run's title and extension (see
// RecordedPages), those numbered `count` or more that this run did not write over and that
// are still as recorded. Paths in `directory`, sorted by number. A file the record does not
// name, or that changed since, is never one of them.
QStringList StalePageFiles(const QString& directory, const std::vector<TRecordedPage>& earlier,
                           std::int64_t count, const std::vector<QString>& written);

// What the record keeps of a run that wrote `written` (paths in `directory`, in page order
// from 0) over `earlier`: each written page as it stands now, then the earlier pages it did
// not write over that are still unchanged.
std::vector<TRecordedPage> RunPagesToRecord(const QString& directory,
                                            const std::vector<QString>& written,
                                            const std::vector<TRecordedPage>& earlier);

// Removes the files; throws TabulonError "ファイル %s を削除できません" at the first one that
// stays (the ones before it are gone).
void RemovePageFiles(const QStringList& paths);

// A file for each page in the directory, named by the TPageNames of the run.
class TPageFilesSink : public TPageSink {
  public:
    TPageFilesSink(const QString& directory, const TPageNames& names);

    void Put(std::int64_t number, const QByteArray& bytes) override;
    void Finish() override {}
    const std::vector<QString>& Written() const override { return written_; }

  private:
    QString directory_;
    TPageNames names_;
    std::vector<QString> written_;
};
