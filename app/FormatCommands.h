// The formatting commands: each writes one field into every cell of the selection, as one
// step that can be undone, and the window shows the new look at once.
#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QString>
#include <functional>

#include "model/CellInfo.h"

class TDocument;
class TTableView;

class TFormatCommands {
    Q_DECLARE_TR_FUNCTIONS(TFormatCommands)

  public:
    TFormatCommands(TDocument& document, TTableView& view) : document_(document), view_(view) {}

    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);
    // Tag 1 aligns left, 2 centres, 3 aligns right.
    void Align(int tag);
    void SetFontName(const QString& face);
    // A size typed or picked; the sizes of one entry into the size box are one step.
    void SetFontSize(int size);
    // The entry is finished: the next size is a step of its own.
    void EndSizeEntry();
    // The colour dialog opens on the current cell's colour of the field it sets, so that a
    // small change of it starts from what the cell shows; a colour chosen goes to `shown`,
    // then into the selection.
    void ChooseTextColor(const std::function<void(const QColor&)>& shown);
    void ChooseBackColor(const std::function<void(const QColor&)>& shown);

  private:
    void ChooseColor(TColor TCellInfo::*field, const QString& label,
                     const std::function<void(const QColor&)>& shown);
    // Writes one field into every cell of the selection as one step, joining the step
    // before it when both have the same non-empty `mergeKey` and the same cells.
    template <typename T>
    void WriteSelected(const QString& label, T TCellInfo::*field, const T& value,
                       const QString& mergeKey = {});

    TDocument& document_;
    TTableView& view_;
};
