#pragma once
// The play screen around one stage: the play frame (header with the stage number, page buttons,
// the five-slot inventory, the menu and hint buttons), the stage's room and the stage script that
// drives it. Each frame it lets the script run, counts down the timers scripts start (pause,
// failure, success, shake), turns pages, runs the item and menu popups and the item drag, and
// leaves for the miss or clear screen by a fade. One component on "System/PlayCode"; all of its
// state is class-level, so stage scripts read and write it directly.
#include <array>
#include <cstdint>
#include <string>

#include "data/data_code.h"
#include "flow/template_screen.h"
#include "platform/math.h"

namespace escape {

class MainProcessCode;
class StageScript;
class Sprite;
class World;

class PlayCode : public TemplateScreen {
 public:
  static constexpr std::int32_t PAGE_LEFT = 1000;    // the left part of the room is in view
  static constexpr std::int32_t PAGE_CENTER = 2000;  // the centre part is in view
  static constexpr std::int32_t PAGE_RIGHT = 3000;   // the right part is in view

  // Stages 0 to 15 have a template and a script.
  static constexpr std::int32_t kStageScripts = 16;
  // The play frame's template.
  static constexpr const char* kTemplate = "Prefabs/prefabPlayBase";
  // The stage template is this followed by the stage number in decimal.
  static constexpr const char* kStageTemplate = "Prefabs/Stages/prefabStage";
  // Seconds the hub runs no controller while the room slides to another page.
  static constexpr float kPageSlideWait = 0.5f;
  // A drag starts when the circles of these radii (world units) around the touch and around a
  // slot centre overlap, that is closer than 0.51.
  static constexpr float kGrabTouchRadius = 0.01f;
  static constexpr float kGrabSlotRadius = 0.5f;
  // World units the room jitters by in each direction during a shake.
  static constexpr float kVibRange = 0.1f;
  // The popup line after an item's name.
  static constexpr const char* kItemGetSuffix = "をゲット！";
  // The header line before the stage number (counted from 1).
  static constexpr const char* kHeaderPrefix = "ステージ ";
  // The picture the menu's share button sends.
  static constexpr const char* kShareImage = "share_image.png";

  // Paths in the play frame.
  // The header's text line, the page buttons.
  static constexpr const char* kHeaderTextPath = "anim/base/header/header_info/text";
  static constexpr const char* kLeftButtonPath = "anim/base/INPUT_BUTTON_LEFT";
  static constexpr const char* kRightButtonPath = "anim/base/INPUT_BUTTON_RIGHT";
  // Slot i's picture is this followed by i (0 to 4).
  static constexpr const char* kSlotPath = "anim/base/have_base/sprite";

  // Class-level state: one copy per world.
  struct Statics {
    MainProcessCode* mainProcessCode = nullptr;
    // stage0Code .. stage15Code by stage number: the script on the root of the current stage's
    // room, set by setStage; the others are never read while that stage runs.
    std::array<StageScript*, kStageScripts> stageCode{};
    // The play frame, from "Prefabs/prefabPlayBase"; nullptr when the screen is not up.
    GameObject* objectPlayBase = nullptr;
    // The room of the current stage, from "Prefabs/Stages/prefabStage" + stage; nullptr when none.
    GameObject* objectStage = nullptr;
    std::int32_t page = 0;   // PAGE_LEFT, PAGE_CENTER or PAGE_RIGHT once the screen is up
    std::int32_t stage = 0;  // the current stage number, taken from the hub's selected_stage
    bool popup_item = false;
    bool popup_menu = false;
    // Seconds, counted down by the frame step; 0 means not running.
    float wait_timer = 0;
    float gameover_timer = 0;
    float clear_timer = 0;
    float vib_stage_timer = 0;
    // The item number in each slot, -1 for an empty slot.
    std::array<std::int32_t, DataCode::ITEM_MAX> items{-1, -1, -1, -1, -1};
    // World positions of the slot centres, read when the screen starts.
    std::array<Vec3, DataCode::ITEM_MAX> items_pos{};
    // The item being dragged, -1 when no drag is under way.
    std::int32_t grab = -1;
    // The item just let go, -1 when there is none to handle; the stage script reads it and sets it back.
    std::int32_t grab_release = -1;
  };
  // This world's copy of the class-level state.
  static Statics& statics(World& w);

