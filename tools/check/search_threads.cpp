/*
 * Runs batches of jobs on a shared pool of threads. forEach queues a batch, wakes workers and
 * works on the batch itself; each thread on it claims indices from its atomic counter until they
 * run out. mutex_ guards the queue and the stop flag, while a batch's done_mutex guards its
 * completion count and first error.
 */
#include "search_threads.h"

#include <atomic>

namespace escape {

struct SearchThreads::Batch {
  std::size_t n = 0;
  const std::function<void(std::size_t)>* job = nullptr;
  // Runs past n, as each thread leaving the batch takes one more number: n = 3 with two threads
  // ends at 5.
  std::atomic<std::size_t> next{0};
  std::size_t finished = 0;  // under done_mutex
  std::exception_ptr error;  // under done_mutex
  std::mutex done_mutex;
  std::condition_variable done;
};

SearchThreads::SearchThreads(std::size_t threads) {
  // Counts from 1 because forEach's caller works too: 4 starts three workers, 0 or 1 none.
  for (std::size_t i = 1; i < threads; ++i) threads_.emplace_back([this] { serve(); });
}

SearchThreads::~SearchThreads() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void SearchThreads::work(Batch& b) {
  for (;;) {
    const std::size_t i = b.next.fetch_add(1);
    if (i >= b.n) return;
    std::exception_ptr error;
    try {
      (*b.job)(i);
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard lock(b.done_mutex);
    if (error && !b.error) b.error = error;
    // A job that threw counts as well, or forEach would wait forever.
    if (++b.finished == b.n) b.done.notify_all();
  }
}

void SearchThreads::serve() {
  for (;;) {
    // Shared ownership keeps the batch alive for a worker still leaving work() after forEach has
    // returned.
    std::shared_ptr<Batch> b;
    {
      std::unique_lock lock(mutex_);
      for (;;) {
        // Batches whose every job has been started are left to the threads on them.
        while (!batches_.empty() && batches_.front()->next.load() >= batches_.front()->n) batches_.pop_front();
        if (stopping_) return;
        if (!batches_.empty()) break;
        wake_.wait(lock);
      }
      b = batches_.front();
    }
    work(*b);
  }
}

void SearchThreads::forEach(std::size_t n, const std::function<void(std::size_t)>& job) {
  if (n == 0) return;
  auto b = std::make_shared<Batch>();
  b->n = n;
  b->job = &job;
  if (n > 1 && !threads_.empty()) {
    {
      std::lock_guard lock(mutex_);
      batches_.push_back(b);
    }
    if (n - 1 >= threads_.size()) wake_.notify_all();
    else
      for (std::size_t i = 1; i < n; ++i) wake_.notify_one();
  }
  work(*b);
  {
    std::unique_lock lock(b->done_mutex);
    b->done.wait(lock, [&] { return b->finished == b->n; });
  }
  {
    // The batch may still wait at the front of the queue when its caller did all its jobs.
    std::lock_guard lock(mutex_);
    for (auto it = batches_.begin(); it != batches_.end(); ++it)
      if (*it == b) {
        batches_.erase(it);
        break;
      }
  }
  if (b->error) std::rethrow_exception(b->error);
}

}  // namespace escape
