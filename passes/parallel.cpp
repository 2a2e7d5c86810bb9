/*
 * Shares numbered items among the calling thread and its helpers through one atomic counter, so a
 * slow item holds up only the thread that took it.
 */
#include "passes/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace passes {

unsigned AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

void ParallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t index, unsigned worker)>& work) {
  // 3 items on 8 threads use 3; 0 items still give 1, so no helper starts and run(0) ends at once.
  const unsigned used = static_cast<unsigned>(std::clamp<std::size_t>(count, 1, std::max(1u, threads)));
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto run = [&](unsigned worker) {
    for (std::size_t i = next++; i < count; i = next++) {
      try {
        work(i, worker);
      } catch (...) {
        // Of several failing items, the first to get this lock has its exception kept.
        const std::lock_guard<std::mutex> hold(failureLock);
        if (!failure) failure = std::current_exception();
        next = count;  // the others stop at their next item
      }
    }
  };
  std::vector<std::thread> helpers;
  for (unsigned worker = 1; worker < used; ++worker) {
    try {
      helpers.emplace_back(run, worker);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: those there are do the work
    }
  }
  run(0);
  // Joined before the rethrow, as the helpers use this call's locals by reference.
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace passes
