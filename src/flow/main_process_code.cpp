#include "flow/main_process_code.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/connection_code.h"
#include "data/data_code.h"
#include "flow/record_fields.h"
#include "flow/screen_controller.h"
#include "input/input_code.h"
#include "input/input_grab_code.h"
#include "platform/animation_player.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/key_value_store.h"
#include "platform/world.h"
#include "sound/sound_code.h"

namespace escape {

namespace {

// The overlay templates' field names, in the order the overlays are made.
constexpr const char* kPrefabFields[MainProcessCode::kOverlays] = {
    "prefabFadeBase",        "prefabTrapCenterBase", "prefabNetworkBase",   "prefabItemBase",
    "prefabGrabBase",        "prefabMenuBase",       "prefabReviewCheckBase", "prefabHintCheckBase",
    "prefabHintWait0Base",   "prefabHintWait1Base",  "prefabHintWait2Base", "prefabHintWait3Base",
    "prefabHintBase"};

// Returns the addresses of the fields so that awake() can fill them. The order has to match
// kPrefabFields, as the two are paired by index, and the fade overlay has to stay first, because
// awake() hides all others.
std::array<GameObject**, MainProcessCode::kOverlays> overlaySlots(MainProcessCode::Statics& s) {
  return {&s.objectFadeBase,        &s.objectTrapCenterBase, &s.objectNetworkBase,   &s.objectItemBase,
          &s.objectGrabBase,        &s.objectMenuBase,       &s.objectReviewCheckBase, &s.objectHintCheckBase,
          &s.objectHintWait0Base,   &s.objectHintWait1Base,  &s.objectHintWait2Base, &s.objectHintWait3Base,
          &s.objectHintBase};
}

// The order is fixed twice: awake() pairs it with kControllerPaths, and controllerOf() derives the
// index from the state number.
std::array<ScreenController**, 8> controllerSlots(MainProcessCode::Statics& s) {
  return {&s.resourceCode, &s.introCode, &s.stageCode, &s.playCode,
          &s.successCode,  &s.missCode,  &s.endingCode, &s.game2Code};
}

// Takes code from both slots; true when either held it.
bool take(std::array<std::int32_t, 2>& slots, std::int32_t code) {
  // Both slots are scanned to the end, so a code held twice is cleared from both and still counts
  // as one press. A cleared slot holds 0.
  bool hit = false;
  for (auto& v : slots)
    if (v == code) {
      v = 0;
      hit = true;
    }
  return hit;
}

// n for the last slot holding base + n with 0 <= n <= 64, else -1.
std::int32_t numbered(const std::array<std::int32_t, 2>& slots, std::int32_t base) {
  // Unlike take(), this leaves the slots as they are, so asking again in the same frame gives the
  // same answer. With base + 3 and base + 7 held in that order the result is 7.
  std::int32_t found = -1;
  for (auto v : slots)
    if (v > base - 1 && v <= base + 64) found = v - base;
  return found;
}

}  // namespace

MainProcessCode::Statics& MainProcessCode::statics(World& w) { return w.state<Statics>(); }

void MainProcessCode::load(Fields& f) {
  Component::load(f);
  // A template without a name stays an empty string, and awake() then leaves that overlay's
  // pointer as it is.
  for (int i = 0; i < kOverlays; ++i) prefabs[i] = f.getString(kPrefabFields[i], "");
  auto fill = [&](const char* key, auto& out) {
    auto list = f.getStrings(key);
    if (list.size() > out.size()) f.fail(key, "at most " + std::to_string(out.size()) + " entries");
    // A list shorter than the array leaves the remaining elements unchanged.
    for (std::size_t i = 0; i < list.size(); ++i) out[i] = list[i];
  };
  fill("spriteItems", spriteItems);
  fill("spriteResults", spriteResults);
}

std::span<const Method> MainProcessCode::methods() const {
  // Static, because the returned span only refers to the table and would dangle if it were a local
  // array.
  static constexpr Method table[] = {
      ESCAPE_METHOD(MainProcessCode, setInterstitialClosed),
      ESCAPE_METHOD(MainProcessCode, invokeShowTrap),
  };
  return table;
}

// ---- creation and start-up

void MainProcessCode::awake() {
  World& w = world();
  // Comes first, since the members called below, loadData() and saveData() included, reach the
  // state through s_.
  s_ = &statics(w);
  Statics& s = *s_;
  // 1. Frame settings.
  w.clock().timeScale = 1;
  w.clock().targetFrameRate = 60;
  w.clock().vSyncCount = 0;
  // 2. Stage copies standing in the scene for authoring are hidden; play builds its own.
  for (int i = 0; i < 30; ++i)
    if (GameObject* copy = w.find("prefabStage" + std::to_string(i))) copy->setActive(false);
  // 3. The data loader and the controllers.
  if (GameObject* o = w.find("System/ConnectionCode")) s.connectionCode = o->get<ConnectionCode>();
  auto slots = controllerSlots(s);
  for (int i = 0; i < 8; ++i)
    if (GameObject* o = w.find(kControllerPaths[i])) *slots[i] = o->get<ScreenController>();
  // 4. The overlays, made once; all but the fade overlay start hidden.
  auto overlays = overlaySlots(s);
  for (int i = 0; i < kOverlays; ++i) {
    // An overlay that already exists is kept, not made a second time.
    if (!*overlays[i] && !prefabs[i].empty()) *overlays[i] = w.instantiate(prefabs[i]);
    if (i > 0 && *overlays[i]) (*overlays[i])->setActive(false);
  }
  // 5. Every run begins by writing the complete record back.
  loadData();
  // Has to follow loadData(): saving first would replace the stored progress with the initial
  // field values.
  saveData();
}

void MainProcessCode::start() {
  World& w = world();
  // The first messages to the advertising wrappers.
  w.sendMessage("AdMobBannerCode", "init");
  if (DataCode::statics(w).IGNORE_BANNER == 0) w.sendMessage("AdMobBannerCode", "show");
  w.sendMessage("AdMobSmartBannerCode", "init", 0);
  w.sendMessage("AdMobSmartBannerCode", "init", 1);
  w.sendMessage("AdMobInterstitialCode", "init");
  w.sendMessage("AdBrixRmiOSCode", "init");
}

// ---- the end-of-frame step

void MainProcessCode::lateUpdate() {
  Statics& s = *s_;
  // 1. Fade step.
  if (updateChangeState()) return;
  // 2. Wait timer: the frame in which it reaches 0 still runs nothing.
  if (s.wait_timer != 0) {
    // The wait also skips the input clearing at the end of dispatch(), as does a frame taken by a
    // screen change.
    s.wait_timer -= world().clock().deltaTime;
    if (!(s.wait_timer > 0)) s.wait_timer = 0;
    return;
  }
  // 3 to 11. The topmost open overlay takes the frame.
  if (processOverlays()) return;
  // 12. Dispatch.
  dispatch();
}

void MainProcessCode::dispatch() {
  Statics& s = *s_;
  World& w = world();
  reloadInterstitial();
  // This branch runs again in each dispatched frame while main_state stays STATE_NULL, as nothing
  // here changes it. The volumes set here come from the record that awake() loaded.
  if (s.main_state == STATE_NULL) {
    SoundCode::setBGMVolume(w, s.data_volume);
    SoundCode::setSEVolume(w, s.data_volume);
    s.suspend_resume_key = SUSPEND_RESUME_KEY;
    if (s.resourceCode) s.resourceCode->init();
  } else if (ScreenController* c = controllerOf(s.main_state)) {
    c->process();
  }
  // Presses that the controller did not take are dropped here, after process(), so they do not
  // carry over to its next frame.
  InputCode::clearInput(w);
  InputGrabCode::clearInput(w);
}

ScreenController* MainProcessCode::controllerOf(std::int32_t state) const {
  // States are multiples of 1000: 3000 gives index 3000 / 1000 - 1 = 2, the stage controller,
  // while 3500 gives nullptr. The result is also nullptr for a controller that awake() did not
  // find.
  if (state < STATE_RESOURCE || state > STATE_GAME2 || state % 1000 != 0) return nullptr;
  return *controllerSlots(*s_)[static_cast<std::size_t>(state / 1000 - 1)];
}

// ---- screen changes

AnimationPlayer* MainProcessCode::fadePlayer() const {
  if (!s_->objectFadeBase) return nullptr;
  GameObject* anim = s_->objectFadeBase->find("anim");
  return anim ? anim->get<AnimationPlayer>() : nullptr;
}

void MainProcessCode::setChangeState(std::int32_t state, std::int32_t type) {
  Statics& s = *s_;
  // Type 1 changes without a fade: with the timer at 0 the next updateChangeState() completes it.
  // Type 0 plays the fade-out first, and any other type leaves the timer as it stands.
  if (type == 1) s.change_state_timer = 0;
  if (type == 0) {
    setAnimation(fadePlayer(), "fade_out");
    s.change_state_timer = CHANGE_STATE_TIMER_SPEED;
  }
  s.change_state = state;
  s.change_state_type = type;
}

bool MainProcessCode::updateChangeState() {
  Statics& s = *s_;
  // A change_state of 0 means that nothing is pending, so 0 cannot be the target of a change.
  if (s.change_state == 0) return false;
  s.change_state_timer -= world().clock().deltaTime;
  if (s.change_state_timer > 0) return true;
  s.change_state_timer = 0;  // a countdown that reaches 0 or below rests at 0
  if (s.change_state_type == 0) setAnimation(fadePlayer(), "fade_in");
  std::int32_t target = s.change_state;
  // The target is built after the fade-out time has passed. Removing the old screen is left to
  // init(), as Game2Code::init() does through destroyAll().
  if (ScreenController* c = controllerOf(target)) c->init();
  // Cleared after init() returns, so a change requested from inside an init() is discarded.
  s.change_state = 0;
  // The frame that completes the change counts as taken, so the new screen's process() first runs
  // in a later frame.
  return true;
}

void MainProcessCode::destroyAll() {
  for (auto* slot : controllerSlots(*s_))
    if (*slot) (*slot)->destroy();
  // Comes after the loop, when the screens have let go of their objects.
  world().releaseUnusedAssets();
}

// ---- input checks

bool MainProcessCode::checkInput(std::int32_t code) { return take(InputCode::statics(world()).input_status, code); }

// Looks without taking, so a later checkInput() for the same code still succeeds.
bool MainProcessCode::checkInputNotChangeNull(std::int32_t code) {
  for (auto v : InputCode::statics(world()).input_status)
    if (v == code) return true;
  return false;
}

// Button-down codes have their own pair of slots, so taking one here leaves the same code in
// input_status.
bool MainProcessCode::checkDownInput(std::int32_t code) {
  return take(InputCode::statics(world()).input_down_status, code);
}

std::int32_t MainProcessCode::checkEventInput() {
  return numbered(InputCode::statics(world()).input_status, InputCode::INPUT_BUTTON_EVENT_);
}

std::int32_t MainProcessCode::checkCellInput() {
  return numbered(InputCode::statics(world()).input_status, InputCode::INPUT_BUTTON_CELL_);
}

bool MainProcessCode::checkInputGrab(std::int32_t code) {
  return take(InputGrabCode::statics(world()).input_status, code);
}

std::int32_t MainProcessCode::checkEventInputGrabForEvent() {
  return numbered(InputGrabCode::statics(world()).input_status_for_event, InputCode::INPUT_BUTTON_EVENT_);
}

// ---- animation operations

void MainProcessCode::setAnimation(AnimationPlayer* anim, const std::string& anim_str) {
  setAnimationWithSpeed(anim, anim_str, 1);
}

void MainProcessCode::setAnimationWithSpeed(AnimationPlayer* anim, const std::string& anim_str, float speed) {
  if (!anim) return;
  // An unknown clip name changes nothing, and whatever is playing goes on. For a known one the
  // time is reset first, so a clip that is already running starts over.
  if (ClipState* st = anim->state(anim_str)) {
    st->speed = speed;
    st->time = 0;
    anim->play(anim_str);
  }
}

void MainProcessCode::stopAnimation(AnimationPlayer* anim, const std::string& anim_str) {
  if (!anim) return;
  if (ClipState* st = anim->state(anim_str)) {
    st->speed = 1;
    st->time = 0;
  }
  // Stops the player whatever clip is running; anim_str only selects the state that is rewound
  // above.
  anim->stop();
}

bool MainProcessCode::checkIsPlayAnimation(AnimationPlayer* anim, const std::string& anim_str) {
  return anim && anim->isPlaying(anim_str);
}

void MainProcessCode::enabledAnimation(AnimationPlayer* anim, const std::string& anim_str, bool flag) {
  if (!anim) return;
  if (ClipState* st = anim->state(anim_str)) st->enabled = flag;
}

// ---- the progress record

namespace {

std::string stageKey(const char* prefix, int s) { return std::string(prefix) + "[" + std::to_string(s) + "]"; }

std::int32_t readHintLookCount(const KeyValueStore& store, std::string_view key, Log& log) {
  return record::readWhole(store, key, 0, record::kHintLookCountMax, log);
}

std::int32_t readSendCpe(const KeyValueStore& store, std::string_view key, Log& log) {
  return record::readWhole(store, key, std::numeric_limits<std::int32_t>::min(),
                           std::numeric_limits<std::int32_t>::max(), log);
}

// The progress record's seven fields, each listed once in the order they are stored:
// field(key, the hub's value, how it reads back (record_fields.h), what a new record holds), the
// last three once per stage slot. Reading, resetting and saving the record all walk it.
template <class F> void eachRecordField(MainProcessCode::Statics& s, F&& field) {
  field("data_volume", s.data_volume, record::readVolume, 1.0f);
  field("data_is_review", s.data_is_review, record::readFlag, 0);
  field("data_hint_look_count", s.data_hint_look_count, readHintLookCount, 0);
  field("data_send_cpe", s.data_send_cpe, readSendCpe, 0);
  for (int i = 0; i < MainProcessCode::kStageSlots; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    field(stageKey("data_open", i), s.data_open[at], record::readFlag, i == 0 ? 1 : 0);  // stage 0 open
    field(stageKey("data_clear", i), s.data_clear[at], record::readFlag, 0);
    field(stageKey("data_hint_count", i), s.data_hint_count[at], record::readHintIndex, 0);
  }
}

}  // namespace

void MainProcessCode::loadData() {
  Statics& s = *s_;
  Log& log = world().log();
  KeyValueStore* store = world().services().store;
  const std::optional<StoredValue> check = store ? store->read("check") : std::nullopt;
  std::vector<std::string> others = store ? store->keys() : std::vector<std::string>{};
  std::erase(others, "check");
  if (record::checkSaysRecord(check) && !others.empty()) {
    log.write("=== CONTINUE DATA ===");
    eachRecordField(s, [&](std::string_view key, auto& value, auto read, auto) { value = read(*store, key, log); });
    return;
  }
  if (record::checkSaysRecord(check)) {
    // What a first save cut short used to leave; there is nothing in it to keep.
    log.write("progress: the store holds its check key and nothing else; starting a new record");
  } else if (!others.empty()) {
    // Never written over on a guess: what the store holds is kept aside before the new record.
    const std::string found = std::to_string(others.size()) + " keys but " +
                              (check ? "a check key of " + describe(*check) : std::string("no check key"));
    if (std::optional<std::string> kept = store->setAside()) {
      log.write("progress: the store holds " + found + "; kept them as " + *kept + " and starting a new record");
    } else {
      s.save_withheld = true;
      log.write("progress: the store holds " + found +
                " and they could not be kept aside; this run's progress is not saved");
    }
  }
  log.write("=== RESET DATA ===");
  // The check key is written with the rest of the record by the save that follows at once: one
  // batch, so that a store holds a whole record or none.
  eachRecordField(s, [](std::string_view, auto& value, auto, auto fresh) { value = fresh; });
}

void MainProcessCode::saveData() {
  Statics& s = *s_;
  world().log().write("=== SAVE DATA ===");
  KeyValueStore* store = world().services().store;
  if (!store || s.save_withheld) return;
  // One batch: a crash in the middle leaves the previous record whole.
  StoreBatch batch(*store);
  store->setInt("check", 1);
  eachRecordField(s, [store](std::string_view key, auto& value, auto, auto) {
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, float>) store->setFloat(key, value);
    else store->setInt(key, value);
  });
}

// ---- small services

bool MainProcessCode::hitCheck(float ax, float ay, float ar, float bx, float by, float br) {
  float dx = bx - ax, dy = by - ay;
  // Touching does not count: radii 1 and 2 with centres 3 apart give 3 < 3, which is false.
  return std::sqrt(dx * dx + dy * dy) < ar + br;
}

void MainProcessCode::setSubParams(std::int32_t index, std::int32_t param) {
  // A write outside the range is ignored and a read there gives 0, so a wrong index looks like a
  // parameter that was never set.
  if (index >= 0 && index < kSubParams) s_->sub_params[static_cast<std::size_t>(index)] = param;
}

std::int32_t MainProcessCode::getSubParams(std::int32_t index) {
  return index >= 0 && index < kSubParams ? s_->sub_params[static_cast<std::size_t>(index)] : 0;
}

void MainProcessCode::resetSubParams() { s_->sub_params.fill(0); }

}  // namespace escape
