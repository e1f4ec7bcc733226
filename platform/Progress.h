// How a long reader or writer tells how far it is and learns that it is to stop: it calls a
// progress function now and then, which throws TJobCancelled to end the work there.
#pragma once

#include <cstdint>
#include <functional>

// Thrown by a progress function when whoever waits for the work has stopped it. Not a
// failure: nothing is reported, and the work leaves everything as it was before it began.
struct TJobCancelled {};

// Called with what is done of the whole, in the work's own units (bytes, records, rows);
// it may be called from several threads at once, and may throw TJobCancelled. Empty: the
// work runs to its end unwatched, as it always did.
using TProgress = std::function<void(std::int64_t done, std::int64_t total)>;

inline void ReportProgress(const TProgress& progress, std::int64_t done, std::int64_t total) {
    if (progress) progress(done, total);
}
