// Step-wise tasks: run at once to the first wait, resumed once per frame or when a child task
// ends; errors reach the caller of frame(); a task dies with its owner's object.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/task.h"
#include "test_world.h"

namespace escape {
namespace {

using ::testing::ElementsAre;

// Kept in the world and looked up by type, so the Host that writes the steps and the test that
// reads them reach the same object.
struct Steps {
  std::vector<std::string> list;  // "<step>@<frame>"
  int alive = 0;                  // Guards whose task frame still exists
};

// Lives in a task's frame: counts how many such frames exist.
struct Guard {
  explicit Guard(Steps& s) : steps(s) { ++steps.alive; }
  ~Guard() { --steps.alive; }
  // A copy would be destroyed without ever having been counted, and alive would drop too low.
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
  Steps& steps;
};

class Host : public Component {
 public:
  // The frame number in each entry lets a test check both the order of steps and the frame they
  // ran in.
  void note(const std::string& step) {
    world().state<Steps>().list.push_back(step + "@" + std::to_string(world().clock().frameCount));
  }

  Task threeSteps() {
    note("a");
    co_await nextFrame();
    note("b");
    co_await nextFrame();
    note("c");
  }

  Task forever() {
    // The loop below has no exit, so this guard is released only when the task's frame is
    // destroyed from outside.
    Guard g(world().state<Steps>());
    for (;;) {
      note("tick");
      co_await nextFrame();
    }
  }

  // With frames = 0 the loop never waits and the child ends in the step that started it; child(2)
  // begun in frame 0 ends in frame 2.
  Task child(int frames) {
    Guard g(world().state<Steps>());
    note("child begins");
    for (int i = 0; i < frames; ++i) co_await nextFrame();
    note("child ends");
  }

  Task parent() {
    Guard g(world().state<Steps>());
    note("parent begins");
    co_await child(2);
    note("parent resumes");
    co_await child(0);
    note("parent ends");
  }

  // Waits forever inside a child: destroying the owner must free both frames.
  Task parentOfForever() {
    Guard g(world().state<Steps>());
    co_await forever();
  }

  // With frames = 0 it throws before the first wait, which is while startTask is still running.
  Task failsAfter(int frames) {
    for (int i = 0; i < frames; ++i) co_await nextFrame();
    throw std::runtime_error("boom in frame " + std::to_string(world().clock().frameCount));
  }

  Task catchesChild() {
    try {
      // The child's error is rethrown at this co_await, so an ordinary catch block handles it and
      // the parent can go on waiting afterwards.
      co_await failsAfter(1);
    } catch (const std::runtime_error& e) {
      note(std::string("caught ") + e.what());
    }
    co_await nextFrame();
    note("after");
  }

  Task destroysOwner() {
    Guard g(world().state<Steps>());
    note("before");
    // Destroying only marks the object, so the code goes on to the next co_await; the task is
    // never resumed after that.
    world().destroy(&object());
    note("same step");
    co_await nextFrame();
    note("never");
  }

  // Starts threeSteps in its first resumption, then fails in the same frame.
  Task startsAnotherThenFails() {
    co_await nextFrame();
    world().startTask(*this, threeSteps());
    throw std::runtime_error("after starting another");
  }

  Task startsAnother() {
    note("outer");
    co_await nextFrame();
    // The new task runs to its first wait inside this call, so its "a" is noted before "outer
    // again".
    world().startTask(*this, threeSteps());
    note("outer again");
    co_await nextFrame();
    note("outer ends");
  }
};

struct TaskTest : ::testing::Test {
  TaskTest() { host = &w.world.createObject("host").add<Host>(); }
  Steps& steps() { return w.world.state<Steps>(); }
  TestWorld w;
  Host* host;
};

TEST_F(TaskTest, RunsAtOnceToItsFirstWaitThenOnceAFrame) {
  w.world.startTask(*host, host->threeSteps());
  EXPECT_THAT(steps().list, ElementsAre("a@0"));
  EXPECT_EQ(w.world.tasks().running(), 1u);
  // Two frames would finish the task; the other three show that an ended task is not resumed.
  w.frames(5);
  EXPECT_THAT(steps().list, ElementsAre("a@0", "b@1", "c@2"));
  EXPECT_EQ(w.world.tasks().running(), 0u) << "an ended task is let go";
}

TEST_F(TaskTest, ALoopingTaskIsResumedExactlyOncePerFrame) {
  w.frames(3);
  w.world.startTask(*host, host->forever());
  w.frames(4);
  // One tick comes from the start itself in frame 3, then one from each of the 4 frames.
  EXPECT_THAT(steps().list, ElementsAre("tick@3", "tick@4", "tick@5", "tick@6", "tick@7"));
}

TEST_F(TaskTest, AwaitingAChildResumesTheParentInTheFrameTheChildEnds) {
  w.world.startTask(*host, host->parent());
  w.frames(4);
  // child(2) waits through frames 1 and 2. The parent resumes in frame 2 itself, and child(0) has
  // no wait, so all the rest happens in that frame too.
  EXPECT_THAT(steps().list, ElementsAre("parent begins@0", "child begins@0", "child ends@2", "parent resumes@2",
                                        "child begins@2", "child ends@2", "parent ends@2"));
  EXPECT_EQ(steps().alive, 0);
  EXPECT_EQ(w.world.tasks().running(), 0u);
}

TEST_F(TaskTest, ATaskStartedInsideAnotherRunsAtOnceAndThenOnceAFrame) {
  w.world.startTask(*host, host->startsAnother());
  w.frames(5);
  // The inner task starts during frame 1 but is not resumed again in it, so "b" falls in frame 2.
  // There the outer task, started earlier, goes first.
  EXPECT_THAT(steps().list, ElementsAre("outer@0", "a@1", "outer again@1", "outer ends@2", "b@2", "c@3"));
}

TEST_F(TaskTest, AnErrorReachesTheCallerOfFrame) {
  w.world.startTask(*host, host->failsAfter(2));
  w.frames(1);
  // Caught by hand because the message is checked as well as the type: it proves the error came
  // out of frame 2.
  try {
    w.world.frame(kFrameDt);
    ADD_FAILURE() << "the task's error did not reach frame()";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "boom in frame 2");
  }
  EXPECT_NO_THROW(w.frames(2)) << "the failed task is gone";
  EXPECT_EQ(w.world.tasks().running(), 0u);

