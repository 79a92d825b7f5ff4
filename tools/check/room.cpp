/*
 * Drives one stage of a game world by synthetic touches, so that a search can put the room into a
 * chosen state, try an action and learn how it ends. The constructor lists the room's objects and
 * targets and measures page poses and inventory slots; the other methods rely on those lists
 * keeping their order. A search step is restore(), then act(), then read(). act() finds the live
 * target, turns to a page where it can be touched, sends press and release on separate frames and
 * hands over to settle(), which runs frames until the stage ends or nothing is pending.
 */
#include "room.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "check_world.h"
#include "data/data_code.h"
#include "flow/main_process_code.h"
#include "input/input_grab_code.h"
#include "input/numbered_name.h"
#include "platform/animation_player.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/touch_target.h"
#include "platform/world.h"
#include "play/play_code.h"
#include "play/stage_script.h"

namespace escape {

namespace {

constexpr std::string_view kEventPrefix = "INPUT_BUTTON_EVENT_";

// Depth first, each parent before its children. The resulting order is the index into
// RoomState::shown, so a state fits only a room whose tree was walked the same way.
void collect(GameObject& o, std::vector<GameObject*>& out) {
  out.push_back(&o);
  for (std::size_t i = 0; i < o.childCount(); ++i) collect(*o.child(i), out);
}

const Collider* liveCollider(const GameObject& o) {
  for (std::size_t i = 0; i < o.componentCount(); ++i)
    if (auto* c = dynamic_cast<const Collider*>(o.component(i)); c && c->enabled()) return c;
  return nullptr;
}

// The test for a touchable object: active along with its ancestors, not destroyed, and carrying an
// enabled collider. Callers use the result of liveCollider() unchecked once this holds.
bool live(const GameObject& o) { return o.activeInHierarchy() && !o.destroyed() && liveCollider(o); }

template <class T> T* componentOn(World& w, std::string_view path) {
  GameObject* o = w.find(path);
  return o ? o->get<T>() : nullptr;
}

}  // namespace

std::string Action::describe() const {
  if (drag()) return "drag item " + std::to_string(item) + " onto event:" + std::to_string(event);
  return "tap event:" + std::to_string(event);
}

// A tap on 3 followed by a drag of item 2 onto 5 reads "tap event:3, drag item 2 onto event:5".
std::string describePath(const std::vector<Action>& path) {
  if (path.empty()) return "the start";
  std::string s;
  for (const Action& a : path) s += (s.empty() ? "" : ", ") + a.describe();
  return s;
}

const char* outcomeName(Outcome o) {
  switch (o) {
    case Outcome::Settled: return "settled";
    case Outcome::Miss: return "miss";
    case Outcome::Clear: return "clear";
    case Outcome::Leave: return "leave";
    case Outcome::Untouchable: return "untouchable";
    case Outcome::Unsettled: return "unsettled";
    case Outcome::Fault: return "fault";
  }
  return "?";
}

// Needs the stage already open in the world, since script and objects are taken from PlayCode's
// statics. It runs frames: each turn made to measure a page is followed by the opposite turn,
// which brings the room back to the centre.
Room::Room(CheckWorld& cw, int stage) : cw_(cw), stage_(stage) {
  World& w = world();
  auto& p = PlayCode::statics(w);
  script_ = p.stageCode[static_cast<std::size_t>(stage)];
  camera_ = w.mainCamera();
  play_ = componentOn<PlayCode>(w, "System/PlayCode");
  hub_ = componentOn<MainProcessCode>(w, "System/MainProcessCode");
  roomAnim_ = p.objectStage->find("anim");
  slide_ = roomAnim_ ? roomAnim_->get<AnimationPlayer>() : nullptr;
  collect(*p.objectStage, objects_);
  for (GameObject* o : objects_) {
    if (!o->name().starts_with(kEventPrefix)) continue;
    // The number indexes RoomState::live, so names whose number is missing or outside 0 to
    // kEventTargets - 1 are left out. The target is kept by id and resolved at each use, which
    // lets a lookup notice that the object is gone.
    auto n = numberedCode(o->name(), 0);
    if (n && *n >= 0 && *n < kEventTargets) targets_.push_back({*n, o->id()});
  }
  // The poses of the pages the room can turn to, taken from real turns out of the centre.
  pages_.push_back(PlayCode::PAGE_CENTER);
  pagePose_.push_back(roomAnim_ ? roomAnim_->localPosition() : Vec3{});
  PlayCode* play = play_;
  const auto& sift = DataCode::statics(w).ROOM_SIFT;
  // Three flags per stage: stage 4 uses entries 12, 13 and 14. As used below, the middle one
  // permits turning at all, the first the left page and the last the right page.
  auto allowed = [&](int k) { return sift[static_cast<std::size_t>(3 * stage + k)] == 1; };
  const std::size_t faults = faultCount();
  auto turn = [&](bool left) {
    if (left) play->toLeft();
    else play->toRight();
    // Waits for the slide to finish, so the pose read after a turn is the resting one. The result
    // is dropped because the fault count is compared once at the end of the constructor.
    settle(0, faults);
  };
  if (play && roomAnim_ && allowed(1)) {
    if (allowed(0)) {
      turn(true);
      pages_.push_back(PlayCode::PAGE_LEFT);
      pagePose_.push_back(roomAnim_->localPosition());
      turn(false);
    }
    if (allowed(2)) {
      turn(false);
      pages_.push_back(PlayCode::PAGE_RIGHT);
      pagePose_.push_back(roomAnim_->localPosition());
      turn(true);
    }
  }
  for (int k = 0; k < DataCode::ITEM_MAX; ++k) {
    Vec2 point{};
    if (GameObject* pic = p.objectPlayBase->find(PlayCode::kSlotPath + std::to_string(k))) {
      Rect area{};
      if (const Collider* c = liveCollider(*pic)) area = c->bounds();
      else if (auto* s = pic->get<Sprite>()) area = s->worldRect();
      const Vec2 centre = area.centre();
      point = camera_->worldToScreen({centre.x, centre.y, 0});
    }
    slotPoint_.push_back(point);
  }
  // The count taken before the turns is also the index of the first fault added since: with 3
  // earlier faults, faults()[3] is the new one.
  if (faultCount() > faults) setupFault_ = "turning the room's pages: " + w.faults()[faults];
}

World& Room::world() { return cw_.world(); }
const World& Room::world() const { return const_cast<CheckWorld&>(cw_).world(); }

std::size_t Room::faultCount() const { return world().faults().size(); }

std::int32_t Room::page() const { return PlayCode::statics(const_cast<World&>(world())).page; }

// Items are sorted so that slot order does not tell states apart: slots 7, 3 and 3, 7 both read as
// 3, 7. The shown flags use activeSelf, an object's own flag, because that is what setActive can
// write back. The page is not recorded; touchPoint() finds a suitable one for each action.
RoomState Room::read() const {
  World& w = const_cast<World&>(world());
  RoomState s;
  auto bytes = script_->stateBytes();
  s.fields.assign(bytes.begin(), bytes.end());
  for (std::int32_t item : PlayCode::statics(w).items)
    if (item != -1) s.items.push_back(item);
  std::sort(s.items.begin(), s.items.end());
  s.live.reset();
  for (const Target& t : targets_)
    if (GameObject* o = w.resolve(t.object); o && live(*o)) s.live[static_cast<std::size_t>(t.event)] = true;
  s.shown.reserve(objects_.size());
  for (GameObject* o : objects_) s.shown.push_back(o->activeSelf());
  return s;
}

// Returns false before touching anything when the state's sizes do not fit this room. Otherwise
// pending calls and timers are cleared first, then fields and items are written, and the object
// flags come last so that they override whatever the earlier calls switched.
bool Room::restore(const RoomState& s) {
  World& w = world();
  auto bytes = script_->stateBytes();
  if (s.fields.size() != bytes.size() || s.shown.size() != objects_.size()) return false;
  auto& p = PlayCode::statics(w);
  auto& hub = MainProcessCode::statics(w);
  PlayCode* play = play_;
  // Whatever the last action left running (a scene, a timer, a fade) goes.
  w.cancelInvoke(*script_);
  if (play) w.cancelInvoke(*play);
  // settle() reads these timers and the state change below as the outcome of the current action. A
  // gameover_timer left from the previous one would turn the next action into a miss.
  p.wait_timer = p.gameover_timer = p.clear_timer = p.vib_stage_timer = 0;
  hub.wait_timer = 0;
  hub.change_state = 0;
  hub.change_state_timer = 0;
  if (play) {
    if (p.popup_item) play->hideItemPopup();
    play->vibStage();  // back to its place after a cut-short shake
  }
  // The guard matters because memcpy must not be given a null pointer, even for zero bytes, and an
  // empty span may hold one.
  if (!bytes.empty()) std::memcpy(bytes.data(), s.fields.data(), bytes.size());
  p.items.fill(-1);
  // Items fill the slots from the first in sorted order, so an item may sit in another slot than
  // when the state was read. act() therefore looks the slot up by item.
  for (std::size_t i = 0; i < s.items.size() && i < p.items.size(); ++i) p.items[i] = s.items[i];
  p.grab = -1;
  p.grab_release = -1;
  if (play) play->updateItem();
  for (std::size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i]->activeSelf() != s.shown[i]) objects_[i]->setActive(s.shown[i]);
  return true;
}

