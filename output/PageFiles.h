// The page files of an export run: the run's title, each page's file name in the chosen
// directory, writing a page's bytes whole or not at all, and the pages an earlier run
// left beyond the last page of this one.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "output/OutputTypes.h"
#include "output/PageSink.h"

// The title of the run: the title field without leading and trailing characters of code 32
// and below (a full-width blank stays), or "無題" when nothing remains.
QString OutputTitle(const QString& titleField);

// The title as it stands in file names: "/", "\" and ":" become their full-width forms,
// so the title stays one name inside the directory.
QString FileTitle(const QString& title);

// The file name of page `number`: title, "_", number, "." and `extension` in the split
// modes; title, "." and `extension` in the others. The number is padded with zeros to
// `digits` places (0: not padded). The title is made safe by FileTitle.
QString PageFileName(const QString& title, TOutputMode mode, int number, const QString& extension,
                     int digits = 0);

// The places of the last page number of a run of `count` pages (1 for up to 10 pages).
int PageNumberDigits(std::int64_t count);

// Writes one encoded page to `path`, whole or not at all. Throws TabulonError "ファイル %s
// を作成できません" when the file cannot be written (with the reason) or `bytes` is empty (the
// encoder failed).
void WritePageFile(const QString& path, const QByteArray& bytes);

// The page files an earlier run of `title` left in `directory` beyond a split-mode run of
// `count` pages: the files named exactly title, "_", decimal digits (padded or not), "."
// and `extension`, whose number is `count` or more. Sorted by number. Nothing for the
// shrink and as-is modes, whose one file carries no number.
QStringList StalePageFiles(const QString& directory, const QString& title, TOutputMode mode,
                           std::int64_t count, const QString& extension);

// Removes the files; throws TabulonError "ファイル %s を削除できません" at the first one that
// stays (the ones before it are gone).
void RemovePageFiles(const QStringList& paths);

// A file for each page in the directory, named as PageFileName names it.
class TPageFilesSink : public TPageSink {
  public:
    TPageFilesSink(const QString& directory, const QString& title, TOutputMode mode,
                   const QString& extension, int digits);

    void Put(std::int64_t number, const QByteArray& bytes) override;
    void Finish() override {}
    const std::vector<QString>& Written() const override { return written_; }

  private:
    QString directory_;
    QString title_;
    TOutputMode mode_;
    QString extension_;
    int digits_;
    std::vector<QString> written_;
};