  EXPECT_THROW(w.world.startTask(*host, host->failsAfter(0)), std::runtime_error)
      << "an error before the first wait reaches the caller of startTask";
}

TEST_F(TaskTest, AnErrorLeavesTheOtherTasksOnTheirSchedule) {
  w.world.startTask(*host, host->forever());
  w.world.startTask(*host, host->startsAnotherThenFails());
  // In frame 1 the looping task ticks, then the second task starts threeSteps, which notes "a",
  // and throws out of frame().
  EXPECT_THROW(w.frames(1), std::runtime_error);
  w.frames(2);
  EXPECT_THAT(steps().list, ElementsAre("tick@0", "tick@1", "a@1", "tick@2", "b@2", "tick@3", "c@3"))
      << "the task started just before the error still resumes in the next frame";
}

TEST_F(TaskTest, AParentCanCatchItsChildsError) {
  w.world.startTask(*host, host->catchesChild());
  w.frames(3);
  // The child fails in frame 1 and the parent catches it in that same frame, then waits once more.
  EXPECT_THAT(steps().list, ElementsAre("caught boom in frame 1@1", "after@2"));
}

TEST_F(TaskTest, TasksDieWithTheirOwnersObject) {
  GameObject& other = w.world.createObject("other");
  Host& second = other.add<Host>();
  w.world.startTask(*host, host->parentOfForever());
  w.frames(1);
  w.world.startTask(second, second.threeSteps());
  w.frames(1);
  ASSERT_EQ(steps().alive, 2) << "the parent's and the child's frames";
  // Marks where the list stands, so that only steps noted after the destruction are compared
  // below.
  const auto before = steps().list.size();

  w.world.destroy(&host->object());
  // Destroying drops no task yet; the next frame does. The count is 2 and not 3 because an awaited
  // child is not counted apart from its parent.
  EXPECT_EQ(w.world.tasks().running(), 2u);
  w.frames(1);
  EXPECT_EQ(steps().alive, 0) << "both frames were destroyed";
  EXPECT_EQ(w.world.tasks().running(), 0u) << "the other task ended by itself";
  std::vector<std::string> after(steps().list.begin() + static_cast<std::ptrdiff_t>(before), steps().list.end());
  EXPECT_THAT(after, ElementsAre("c@3")) << "no code of the destroyed owner's task ran";
}

TEST_F(TaskTest, ATaskThatDestroysItsOwnerRunsOnlyToItsNextWait) {
  w.world.startTask(*host, host->destroysOwner());
  w.frames(3);
  EXPECT_THAT(steps().list, ElementsAre("before@0", "same step@0"));
  EXPECT_EQ(steps().alive, 0);
  EXPECT_EQ(w.world.tasks().running(), 0u);
}

TEST_F(TaskTest, StoppingAnOwnersTasksDropsThemAtOnce) {
  w.world.startTask(*host, host->forever());
  w.frames(1);
  w.world.stopTasks(*host);
  // No frame has run since stopTasks, so the task's frame was destroyed inside that call, unlike
  // after destroying the object.
  EXPECT_EQ(steps().alive, 0);
  w.frames(2);
  EXPECT_THAT(steps().list, ElementsAre("tick@0", "tick@1"));
}

}  // namespace
}  // namespace escape