  // Entering STATE_PLAY (from the fade step): the frame, the stage, an empty inventory.
  void init() override;
  // Destroys the frame and the room; harmless when the screen is not up.
  void destroy() override;
  // The header's stage number and the menu's sound button for the saved volume.
  void setStatus();
  // Builds the room of stage n and, for 0 to 15, takes its script and calls its init at once.
  // A stage without a template is an authoring fault: no room is built.
  void setStage(std::int32_t n);
  // Once per frame from the hub's dispatch while main_state is STATE_PLAY: the stage step, then
  // the first controller branch that applies (item popup, menu popup, wait, failure, success
  // timer, free play).
  void process() override;
  // Callable by name: invokeSetLRButtons, hideSideKeys, showSideKeys, toLeft, toRight.
  std::span<const Method> methods() const override;

  // True when the hint button asks for a review before the hint check: no review given yet, the
  // data document asks for it, and the player has seen REVIEW_TO_HINT_COUNT - 1 hints or more.
  static bool reviewComesFirst(World& w);

  // ---- popups (the hub's objectItemBase and objectMenuBase)
  // Opens the item popup for item: its picture and its name followed by "をゲット！".
  void showItemPopup(std::int32_t item);
  // Closes the item popup; the stage runs again.
  void hideItemPopup();
  // Opens the hub's menu popup (sound, share, stage select, close); the stage rests meanwhile.
  void showMenuPopup();
  void hideMenuPopup();

  // ---- the inventory
  // Puts item into the first empty slot: true; false when all five are full (the item is lost).
  bool addItem(std::int32_t item);
  // Empties the first slot holding item: true; false when none holds it.
  bool removeItem(std::int32_t item);
  // True when a slot holds item.
  bool checkItem(std::int32_t item);
  // Slot pictures from items: empty slots show no picture, filled ones the item's, opaque.
  void updateItem();
  // flag true: the filled slot slot_index looks empty (transparent) while its item is dragged.
  void grabItem(bool flag, std::int32_t slot_index);
  // With no drag under way, every filled slot's picture is opaque again.
  void runGrab();

  // ---- timers that stage scripts start (seconds); each only stores the value
  void setWaitTimer(float time);
  void setGameoverTimer(float time);
  void setClearTimer(float time);
  void setVibStageTimer(float time);

  // ---- pages
  // One page left / right where ROOM_SIFT allows it: the slide clip, 0.5 s of hub wait, and the
  // page buttons refreshed by a delayed call.
  void toLeft();
  void toRight();
  // Hide / show both page buttons (for authored room data; the code never calls them).
  void hideSideKeys();
  void showSideKeys();
  // Shows the page buttons the current page allows (a delayed call by name).
  void invokeSetLRButtons();
  // Jitters the room while the shake timer runs; puts it back at 0, 0 when it has run out.
  void vibStage();

 protected:
  ScreenLinks links() const override;

 private:
  // The drag steps of free play: start, move and end of a drag.
  void runDragSteps();
  // ROOM_SIFT[3 * stage + k] == 1.
  bool sift(std::int32_t k);
  // Sets page, waits out the slide, plays clip on the room's "anim" and refreshes the buttons.
  void turnPage(std::int32_t page, const char* clip);
  // Shows or hides the page button at path in the play frame.
  void showPageButton(const char* path, bool on);
  // The Sprite of slot's picture in the play frame, or nullptr when the screen is not up.
  Sprite* slotSprite(std::int32_t slot);
  // The hub's picture of item, empty for an item number without one.
  std::string itemPicture(std::int32_t item);
};

}  // namespace escape
