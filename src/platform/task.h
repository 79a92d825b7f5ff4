#pragma once
// Step-wise tasks as C++20 coroutines. A task runs on the main thread until it waits, and the
// world resumes it in a later frame: after one frame (`co_await nextFrame()`), or when a task it
// waits on has ended (`co_await otherTask()`). Start one with World::startTask; it runs at once
// up to its first wait. A task dies with the object of its owner component.
//
//   Task ConnectionCode::download() {
//     auto req = http.get(url);
//     while (!req->done()) co_await nextFrame();
//   }
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace escape {

class TaskScheduler;

namespace detail {
// One started task tree: the leaf coroutine to resume next, and when.
struct TaskRoot {
  TaskScheduler* scheduler = nullptr;
  std::coroutine_handle<> waiting;
  std::int64_t wakeFrame = 0;
  bool finished = false;
};
// Resumes h from a finishing task's last step. Out of line on purpose: a resume written there
// would be compiled as a tail call, which not every WebAssembly engine has.
void resumeAwaiting(std::coroutine_handle<> h);
}  // namespace detail

class [[nodiscard]] Task {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;  // the task that awaits this one
    detail::TaskRoot* root = nullptr;
    std::exception_ptr error;
    bool startingInline = false;  // its first run happens inside the awaiting task's co_await

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    // Hands control back to the awaiting task by resuming it (not by symmetric transfer, which
    // needs tail calls that not every WebAssembly engine has). A child that ends during its first
    // run leaves the awaiting task to go on by itself. Nothing here touches h after resuming:
    // the awaiting task may destroy this frame.
    struct Final {
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        if (p.continuation) {
          if (!p.startingInline) detail::resumeAwaiting(p.continuation);
          return;
        }
        if (p.root) p.root->finished = true;
      }
      void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Task() = default;
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Task() { reset(); }

  bool done() const { return !h_ || h_.done(); }

  // Awaiting a task runs it as a child at once: the awaiting task goes on when it ends (without
  // suspending when it ends in that first run).
  bool await_ready() const { return done(); }
  bool await_suspend(std::coroutine_handle<promise_type> parent) {
    auto& p = h_.promise();
    p.continuation = parent;
    p.root = parent.promise().root;
    p.startingInline = true;
    h_.resume();
    p.startingInline = false;
    return !h_.done();
  }
  void await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
  }

 private:
  friend class TaskScheduler;
  explicit Task(std::coroutine_handle<promise_type> h) : h_(h) {}
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  std::coroutine_handle<promise_type> h_;
};

// Waits until the next frame's task step.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
  void await_resume() const noexcept {}
};
inline NextFrame nextFrame() { return {}; }

}  // namespace escape