// Asks whether the script's own updateObj would leave the current flags as they are. Changes it
// makes are not undone, so after false the room no longer shows the state that was restored.
bool Room::updateObjAgrees() {
  std::vector<bool> before;
  before.reserve(objects_.size());
  for (GameObject* o : objects_) before.push_back(o->activeSelf());
  script_->updateObj();
  for (std::size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i]->activeSelf() != before[i]) return false;
  return true;
}

GameObject* Room::liveTarget(std::int32_t event) const {
  World& w = const_cast<World&>(world());
  GameObject* best = nullptr;
  StackKey bestKey{};
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    if (targets_[i].event != event) continue;
    GameObject* o = w.resolve(targets_[i].object);
    if (!o || !live(*o)) continue;
    // Where two live targets share a number, the one drawn on top takes the touch.
    StackKey k = stackKey(*o, static_cast<std::uint32_t>(i));
    if (!best || k > bestKey) {
      best = o;
      bestKey = k;
    }
  }
  return best;
}

// Taps come first, by event number, then drags by item. With events 2 and 5 live and items 3, 3, 7
// held there are 2 taps and 2 x 2 drags. Dropping duplicates with unique relies on the items being
// sorted, as read() leaves them.
std::vector<Action> actionsIn(const RoomState& s) {
  std::vector<Action> out;
  for (int e = 0; e < kEventTargets; ++e)
    if (s.live[static_cast<std::size_t>(e)]) out.push_back({e, -1});
  std::vector<std::int32_t> held = s.items;
  held.erase(std::unique(held.begin(), held.end()), held.end());
  for (std::int32_t item : held)
    for (int e = 0; e < kEventTargets; ++e)
      if (s.live[static_cast<std::size_t>(e)]) out.push_back({e, item});
  return out;
}

