#pragma once
// The threads every stage's search shares. A search hands out a batch of independent jobs (the
// states of one step of the breadth-first search, the combinations of parts to try) and waits
// for all of them; the thread that hands them out works on them too, so a batch handed out from
// inside another never waits on threads that are all waiting themselves.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace escape {

class SearchThreads {
 public:
  // threads: how many work at once, the callers of forEach included (1: each batch runs on its
  // caller alone).
  explicit SearchThreads(std::size_t threads);
  ~SearchThreads();
  SearchThreads(const SearchThreads&) = delete;
  SearchThreads& operator=(const SearchThreads&) = delete;

  std::size_t size() const { return threads_.size() + 1; }
  // Calls job(i) once for every i in [0, n), on any of the threads, and returns when every call
  // has returned. The first exception a call throws is thrown here, after all have ended.
  void forEach(std::size_t n, const std::function<void(std::size_t)>& job);

 private:
  struct Batch;
  void serve();
  // Runs jobs of batch until none is left to start.
  static void work(Batch& b);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<Batch>> batches_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace escape
