// Work shared among the processor's cores: independent items handed out one at a time to a
// few threads, for the long loops over a whole table that would otherwise keep one core busy
// while the others wait.
#pragma once

#include <cstddef>
#include <functional>

// How many threads RunInParallel works on at most: one for each core.
int ParallelWidth();

// Runs work(i) once for every i from 0 to count - 1, on up to ParallelWidth() threads (this
// one among them) and never more than there are items; the items must not depend on one
// another. Returns when every item is done. When an item throws, no item starts once the
// failure is recorded (those already running finish) and the first exception is thrown here,
// once every thread has stopped.
void RunInParallel(std::size_t count, const std::function<void(std::size_t)>& work);
