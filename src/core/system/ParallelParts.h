#pragma once

#include <cstddef>
#include <functional>

/// Pure computation inside one step of the program (sampling a picture, drawing a frame) split over the
/// processor's cores. The program has this one pool of threads.
///
/// The parts depend only on the count and the grain, never on the number of cores or on timing, and each part
/// runs exactly once. So a body that writes only what its own part owns gives the same result on one core as
/// on many. Bodies must not show anything or send notices: the program's logic stays on its one thread.
namespace ParallelParts {

/// The threads that share the work, this one included: VELONMARK_THREADS when that is set to a number from
/// 1 on (1 runs every part on the calling thread), otherwise one for each core that the process may run on
/// (which taskset or a container may limit). SetThreadCount() overrides both.
[[nodiscard]] int GetThreadCount();

/// Makes the calls that start from now on share their work among so many threads; 0 returns to the count
/// above. For comparing the results of one core with those of several.
void SetThreadCount(int count);

/// Calls `body(first, last)` for the consecutive parts [first, last) of [0, count), each `grain` long but the
/// last, on this thread and the pool's, and returns when all have run. A call from inside a body, or while
/// another thread's call runs, does its parts on its own thread. When a body throws, the parts that have not
/// begun are left out, and the first exception is thrown here once the others have ended.
void ForEach(size_t count, size_t grain, const std::function<void(size_t first, size_t last)>& body);

} // namespace ParallelParts