std::vector<Action> Room::actions() const { return actionsIn(read()); }

// Checks presence only. A target that is off screen or covered is still offered, and act() then
// answers Untouchable.
bool Room::offers(const Action& a) const { return liveTarget(a.event) && (!a.drag() || slotOf(a.item) >= 0); }

int Room::slotOf(std::int32_t item) const {
  const auto& items = PlayCode::statics(const_cast<World&>(world())).items;
  for (std::size_t k = 0; k < items.size(); ++k)
    if (items[k] == item) return static_cast<int>(k);
  return -1;
}

// Jumps to the measured pose instead of playing the slide, so no frame passes and no timer
// advances. A page that was not measured changes nothing.
void Room::showPage(std::int32_t page) {
  World& w = world();
  auto& p = PlayCode::statics(w);
  if (p.page == page) return;
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] == page) {
      roomAnim_->setLocalPosition(pagePose_[i]);
      p.page = page;
      if (play_) play_->invokeSetLRButtons();
      return;
    }
}

// The target must be live. On success the room is left on the page where the point holds; on
// failure it may be left on the last page tried.
bool Room::touchPoint(const GameObject& target, Vec2& point, std::string& why) {
  World& w = world();
  const Collider* c = liveCollider(target);
  // Centre and current pose are taken before the loop turns any page, so each shift is measured
  // from the same place. With the current pose at x 0 and a page's at x 10, a target centred at x
  // -9 is looked for at x 1.
  const Vec2 centre = c->bounds().centre();
  const std::int32_t now = PlayCode::statics(w).page;
  Vec3 nowPose{};
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] == now) nowPose = pagePose_[i];
  // The pages in turn, the one shown first: the first whose pose brings the centre into view
  // and where a finger reaches the target there.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] == now) order.insert(order.begin(), i);
    else order.push_back(i);
  why.clear();
  for (std::size_t i : order) {
    const Vec3 shift = pagePose_[i] - nowPose;
    const Vec2 at = camera_->worldToScreen({centre.x + shift.x, centre.y + shift.y, 0});
    const Rect view = camera_->pixelRect();
    if (!view.contains(at)) continue;
    showPage(pages_[i]);
    std::string blocked = touchBlocker(w, *camera_, at, &target);
    if (blocked.empty()) {
      point = at;
      return true;
    }
    why = blocked;
  }
  // Still empty only if no page brought the centre into view; otherwise it keeps the reason from
  // the last page that did.
  if (why.empty()) why = "off screen on every page";
  return false;
}

