// Messages by name to the object at a path: every component that has the method is called with
// the one argument; the journal records each message; unknown names and wrong arguments are faults.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <span>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "test_world.h"

namespace escape {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Sends messages by name to objects in a test world and checks which component methods ran, with
// what argument and in what order. Each component publishes its callable methods in a table, and
// each method writes a line to the Heard state of the world, which the tests compare with the
// expected lines. The fixture sets up two receivers: Hub, whose components agree on argument
// types, and Mixed, whose components share a method name but not its type. Messages are delivered
// inside sendMessage, so no test here runs a frame. Lists that are checked more than once are
// cleared before each message.
struct Heard {
  std::vector<std::string> list;  // "<component>.<method>(<arg>)"
};

// Has one method for each kind of argument the tests send: an int, a bool, a string and none at
// all. typeName() puts the component's name in front of each line, so lines from different
// components on one object can be told apart.
class Lamp : public Component {
 public:
  void setLevel(int v) { note("setLevel(" + std::to_string(v) + ")"); }
  void toggle(bool on) { note(std::string("toggle(") + (on ? "true" : "false") + ")"); }
  void say(const std::string& s) { note("say(" + s + ")"); }
  void ping() { note("ping()"); }
  // The span only points at the table, so the table must outlive the call; being static it does. A
  // method missing from the table cannot be reached by name.
  std::span<const Method> methods() const override {
    static constexpr Method table[] = {ESCAPE_METHOD(Lamp, setLevel), ESCAPE_METHOD(Lamp, toggle),
                                       ESCAPE_METHOD(Lamp, say), ESCAPE_METHOD(Lamp, ping)};
    return table;
  }

