/*
 * Looks one cell ahead, then either runs along filled cells or crosses a gap, checking the bounds
 * before each further cell.
 */
#include "model/DataEdge.h"

int DataEdge(const std::function<bool(int index)>& filled, int from, int step, int first,
             int last) {
    const auto inside = [&](int i) { return i >= first && i <= last; };
    int next = from + step;
    if (!inside(next)) return from;
    if (filled(from) && filled(next)) {
        while (inside(next + step) && filled(next + step)) next += step;
        return next;
    }
    // From filled 3 over empty 4 to 6, the jump lands on filled 7.
    while (!filled(next)) {
        if (!inside(next + step)) return next;
        next += step;
    }
    return next;
}
