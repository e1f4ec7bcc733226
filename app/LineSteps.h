// Line steps (rows and columns inserted, deleted or put back by an undo or redo) as the
// commands make them: a small one in place at once, a large one built on the worker from the
// held table and moved in as one step, what it replaced dropped on the worker afterwards.
#pragma once

#include <optional>

#include "app/BackgroundJob.h"
#include "model/BuiltLines.h"

class TDocument;

// What the progress window says while the lines of `plan` are built: inserting (rows put
// back by an undo too) or deleting, in cells; the line commands' own words.
TBackgroundJob::TCaption LinesCaption(const TLinesPlan& plan);

// True when the change of `plan` on `table` is small enough for `jobs` to make in place.
bool MadeInPlace(const TBackgroundJob& jobs, const TTable& table, const TLinesPlan& plan);

// The lines of `plan` prepared here (see PrepareLines) and built on a worker from the
// document's table, held still meanwhile; nothing when the user stopped it. Refused with
// TBusyError while a job runs.
std::optional<TBuiltLines> BuildHeld(TBackgroundJob& jobs, TDocument& document,
                                     const TBackgroundJob::TCaption& caption,
                                     const TLinesPlan& plan);

// Drops what lines moved in left behind on the worker, once it is free: the old columns'
// memory, and cells of the table's no longer.
void DropOnWorker(TBackgroundJob& jobs, TBuiltLines&& built);