 protected:
  void note(const std::string& what) { world().state<Heard>().list.push_back(typeName() + "." + what); }
};

// Has only some of Lamp's names; say takes its string by value.
class Bell : public Component {
 public:
  void setLevel(int v) { world().state<Heard>().list.push_back("Bell.setLevel(" + std::to_string(v) + ")"); }
  // Together with Lamp's say, which takes a const reference, this checks that a string argument
  // reaches both forms of parameter.
  void say(std::string s) { world().state<Heard>().list.push_back("Bell.say(" + s + ")"); }
  std::span<const Method> methods() const override {
    static constexpr Method table[] = {ESCAPE_METHOD(Bell, setLevel), ESCAPE_METHOD(Bell, say)};
    return table;
  }
};

// Has `say`, but with an int.
class Counter : public Component {
 public:
  void say(int v) { world().state<Heard>().list.push_back("Counter.say(" + std::to_string(v) + ")"); }
  std::span<const Method> methods() const override {
    static constexpr Method table[] = {ESCAPE_METHOD(Counter, say)};
    return table;
  }
};

struct MessageTest : ::testing::Test {
  MessageTest() {
    auto& r = w.world.registry();
    r.add<Lamp>("Lamp");
    r.add<Bell>("Bell");
    r.add<Counter>("Counter");
    GameObject& system = w.world.createObject("System");
    hub = &w.world.createObject("Hub", &system);
    // The order of attachment is the order in which a message reaches the components, so Lamp's
    // line comes before Bell's in the expected lists.
    hub->attach(r.make("Lamp"), "Lamp");
    hub->attach(r.make("Bell"), "Bell");
    mixed = &w.world.createObject("Mixed", &system);
    // Lamp has to come first here: its say accepts a string, so a world that checked and called
    // one component at a time would have called it before finding that Counter does not fit.
    mixed->attach(r.make("Lamp"), "Lamp");
    mixed->attach(r.make("Counter"), "Counter");
  }
  std::vector<std::string>& heard() { return w.world.state<Heard>().list; }
  TestWorld w;
  GameObject *hub, *mixed;
};

TEST_F(MessageTest, EveryComponentThatHasTheMethodIsCalledWithTheArgument) {
  struct Case {
    std::string op;
    Arg arg;
    std::vector<std::string> heard;
  };
  const std::vector<Case> cases = {
      {"setLevel", 3, {"Lamp.setLevel(3)", "Bell.setLevel(3)"}},
      {"toggle", true, {"Lamp.toggle(true)"}},
      {"toggle", false, {"Lamp.toggle(false)"}},
      {"say", std::string("hello"), {"Lamp.say(hello)", "Bell.say(hello)"}},
      {"ping", Arg{}, {"Lamp.ping()"}},
  };
  for (const auto& c : cases) {
    // The cases share one world, so the lines of the case before must go first.
    heard().clear();
    // One component with the method is enough for success: toggle and ping are answered by Lamp
    // alone, and Bell's lack of them is no fault.
    EXPECT_TRUE(w.world.sendMessage("System/Hub", c.op, c.arg)) << c.op;
    EXPECT_EQ(heard(), c.heard) << c.op;
  }
  EXPECT_TRUE(w.world.faults().empty());
}

TEST_F(MessageTest, TheJournalRecordsEachMessage) {
  w.world.sendMessage("System/Hub", "setLevel", 7);
  w.world.sendMessage("System/Hub", "toggle", false);
  w.world.sendMessage("/System/Hub", "say", std::string("hi"));
  w.world.sendMessage("System/Hub", "ping");
  using json = nlohmann::ordered_json;
  // The path is recorded as it was sent, so the third entry keeps its leading slash although it
  // reaches the same Hub. A message without an argument is recorded with null.
  EXPECT_THAT(w.journal.values("message"),
              ElementsAre(json{{"to", "System/Hub"}, {"op", "setLevel"}, {"arg", 7}},
                          json{{"to", "System/Hub"}, {"op", "toggle"}, {"arg", false}},
                          json{{"to", "/System/Hub"}, {"op", "say"}, {"arg", "hi"}},
                          json{{"to", "System/Hub"}, {"op", "ping"}, {"arg", nullptr}}));
}

TEST_F(MessageTest, UnknownNamesAndWrongArgumentsAreFaultsThatCallNothing) {
  struct Case {
    std::string path, op;
    Arg arg;
    // Pieces that must all occur in the fault's text: the names involved and, for a wrong
    // argument, both the type wanted and the type given.
    std::vector<std::string> says;
  };
  const std::vector<Case> cases = {
      {"System/Nobody", "ping", Arg{}, {"'System/Nobody'", "'ping'"}},
      {"System/Hub", "explode", Arg{}, {"'explode'", "'System/Hub'", "no component has it"}},
      {"System/Hub", "setLevel", std::string("3"), {"'setLevel'", "takes an int", "was given a string"}},
      {"System/Hub", "ping", 1, {"'ping'", "takes no argument", "was given an int"}},
      {"System/Hub", "toggle", Arg{}, {"'toggle'", "takes a bool", "was given no argument"}},
      // Lamp (first) takes the string; Counter (second) wants an int: neither is called.
      {"System/Mixed", "say", std::string("x"), {"'say'", "Counter", "takes an int", "was given a string"}},
  };
  for (const auto& c : cases) {
    heard().clear();
    std::string text = faultOf([&] { w.world.sendMessage(c.path, c.op, c.arg); });
    for (const auto& s : c.says) EXPECT_THAT(text, HasSubstr(s)) << c.path << " " << c.op;
    EXPECT_THAT(heard(), IsEmpty()) << c.path << " " << c.op << ": a faulty message reaches no component";
  }
  // Faults add up over the loop, as all cases use one world. Equal counts mean that each message
  // raised exactly one.
  EXPECT_EQ(w.world.faults().size(), cases.size());
}

TEST(MessageLenient, OutsideTestsAFaultyMessageIsLoggedAndAnswersFalse) {
  Journal journal;
  OfflineServices services(journal);
  World world(WorldConfig{}, services.bundle());
  // This object exists but has no components, so the first message fails for want of a method and
  // the second for want of an object. Both answer false.
  world.createObject("System");
  EXPECT_FALSE(world.sendMessage("System", "ping"));
  EXPECT_FALSE(world.sendMessage("Nowhere", "ping"));
  EXPECT_EQ(world.faults().size(), 2u);
  EXPECT_TRUE(world.log().contains("error: message 'ping' to 'System'"));
}

}  // namespace
}  // namespace escape
