// Where a jump to the edge of the data goes (Ctrl with an arrow key, as spreadsheets
// move): along one line of cells, to the last filled cell of a run or to the next filled one.
#pragma once

#include <functional>

// From `from`, stepping by `step` (+1 or -1) within `first` … `last`: when the cell at `from`
// and the next one are both filled, the last filled cell before an empty one (or the end);
// otherwise the next filled cell, or the end of the line when none follows.
int DataEdge(const std::function<bool(int index)>& filled, int from, int step, int first, int last);
