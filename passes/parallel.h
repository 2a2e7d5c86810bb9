// Work over many satellites on a few threads: each item once, on whichever thread is
// free, its results kept by its index so that they come out in the order of one thread.
#pragma once

#include <cstddef>
#include <functional>

namespace passes {

// The cores this process may run on (its CPU affinity), at least 1.
unsigned AvailableCores();

// Runs work(index, worker) for each index below `count` on up to `threads` threads (the
// calling one among them); `worker` (below `threads`) tells the thread, for state of its
// own. An exception thrown by a work item is thrown again here once all threads end.
void ParallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t index, unsigned worker)>& work);

}  // namespace passes