// One finger, one phase, exactly one frame. Press and release therefore cost two frames, the
// number act() passes to settle().
void Room::touch(TouchPhase phase, Vec2 point) {
  world().touches().setFrameTouches({Touch{0, phase, point}});
  cw_.frame();
}

Result Room::act(const Action& a) {
  World& w = world();
  auto& p = PlayCode::statics(w);
  // Counted before the first touch, so that a fault raised during the press or release is also
  // charged to this action.
  const std::size_t faults = faultCount();
  GameObject* target = liveTarget(a.event);
  if (!target) return {Outcome::Untouchable, "no live event:" + std::to_string(a.event), 0};
  Vec2 from{};
  if (a.drag()) {
    const int slot = slotOf(a.item);
    if (slot < 0) return {Outcome::Untouchable, "item " + std::to_string(a.item) + " is not held", 0};
    from = slotPoint_[static_cast<std::size_t>(slot)];
    if (std::string why = touchBlocker(w, *camera_, from, nullptr); !why.empty())
      return {Outcome::Untouchable, "slot:" + std::to_string(slot) + ": " + why, 0};
  }
  Vec2 at{};
  std::string why;
  if (!touchPoint(*target, at, why)) return {Outcome::Untouchable, "event:" + std::to_string(a.event) + ": " + why, 0};
  if (!a.drag()) {
    touch(TouchPhase::Began, at);
    touch(TouchPhase::Ended, at);
    return settle(2, faults);
  }
  touch(TouchPhase::Began, from);
  // The press frame must already have grabbed the item; going on without it would report the
  // outcome of some other gesture as this drag's.
  if (p.grab != a.item) return {Outcome::Fault, "the press on the slot of item " + std::to_string(a.item) + " grabbed nothing", 1};
  touch(TouchPhase::Ended, at);
  if (InputGrabCode::dropEvent(w) != a.event)
    return {Outcome::Fault, "item " + std::to_string(a.item) + " let go over event:" + std::to_string(a.event) +
                                " landed on event:" + std::to_string(InputGrabCode::dropEvent(w)), 2};
  return settle(2, faults);
}

bool Room::stageCallsPending() const { return world().isInvoking(*script_, {}); }

