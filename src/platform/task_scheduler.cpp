/*
 * Keeps started coroutines and resumes the due ones once per step. start runs a task up to its
 * first wait; NextFrame then stores the innermost waiting coroutine and its wake frame in the
 * task's root, which step reads. During a step, finished tasks and those whose owner has gone are
 * marked, and they are erased when it settles.
 */
#include "task_scheduler.h"

#include <algorithm>

#include "world.h"

namespace escape {

void detail::resumeAwaiting(std::coroutine_handle<> h) { h.resume(); }

void NextFrame::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
  detail::TaskRoot* root = h.promise().root;
  root->waiting = h;
  // A wait begun in frame 10 gets 11, so a step still in frame 10 passes over it.
  root->wakeFrame = root->scheduler->frame() + 1;
}

TaskScheduler::~TaskScheduler() { clear(); }

std::int64_t TaskScheduler::frame() const { return world_.clock().frameCount; }

void TaskScheduler::resume(Entry& e) {
  ++resuming_;
  e.root->waiting.resume();
  --resuming_;
  auto& p = e.task.h_.promise();
  if (p.error) {
    auto err = p.error;
    p.error = nullptr;
    e.root->finished = true;
    std::rethrow_exception(err);
  }
}

void TaskScheduler::start(ObjectId owner, Task task) {
  if (!task.h_) return;
  auto e = std::make_unique<Entry>();
  e->owner = owner;
  e->task = std::move(task);
  e->root = std::make_unique<detail::TaskRoot>();
  e->root->scheduler = this;
  e->root->waiting = e->task.h_;
  // Set before the first resume, since NextFrame reads the root and awaited children copy it from
  // their parent.
  e->task.h_.promise().root = e->root.get();
  Entry& ref = *e;
  (stepping_ ? started_ : tasks_).push_back(std::move(e));
  resume(ref);
}

void TaskScheduler::step() {
  stepping_ = true;
  const std::int64_t now = frame();
  // Also when a task's error leaves the step: tasks started in it join the others.
  auto settle = [this] {
    stepping_ = false;
    std::erase_if(tasks_, [](const auto& e) { return e->root->finished; });
    for (auto& e : started_)
      if (!e->root->finished) tasks_.push_back(std::move(e));
    started_.clear();
  };
  // An error ends the pass early; tasks not yet reached keep their wakeFrame and are due in the
  // next step.
  try {
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
      Entry& e = *tasks_[i];
      if (e.root->finished || e.root->wakeFrame > now) continue;
      if (!world_.resolve(e.owner)) {
        e.root->finished = true;  // its object went; the frame is destroyed below, no code runs
        continue;
      }
      resume(e);
    }
  } catch (...) {
    settle();
    throw;
  }
  settle();
}

void TaskScheduler::stop(ObjectId owner) {
  auto drop = [&](const auto& e) { return e->owner == owner; };
  // Erasing here could destroy the coroutine frame that is calling stop, so entries are only
  // marked; the end of the step, or a later step or prune, erases them.
  if (stepping_ || resuming_ > 0) {
    for (auto& e : tasks_)
      if (drop(e)) e->root->finished = true;
    for (auto& e : started_)
      if (drop(e)) e->root->finished = true;
    return;
  }
  std::erase_if(tasks_, drop);
}

void TaskScheduler::prune() {
  std::erase_if(tasks_, [&](const auto& e) { return e->root->finished || !world_.resolve(e->owner); });
}

void TaskScheduler::clear() {
  started_.clear();
  tasks_.clear();
}

}  // namespace escape
