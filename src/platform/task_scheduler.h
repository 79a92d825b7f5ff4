#pragma once
// Runs the world's started tasks: each frame, every task whose wait is over is resumed once.
#include <cstdint>
#include <memory>
#include <vector>

#include "object_id.h"
#include "task.h"

namespace escape {

class World;

class TaskScheduler {
 public:
  explicit TaskScheduler(World& world) : world_(world) {}
  ~TaskScheduler();

  // Runs task at once up to its first wait; it is then owned by the scheduler, tied to owner.
  void start(ObjectId owner, Task task);
  // Resumes every task due in this frame; drops tasks whose owner is gone. Rethrows a task's error.
  void step();
  // Drops every task of owner (their coroutine frames are destroyed, no code of theirs runs).
  void stop(ObjectId owner);
  // Drops every task whose owner's object is gone.
  void prune();
  // Drops every task.
  void clear();
  std::size_t running() const { return tasks_.size(); }
  std::int64_t frame() const;

 private:
  struct Entry {
    ObjectId owner;
    Task task;
    std::unique_ptr<detail::TaskRoot> root;
  };
  void resume(Entry& e);

  World& world_;
  std::vector<std::unique_ptr<Entry>> tasks_;
  std::vector<std::unique_ptr<Entry>> started_;  // started during step(), merged after it
  bool stepping_ = false;
  int resuming_ = 0;  // a task's code is running: drops are only marked
};

}  // namespace escape