// The gameover and clear timers are not looked at here because settle() turns them into outcomes
// itself.
bool Room::busy() const {
  World& w = const_cast<World&>(world());
  const auto& p = PlayCode::statics(w);
  const auto& hub = MainProcessCode::statics(w);
  if (p.wait_timer != 0 || p.vib_stage_timer != 0 || hub.wait_timer != 0) return true;
  if (p.grab != -1 || p.grab_release != -1 || p.popup_item || p.popup_menu || hub.trap_center_flag) return true;
  if (stageCallsPending()) return true;
  // A page turn's slide outlasts the hub's wait by a frame; targets move until it ends.
  if (slide_ && slide_->isPlaying()) return true;
  if (play_ && w.isInvoking(*play_, {})) return true;
  if (hub_ && w.isInvoking(*hub_, {})) return true;
  return false;
}

// On success two frames have passed, which the caller adds to its count, and why is empty. On
// failure no touch was sent.
bool Room::tapButton(GameObject* button, std::string& why) {
  if (!button || !live(*button)) {
    why = "no live button";
    return false;
  }
  const Vec2 c = liveCollider(*button)->bounds().centre();
  const Vec2 at = camera_->worldToScreen({c.x, c.y, 0});
  why = touchBlocker(world(), *camera_, at, button);
  if (!why.empty()) return false;
  touch(TouchPhase::Began, at);
  touch(TouchPhase::Ended, at);
  return true;
}

// Takes the frames already spent and the fault count from before the action. The order of the
// tests decides the outcome: a fault outranks a state change, which outranks the failure timer,
// which outranks the success timer. Closing a popup restarts the tests, since the tap itself may
// have changed any of them.
Result Room::settle(int frames, std::size_t faults) {
  World& w = world();
  auto& p = PlayCode::statics(w);
  auto& hub = MainProcessCode::statics(w);
  // The limit is in seconds at 60 frames each and counts from the frames already spent, so a tap's
  // two frames do not shorten the wait.
  const int limit = frames + static_cast<int>(kSettleLimit * 60);
  for (;;) {
    if (faultCount() > faults) return {Outcome::Fault, w.faults()[faults], frames};
    if (hub.change_state != 0) {
      switch (hub.change_state) {
        case MainProcessCode::STATE_MISS: return {Outcome::Miss, {}, frames};
        case MainProcessCode::STATE_SUCCESS:
        case MainProcessCode::STATE_ENDING: return {Outcome::Clear, {}, frames};
        default: return {Outcome::Leave, std::to_string(hub.change_state), frames};
      }
    }
    // Nothing in play stops a started failure timer; a success timer still yields to a failure
    // that the rest of its scene might start.
    if (p.gameover_timer != 0) return {Outcome::Miss, {}, frames};
    if (p.clear_timer != 0 && !stageCallsPending()) return {Outcome::Clear, {}, frames};
    if (frames > limit) return {Outcome::Unsettled, "still pending after " + std::to_string(static_cast<int>(kSettleLimit)) + " s", frames};
    std::string why;
    // The centre advertisement goes before the item popup, whose branch is skipped while
    // trap_center_flag is set.
    if (hub.trap_center_flag && hub.objectTrapCenterBase && hub.objectTrapCenterBase->activeInHierarchy()) {
      if (!tapButton(hub.objectTrapCenterBase->find("anim/base/INPUT_BUTTON_AD_CLOSE"), why))
        return {Outcome::Unsettled, "the centre advertisement cannot be closed: " + why, frames};
      frames += 2;
      continue;
    }
    if (p.popup_item && !hub.trap_center_flag) {
      if (!tapButton(hub.objectItemBase ? hub.objectItemBase->find("anim/base/INPUT_BUTTON_CLOSE") : nullptr, why))
        return {Outcome::Unsettled, "the item popup cannot be closed: " + why, frames};
      frames += 2;
      continue;
    }
    if (cw_.ads().closeInterstitial()) continue;
    // Tested before a frame is run, so an action that leaves nothing pending settles with just the
    // frames of its touches.
    if (!busy() && p.clear_timer == 0) return {Outcome::Settled, {}, frames};
    cw_.frame();
    ++frames;
  }
}

}  // namespace escape
