/*
 * Builds the play frame and the numbered room, then each frame shakes the room if asked, steps the
 * stage script, and serves the first popup, countdown or free-play branch that applies. init
 * resets the class-level Statics, process advances them, and destroy drops the room and its
 * script. This code and the stage scripts meet in that shared state: an open popup or a running
 * wait, failure or success countdown holds the script back, and a finished drag leaves its item in
 * grab_release for a later script step.
 */
#include "play/play_code.h"

#include "flow/main_process_code.h"
#include "input/input_code.h"
#include "input/input_grab_code.h"
#include "platform/animation_player.h"
#include "platform/game_object.h"
#include "platform/sprite.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "play/stage_script.h"
#include "sound/sound_code.h"

namespace escape {

namespace {

constexpr Color kOpaque{1, 1, 1, 1};
constexpr Color kClear{1, 1, 1, 0};

// A null root gives nullptr, so the helpers built on this do nothing when the screen or room is
// absent.
GameObject* childOf(GameObject* root, const std::string& path) { return root ? root->find(path) : nullptr; }

void showChild(GameObject* root, const std::string& path, bool on) {
  if (GameObject* o = childOf(root, path)) o->setActive(on);
}

template <class T> T* componentAt(GameObject* root, const std::string& path) {
  GameObject* o = childOf(root, path);
  return o ? o->get<T>() : nullptr;
}

// Guards every index into the per-item tables; -1, the empty-slot marker, fails it too.
bool validItem(std::int32_t item) { return item >= 0 && item < DataCode::ITEM_TYPE_MAX; }

}  // namespace

// The world keeps each state in its own heap box, so references taken here stay valid while other
// classes add theirs.
PlayCode::Statics& PlayCode::statics(World& w) { return w.state<Statics>(); }

std::span<const Method> PlayCode::methods() const {
  // The names given to World::invoke as strings, such as "invokeSetLRButtons", must match a row
  // here. The table is static because the returned span only points at it.
  static constexpr Method table[] = {
      ESCAPE_METHOD(PlayCode, invokeSetLRButtons), ESCAPE_METHOD(PlayCode, hideSideKeys),
      ESCAPE_METHOD(PlayCode, showSideKeys),       ESCAPE_METHOD(PlayCode, toLeft),
      ESCAPE_METHOD(PlayCode, toRight),
  };
  return table;
}

TemplateScreen::ScreenLinks PlayCode::links() const {
  Statics& s = statics(world());
  return {s.mainProcessCode, s.objectPlayBase};
}

// ---- screen life

void PlayCode::init() {
  World& w = world();
  Statics& s = statics(w);
  auto& hub = MainProcessCode::statics(w);
  // Must come first: the slot positions and header text below are looked up under objectPlayBase.
  enter(MainProcessCode::STATE_PLAY, kTemplate);

  s.page = PAGE_CENTER;
  s.stage = hub.selected_stage;
  s.popup_item = false;
  s.popup_menu = false;
  s.wait_timer = 0;
  s.gameover_timer = 0;
  s.clear_timer = 0;

  // The inventory starts empty on every stage, retry and return from the duel.
  s.items.fill(-1);
  // Drag starts are tested against these stored positions, not the live objects, so a slot moved
  // later would still be hit at its old place. A missing slot gets 0, 0, 0.
  for (std::int32_t i = 0; i < DataCode::ITEM_MAX; ++i) {
    GameObject* slot = childOf(s.objectPlayBase, kSlotPath + std::to_string(i));
    s.items_pos[static_cast<std::size_t>(i)] = slot ? slot->worldPosition() : Vec3{};
  }
  s.grab = -1;
  s.grab_release = -1;

  // Runs the stage script's init before returning, so the resets above have to precede it; done
  // afterwards, they would wipe whatever the script had set.
  setStage(s.stage);
  setStatus();
  updateItem();
  w.invoke(*this, "invokeSetLRButtons", 0);
}

void PlayCode::destroy() {
  World& w = world();
  Statics& s = statics(w);
  // A drag left open (a cancelled touch) must not leave the dragged item's picture over the next
  // screen.
  if (s.mainProcessCode) s.mainProcessCode->hideGrab();
  s.grab = -1;
  TemplateScreen::destroy();
  if (s.objectStage) w.destroy(s.objectStage);
  s.objectStage = nullptr;
  // The scripts die with the room; keep no reference to them.
  s.stageCode.fill(nullptr);
}

// Overwrites objectStage without removing an earlier room, so destroy has to run between two
// calls. A number outside 0 to 15 that has a template still gets its room, but no script is looked
// up and process steps none.
void PlayCode::setStage(std::int32_t n) {
  World& w = world();
  Statics& s = statics(w);
  s.objectStage = w.instantiate(kStageTemplate + std::to_string(n));
  if (!s.objectStage) return;  // no such template: already reported as a fault
  if (n < 0 || n >= kStageScripts) return;
  StageScript* script = s.objectStage->get<StageScript>();
  if (!script) {
    w.fault(std::string(kStageTemplate) + std::to_string(n) + ": no stage script on the root object \"" +
            s.objectStage->name() + "\"");
    return;
  }
  // Stored before init, so code reached from the script's init already finds it under its stage
  // number.
  s.stageCode[static_cast<std::size_t>(n)] = script;
  script->init();
}

void PlayCode::setStatus() {
  World& w = world();
  Statics& s = statics(w);
  auto& hub = MainProcessCode::statics(w);
  if (auto* text = componentAt<TextLabel>(s.objectPlayBase, kHeaderTextPath))
    text->text = kHeaderPrefix + std::to_string(s.stage + 1);
  // The button shows the present state and pressing it flips that state. Only exactly 1 counts as
  // on: at 0.5 the OFF button shows, and pressing it sets the volume to 1.
  showChild(hub.objectMenuBase, "anim/base/INPUT_BUTTON_SOUND_ON", hub.data_volume == 1.0f);
  showChild(hub.objectMenuBase, "anim/base/INPUT_BUTTON_SOUND_OFF", hub.data_volume != 1.0f);
}

// ---- the frame

void PlayCode::process() {
  World& w = world();
  Statics& s = statics(w);
  auto& hub = MainProcessCode::statics(w);
  MainProcessCode* main = s.mainProcessCode;
  if (!main) return;
  const float dt = w.clock().deltaTime;

  // 1. Stage step.
  if (s.objectStage) {
    // The shake runs on during popups and the other countdowns. The timer is clamped to exactly 0
    // because any other value, even a negative one, counts as running.
    if (s.vib_stage_timer != 0) {
      s.vib_stage_timer -= dt;
      if (!(s.vib_stage_timer > 0)) s.vib_stage_timer = 0;
      vibStage();  // also in the frame it runs out, which settles the room
    }
    // The script steps before the controller part, so a timer it starts here already loses this
    // frame's dt below, and a popup it opens is served in the same frame.
    if (!s.popup_item && !s.popup_menu && s.wait_timer == 0 && s.gameover_timer == 0 && s.clear_timer == 0 &&
        s.stage >= 0 && s.stage < kStageScripts)
      if (StageScript* script = s.stageCode[static_cast<std::size_t>(s.stage)]) script->process();
  }

  // 2. Controller step: the first branch that applies.
  auto pressed = [&](std::int32_t code) {
    if (!main->checkInput(code)) return false;
    SoundCode::playSE(w, 0, true);
    return true;
  };
  // Returning here also freezes the countdowns below: a success timer of 2 s started together with
  // an item popup begins to run only in the frame after the popup closes.
  if (s.popup_item) {
    if (pressed(InputCode::INPUT_BUTTON_CLOSE)) hideItemPopup();
    return;
  }
  if (s.popup_menu) {
    // The click is played after the new volume is set, and by this helper itself, which is why the
    // two sound buttons use checkInput and not pressed; that would play it twice.
    auto setVolume = [&](float volume) {
      hub.data_volume = volume;
      SoundCode::setBGMVolume(w, volume);
      SoundCode::setSEVolume(w, volume);
      main->saveData();
      SoundCode::playSE(w, 0, true);
      setStatus();
    };
    if (main->checkInput(InputCode::INPUT_BUTTON_SOUND_ON)) setVolume(0);
    if (main->checkInput(InputCode::INPUT_BUTTON_SOUND_OFF)) setVolume(1);
    if (pressed(InputCode::INPUT_BUTTON_SHARE)) main->shareCall(DataCode::statics(w).SOCIAL_MESSAGE, kShareImage);
    if (pressed(InputCode::INPUT_BUTTON_STAGE)) {
      // The menu belongs to the hub, not to the play frame, so destroying this screen would not
      // close it.
      hideMenuPopup();
      main->setChangeState(MainProcessCode::STATE_STAGE, 0);
    }
    if (pressed(InputCode::INPUT_BUTTON_CLOSE)) hideMenuPopup();
    return;
  }
  // The countdowns run one after another, not side by side: a wait of 1 s with a success timer of
  // 2 s leaves the screen after about 3 s.
  if (s.wait_timer != 0) {
    s.wait_timer -= dt;
    if (!(s.wait_timer > 0)) s.wait_timer = 0;
    return;
  }
  if (s.gameover_timer != 0) {
    s.gameover_timer -= dt;
    if (s.gameover_timer > 0) return;
    // Zeroed before the change of state, so one countdown asks for it only once.
    s.gameover_timer = 0;
    main->setChangeState(MainProcessCode::STATE_MISS, 0);
    return;
  }
  if (s.clear_timer != 0) {
    s.clear_timer -= dt;
    if (s.clear_timer > 0) return;
    s.clear_timer = 0;
    // Stage numbers count from 0, so 29 is the one the header would show as 30.
    main->setChangeState(hub.selected_stage == 29 ? MainProcessCode::STATE_ENDING : MainProcessCode::STATE_SUCCESS, 0);
    return;
  }

  // Free play.
  runDragSteps();
  if (pressed(InputCode::INPUT_BUTTON_LEFT)) toLeft();
  if (pressed(InputCode::INPUT_BUTTON_RIGHT)) toRight();
  if (pressed(InputCode::INPUT_BUTTON_CONFIG)) showMenuPopup();
  if (pressed(InputCode::INPUT_BUTTON_HINT)) {
    if (reviewComesFirst(w))
      main->showReviewCheck();
    else
      main->showHintCheck();
  }
}

bool PlayCode::reviewComesFirst(World& w) {
  const auto& hub = MainProcessCode::statics(w);
  const auto& d = DataCode::statics(w);
  // With REVIEW_TO_HINT_COUNT at 3 this holds from 2 hints seen, that is, when the player asks for
  // the third.
  return hub.data_is_review == 0 && d.REVIEW_TO_HINT == 1 && hub.data_hint_look_count >= d.REVIEW_TO_HINT_COUNT - 1;
}

void PlayCode::runDragSteps() {
  World& w = world();
  Statics& s = statics(w);
  MainProcessCode* main = s.mainProcessCode;
  const auto& g = InputGrabCode::statics(w);
  // Has to precede the touch-down check: run after it, with the drag not yet noted, it would undo
  // the transparency grabItem gives the slot.
  if (s.grab == -1) runGrab();
  // Each check takes its state even when the rest of the condition fails.
  if (main->checkInputGrab(InputGrabCode::INPUT_DOWN) && s.grab == -1) {
    const float x = g.input_world_down_x[0], y = g.input_world_down_y[0];
    for (std::int32_t i = 0; i < DataCode::ITEM_MAX; ++i) {
      const auto slot = static_cast<std::size_t>(i);
      if (s.items[slot] == -1) continue;
      if (MainProcessCode::hitCheck(x, y, kGrabTouchRadius, s.items_pos[slot].x, s.items_pos[slot].y, kGrabSlotRadius)) {
        s.grab = s.items[slot];
        // A new drag drops an earlier release that no script has taken.
        s.grab_release = -1;
        grabItem(true, i);
        main->showGrab(s.grab, x, y);
        break;
      }
    }
  }
  if (main->checkInputGrab(InputGrabCode::INPUT_DOWNING) && s.grab != -1)
    main->moveGrab(g.input_world_now_x[0], g.input_world_now_y[0]);
  if (main->checkInputGrab(InputGrabCode::INPUT_UP) && s.grab != -1) {
    // The stage step of this frame is already over, so the script can see the release in its next
    // step at the earliest. The slot's picture returns through runGrab in the next free-play
    // frame, unless the item has been removed by then.
    s.grab_release = s.grab;
    s.grab = -1;
    main->hideGrab();
  }
}

// ---- popups

void PlayCode::showItemPopup(std::int32_t item) {
  World& w = world();
  Statics& s = statics(w);
  GameObject* popup = MainProcessCode::statics(w).objectItemBase;
  // Set even when the popup object is missing; the stage then rests until the close input arrives.
  s.popup_item = true;
  if (auto* sprite = componentAt<Sprite>(popup, "anim/base/sprite")) sprite->picture = itemPicture(item);
  // An item number out of range leaves only the suffix as text, and an empty picture.
  if (auto* text = componentAt<TextLabel>(popup, "anim/base/text"))
    text->text = (validItem(item) ? DataCode::statics(w).ITEM_NAMES[static_cast<std::size_t>(item)] : std::string()) +
                 kItemGetSuffix;
  if (popup) popup->setActive(true);
  if (s.mainProcessCode) s.mainProcessCode->showTrap();
}

void PlayCode::hideItemPopup() {
  World& w = world();
  Statics& s = statics(w);
  s.popup_item = false;
  if (GameObject* popup = MainProcessCode::statics(w).objectItemBase) popup->setActive(false);
  if (s.mainProcessCode) s.mainProcessCode->hideTrap();
}

void PlayCode::showMenuPopup() {
  World& w = world();
  Statics& s = statics(w);
  s.popup_menu = true;
  if (GameObject* menu = MainProcessCode::statics(w).objectMenuBase) menu->setActive(true);
  if (s.mainProcessCode) s.mainProcessCode->showTrap();
}

void PlayCode::hideMenuPopup() {
  World& w = world();
  Statics& s = statics(w);
  s.popup_menu = false;
  if (GameObject* menu = MainProcessCode::statics(w).objectMenuBase) menu->setActive(false);
  if (s.mainProcessCode) s.mainProcessCode->hideTrap();
}

// ---- the inventory

bool PlayCode::addItem(std::int32_t item) {
  // The same item may fill several slots, and removeItem then empties just the first. As -1 marks
  // an empty slot, it must not be passed as an item: checkItem(-1) would be true whenever a slot
  // is free.
  for (auto& slot : statics(world()).items)
    if (slot == -1) {
      slot = item;
      updateItem();
      return true;
    }
  updateItem();
  return false;
}

bool PlayCode::removeItem(std::int32_t item) {
  for (auto& slot : statics(world()).items)
    if (slot == item) {
      slot = -1;
      updateItem();
      return true;
    }
  updateItem();
  return false;
}

bool PlayCode::checkItem(std::int32_t item) {
  for (auto slot : statics(world()).items)
    if (slot == item) return true;
  return false;
}

std::string PlayCode::itemPicture(std::int32_t item) {
  MainProcessCode* main = statics(world()).mainProcessCode;
  if (!main || !validItem(item)) return {};
  return main->spriteItems[static_cast<std::size_t>(item)];
}

Sprite* PlayCode::slotSprite(std::int32_t slot) {
  return componentAt<Sprite>(statics(world()).objectPlayBase, kSlotPath + std::to_string(slot));
}

void PlayCode::updateItem() {
  Statics& s = statics(world());
  for (std::int32_t i = 0; i < DataCode::ITEM_MAX; ++i) {
    Sprite* sprite = slotSprite(i);
    if (!sprite) continue;
    std::int32_t item = s.items[static_cast<std::size_t>(i)];
    if (item == -1) {
      sprite->picture.clear();
    } else {
      sprite->picture = itemPicture(item);
      // A slot emptied after a drag keeps its transparent colour, since runGrab skips empty slots;
      // without this the next item placed there would start out invisible.
      sprite->color = kOpaque;
    }
  }
}

void PlayCode::grabItem(bool flag, std::int32_t slot_index) {
  Statics& s = statics(world());
  // A false flag changes nothing; making the picture visible again is left to runGrab.
  if (!flag || slot_index < 0 || slot_index >= DataCode::ITEM_MAX) return;
  if (s.items[static_cast<std::size_t>(slot_index)] == -1) return;
  if (Sprite* sprite = slotSprite(slot_index)) sprite->color = kClear;
}

void PlayCode::runGrab() {
  Statics& s = statics(world());
  if (s.grab != -1) return;
  for (std::int32_t i = 0; i < DataCode::ITEM_MAX; ++i)
    if (s.items[static_cast<std::size_t>(i)] != -1)
      if (Sprite* sprite = slotSprite(i)) sprite->color = kOpaque;
}

// ---- timers

void PlayCode::setWaitTimer(float time) { statics(world()).wait_timer = time; }
void PlayCode::setGameoverTimer(float time) { statics(world()).gameover_timer = time; }
void PlayCode::setClearTimer(float time) { statics(world()).clear_timer = time; }
void PlayCode::setVibStageTimer(float time) { statics(world()).vib_stage_timer = time; }

// ---- pages

bool PlayCode::sift(std::int32_t k) {
  const auto& table = DataCode::statics(world()).ROOM_SIFT;
  // Each stage owns three entries, one per destination: k 0 is the left page, 1 the centre, 2 the
  // right. Stage 2 with k 1 reads entry 7. A stage beyond the table gets false, so its pages do
  // not turn.
  std::int32_t at = 3 * statics(world()).stage + k;
  return at >= 0 && at < static_cast<std::int32_t>(table.size()) && table[static_cast<std::size_t>(at)] == 1;
}

void PlayCode::turnPage(std::int32_t page, const char* clip) {
  World& w = world();
  Statics& s = statics(w);
  s.page = page;
  // This is the hub's own timer, not the wait_timer in Statics that scripts start.
  MainProcessCode::statics(w).wait_timer = kPageSlideWait;
  // A room whose slide is missing would turn its page without moving: an authoring fault (thrown
  // in tests, one log line in the game), never a silent no-op.
  auto* anim = componentAt<AnimationPlayer>(s.objectStage, "anim");
  if (!anim || !anim->state(clip))
    w.fault(std::string(kStageTemplate) + std::to_string(s.stage) + ": " +
            (anim ? "no clip \"" + std::string(clip) + "\" on its \"anim\" child"
                  : std::string("no \"anim\" child with an animation player to slide its pages")));
  else if (s.mainProcessCode)
    s.mainProcessCode->setAnimation(anim, clip);
  w.invoke(*this, "invokeSetLRButtons", 0);
}

void PlayCode::toLeft() {
  // Moves one page at most, and does nothing on the left page. The else matters: turnPage changes
  // page, so two separate tests could slide twice on one press.
  Statics& s = statics(world());
  if (s.page == PAGE_RIGHT && sift(1)) turnPage(PAGE_CENTER, "stage_right_to_center");
  else if (s.page == PAGE_CENTER && sift(0)) turnPage(PAGE_LEFT, "stage_center_to_left");
}

void PlayCode::toRight() {
  Statics& s = statics(world());
  if (s.page == PAGE_LEFT && sift(1)) turnPage(PAGE_CENTER, "stage_left_to_center");
  else if (s.page == PAGE_CENTER && sift(2)) turnPage(PAGE_RIGHT, "stage_center_to_right");
}

void PlayCode::showPageButton(const char* path, bool on) { showChild(statics(world()).objectPlayBase, path, on); }

// Lasts only until the next invokeSetLRButtons, which sets both buttons from the page again.
void PlayCode::hideSideKeys() {
  showPageButton(kLeftButtonPath, false);
  showPageButton(kRightButtonPath, false);
}

void PlayCode::showSideKeys() {
  showPageButton(kLeftButtonPath, true);
  showPageButton(kRightButtonPath, true);
}

void PlayCode::invokeSetLRButtons() {
  // Also runs when the screen has gone since it was scheduled; then there are no buttons.
  switch (statics(world()).page) {
    case PAGE_LEFT:
      showPageButton(kLeftButtonPath, false);
      showPageButton(kRightButtonPath, sift(1));
      break;
    case PAGE_CENTER:
      showPageButton(kLeftButtonPath, sift(0));
      showPageButton(kRightButtonPath, sift(2));
      break;
    case PAGE_RIGHT:
      showPageButton(kRightButtonPath, false);
      showPageButton(kLeftButtonPath, sift(1));
      break;
    default:
      break;
  }
}

void PlayCode::vibStage() {
  World& w = world();
  Statics& s = statics(w);
  if (!s.objectStage) return;
  // x and y are replaced, not offset, so the shake centres on 0, 0 and a room must rest there; z
  // is kept.
  Vec3 p = s.objectStage->worldPosition();
  if (s.vib_stage_timer != 0) {
    p.x = w.random().range(-kVibRange, kVibRange);
    p.y = w.random().range(-kVibRange, kVibRange);
  } else {
    p.x = 0;
    p.y = 0;
  }
  s.objectStage->setWorldPosition(p);
}

}  // namespace escape
