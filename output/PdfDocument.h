// All pages of an export run in one PDF document: each page the JPEG file of the page,
// embedded unchanged, on a PDF page of the image's size at 96 dpi. The document is
// written beside its target and takes the target's name only when it is complete.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "output/PageSink.h"
#include "platform/AtomicFile.h"

class TPdfDocument : public TPageSink {
  public:
    // Opens the document that will become `path`. Throws TabulonError "ファイル %s を作成
    // できません" with the reason when its temporary file cannot be created, and the same
    // from Put and Finish at the first byte that cannot be written. `write` stands in for the
    // system's write (tests make it fail); empty, the system's own. A non-empty `title`
    // is the document's title in its metadata (what viewers show in their caption).
    explicit TPdfDocument(const QString& path, TWriteCall write = {},
                          const QString& title = QString());
    ~TPdfDocument() override;
    TPdfDocument(const TPdfDocument&) = delete;
    TPdfDocument& operator=(const TPdfDocument&) = delete;

    // Adds the page whose JPEG file is `jpeg`. The pages are written out as they come, so
    // the document holds no more than one in memory.
    void Put(std::int64_t number, const QByteArray& jpeg) override;
    // Completes the document and gives it the target's name.
    void Finish() override;
    const std::vector<QString>& Written() const override { return written_; }

  private:
    [[noreturn]] void CannotCreate() const;
    void Check(int status) const;

    struct State;
    std::unique_ptr<State> state_;
    QString path_;
    std::vector<QString> written_;
};
