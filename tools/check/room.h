#pragma once
// One stage's play screen as the checker drives it: the player's actions through the real input
// path (a touch at the target's screen point, through the camera and the hit tests of the input
// components), then time run forward until the room has settled; and the room's state read out
// and written back, so that one world serves the whole search.
//
// An action is a tap on a live tap target ("INPUT_BUTTON_EVENT_" + n) or a drag of a held item
// from its slot onto one. Before touching, the room is put on the page that shows the target
// (the player turns pages freely between actions: every room can turn back to its centre), and
// the touch must be one a finger could make there: on screen, on no advertisement, and the
// target the topmost hit area at its centre.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object_id.h"
#include "room_state.h"

namespace escape {

class AnimationPlayer;
class Camera;
class CheckWorld;
class MainProcessCode;
class PlayCode;
class GameObject;
class StageScript;
class World;
enum class TouchPhase;

// What the player does: tap event target `event`, or (item >= 0) drag item `item` onto it.
struct Action {
  std::int32_t event = 0;
  std::int32_t item = -1;
  bool drag() const { return item >= 0; }
  // "tap event:3", "drag item 1 onto event:0".
  std::string describe() const;
  friend bool operator==(const Action&, const Action&) = default;
};

// The actions a settled room in state offers: a tap on each live target, then a drag of each
// held item (in ascending order) onto each live target (Room::actions of a room in that state).
std::vector<Action> actionsIn(const RoomState& state);

// "tap event:1, drag item 1 onto event:0", or "the start" for no action.
std::string describePath(const std::vector<Action>& path);

// How an action ended once time had run forward.
enum class Outcome {
  Settled,      // the room is ready for the next action
  Miss,         // the failure timer started: the miss screen follows, nothing in play stops it
  Clear,        // the success timer started and the scene played out without a failure
  Leave,        // the stage changed the main state itself (stage 15 to the duel, 8000)
  Untouchable,  // a finger cannot make this touch now (covered, off every page, on an ad)
  Unsettled,    // time ran for the whole limit and something was still pending
  Fault,        // the game reported an authoring fault
};
const char* outcomeName(Outcome o);

struct Result {
  Outcome outcome = Outcome::Settled;
  std::string detail;  // Untouchable, Unsettled, Fault: why; Leave: the main state asked for
  int frames = 0;      // frames the action and the settling took
};

class Room {
 public:
  // Seconds of simulated time an action may take to settle before it is Unsettled.
  static constexpr double kSettleLimit = 120;

  // On a world whose play screen of stage is up and settled (CheckWorld::enterPlay).
  Room(CheckWorld& world, int stage);

  int stage() const { return stage_; }
  // The settled room's state now.
  RoomState read() const;
  // Puts a settled state back: the script's fields, the items (into slots in ascending order),
  // the shown flags; no drag, popup or timer under way. False when the state does not fit this
  // room (another number of fields or objects).
  bool restore(const RoomState& state);
  // After restore: whether the script's own updateObj agrees with the shown flags put back (it
  // is called and changes them when it does not).
  bool updateObjAgrees();

  // The actions to try in the settled room: a tap on each live target, a drag of each held
  // item onto each live target. Whether a finger can make each touch is found when acting.
  std::vector<Action> actions() const;
  // Whether a is among actions(): its target is live and, for a drag, the item is held.
  bool offers(const Action& a) const;
  // Does a, then runs time until the room settles or the stage ends.
  Result act(const Action& a);
  // The slot a drag of item starts from now (the lowest holding it), or -1.
  int slotOf(std::int32_t item) const;

  // Something is still under way: a timer of the play controller or the hub, a delayed call, a
  // drag, a popup, an advertising trap, or the room sliding to another page.
  bool busy() const;

  // A fault the game reported while the room was first made ready (its page turns), or empty.
  const std::string& setupFault() const { return setupFault_; }

  // The page the room shows (PlayCode's PAGE_ constants).
  std::int32_t page() const;
  // The pages the room can show, the centre first.
  const std::vector<std::int32_t>& pages() const { return pages_; }
  // Shows the page (PlayCode's constant) as a finished page turn leaves it.
  void showPage(std::int32_t page);
  // Faults the world reported so far.
  std::size_t faultCount() const;

 private:
  struct Target {
    std::int32_t event;
    ObjectId object;
  };
  World& world();
  const World& world() const;
  // The live target object of event, topmost when several; nullptr when none is live.
  GameObject* liveTarget(std::int32_t event) const;
  // Turns to a page where a finger can touch target at its hit area's centre; that point, or an
  // error text in why.
  bool touchPoint(const GameObject& target, Vec2& point, std::string& why);
  // One frame with the first finger in phase at point.
  void touch(TouchPhase phase, Vec2 point);
  // Runs frames until nothing is pending; closes item popups (and traps) with real taps. A fault
  // beyond the first `faults` the world reported makes it a Fault.
  Result settle(int framesSoFar, std::size_t faults);
  bool stageCallsPending() const;
  // Taps the button at its hit area's centre: false (and why) when a finger could not.
  bool tapButton(GameObject* button, std::string& why);

  CheckWorld& cw_;
  int stage_;
  StageScript* script_ = nullptr;
  Camera* camera_ = nullptr;
  PlayCode* play_ = nullptr;
  MainProcessCode* hub_ = nullptr;
  GameObject* roomAnim_ = nullptr;            // the room's "anim", which the page turns slide
  AnimationPlayer* slide_ = nullptr;          // its player
  std::vector<GameObject*> objects_;          // the room's objects, tree order
  std::vector<Target> targets_;               // every event target of the room
  std::vector<std::int32_t> pages_;           // the pages the room can show
  std::vector<Vec3> pagePose_;                // "anim"'s local position on each of pages_
  std::vector<Vec2> slotPoint_;               // screen point of each inventory slot's picture
  std::string setupFault_;
};

}  // namespace escape
