// The changes of an edit step that change a table's shape: rows and columns added at the
// end, inserted or deleted. Each is made on the table as it is created and keeps what it
// needs to be taken back and made again.
#pragma once

#include <QString>
#include <memory>

#include "model/BuiltLines.h"
#include "model/EditStep.h"

namespace LineChanges {

// Each makes its change on `table` and returns it; when the table refuses, it throws and
// the table stays as it was.
std::unique_ptr<TTableChange> Grow(TTable& table, int cols, int rows, const QString& refusal);
std::unique_ptr<TTableChange> Insert(TTable& table, bool rows, int at, int count,
                                     const QString& refusal);
std::unique_ptr<TTableChange> Delete(TTable& table, bool rows, int first, int count);
// The change Insert or Delete makes, made by moving in lines built apart (see BuildLines):
// the same change, taken back and made again the same way.
std::unique_ptr<TTableChange> Put(TTable& table, TBuiltLines& built);

}  // namespace LineChanges
