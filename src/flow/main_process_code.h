#pragma once
// The hub of the game: the main states, the end-of-frame step that decides what runs each frame,
// the fade transition between screens, the input checks, the animation operations, the progress
// record and the overlays. One component on "System/MainProcessCode"; nearly all of its state is
// class-level, so controllers and stage scripts read and write it directly.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/component.h"

namespace escape {

class AnimationPlayer;
class ConnectionCode;
class GameObject;
class ScreenController;
class World;

class MainProcessCode : public Component {
 public:
  static constexpr std::int32_t STATE_NULL = 0;
  static constexpr std::int32_t STATE_RESOURCE = 1000;
  static constexpr std::int32_t STATE_INTRO = 2000;
  static constexpr std::int32_t STATE_STAGE = 3000;
  static constexpr std::int32_t STATE_PLAY = 4000;
  static constexpr std::int32_t STATE_SUCCESS = 5000;
  static constexpr std::int32_t STATE_MISS = 6000;
  static constexpr std::int32_t STATE_ENDING = 7000;
  static constexpr std::int32_t STATE_GAME2 = 8000;
  static constexpr float CHANGE_STATE_TIMER_SPEED = 0.5f;
  static constexpr bool DEBUG_RESET_SAVE = false;
  static constexpr bool DEBUG_IGNORE_SAVE = false;
  static constexpr std::int32_t SUSPEND_RESUME_KEY = 123456;
  static constexpr int kStageSlots = 30;
  static constexpr int kSubParams = 8;
  static constexpr int kOverlays = 13;

  // The scene objects of the controllers, in the order of the states 1000 to 8000.
  static constexpr const char* kControllerPaths[8] = {
      "System/ResourceCode", "System/IntroCode", "System/StageCode", "System/PlayCode",
      "System/SuccessCode",  "System/MissCode",  "System/EndingCode", "System/Game2Code"};

  // Class-level state: one copy per world. The initial values are those before the hub exists.
  struct Statics {
    ConnectionCode* connectionCode = nullptr;
    ScreenController* resourceCode = nullptr;
    ScreenController* introCode = nullptr;
    ScreenController* stageCode = nullptr;
    ScreenController* playCode = nullptr;
    ScreenController* successCode = nullptr;
    ScreenController* missCode = nullptr;
    ScreenController* endingCode = nullptr;
    ScreenController* game2Code = nullptr;

    GameObject* objectFadeBase = nullptr;
    GameObject* objectTrapCenterBase = nullptr;
    GameObject* objectNetworkBase = nullptr;
    GameObject* objectItemBase = nullptr;
    GameObject* objectGrabBase = nullptr;
    GameObject* objectMenuBase = nullptr;
    GameObject* objectReviewCheckBase = nullptr;
    GameObject* objectHintCheckBase = nullptr;
    GameObject* objectHintWait0Base = nullptr;
    GameObject* objectHintWait1Base = nullptr;
    GameObject* objectHintWait2Base = nullptr;
    GameObject* objectHintWait3Base = nullptr;
    GameObject* objectHintBase = nullptr;

    std::int32_t main_state = 0;
    std::int32_t sub_state = 0;
    float wait_timer = 0;
    std::int32_t suspend_resume_key = 0;
    std::int32_t change_state = 0;
    float change_state_timer = 0;
    std::int32_t change_state_type = 0;
    std::int32_t selected_stage = 0;
    bool trap_flag = false, trap_center_flag = false;
    std::int32_t trap_count = 0, trap_reflesh_count = 0;
    bool interstitial_closed = false;
    std::int32_t interstitial_count = 0;
    bool network_flag = false;
    bool review_check_flag = false, hint_check_flag = false, hint_wait0_flag = false, hint_wait1_flag = false,
         hint_wait2_flag = false, hint_wait3_flag = false, hint_flag = false;
    float hint_wait0_timer = 0, hint_wait2_timer = 0;
    std::array<std::int32_t, kSubParams> sub_params{};
    float data_volume = 0;
    std::int32_t data_is_review = 0, data_hint_look_count = 0, data_send_cpe = 0;
    std::array<std::int32_t, kStageSlots> data_open{}, data_clear{}, data_hint_count{};
    // Set when the store held something that is not a record and that could not be kept aside:
    // saveData then writes nothing for the rest of the run rather than write over it.
    bool save_withheld = false;
  };
  static Statics& statics(World& w);

  void load(Fields& fields) override;
  void awake() override;
  void start() override;
  void lateUpdate() override;
  void onApplicationPause(bool pauseStatus) override;
  std::span<const Method> methods() const override;

  // ---- operations for controllers and stage scripts
  // Requests a change to state: type 0 fades (0.5 s out, then the new screen), 1 switches next frame.
  void setChangeState(std::int32_t state, std::int32_t type);
  // The fade step; true while a change is pending (the end-of-frame step then runs nothing else).
  bool updateChangeState();
  // destroy() of every controller, then release of unreferenced assets. Called first by every init.
  void destroyAll();

  bool checkInput(std::int32_t code);
  bool checkInputNotChangeNull(std::int32_t code);
  bool checkDownInput(std::int32_t code);
  std::int32_t checkEventInput();
  std::int32_t checkCellInput();
  bool checkInputGrab(std::int32_t code);
  std::int32_t checkEventInputGrabForEvent();

  void setAnimation(AnimationPlayer* anim, const std::string& anim_str);
  void setAnimationWithSpeed(AnimationPlayer* anim, const std::string& anim_str, float speed);
  void stopAnimation(AnimationPlayer* anim, const std::string& anim_str);
  bool checkIsPlayAnimation(AnimationPlayer* anim, const std::string& anim_str);
  void enabledAnimation(AnimationPlayer* anim, const std::string& anim_str, bool flag);

  // Reads the record, or starts a new one in memory; the creation step's saveData writes it.
  void loadData();
  void saveData();

  static bool hitCheck(float ax, float ay, float ar, float bx, float by, float br);

  void setSubParams(std::int32_t index, std::int32_t param);
  std::int32_t getSubParams(std::int32_t index);
  void resetSubParams();

  // ---- the dragged item's picture
  void showGrab(std::int32_t item, float x, float y);
  void moveGrab(float x, float y);
  void hideGrab();

  // ---- traps: every modal moment swaps the bottom banner for a rectangle ad, or a centre trap
  void showTrap();
  // Shows the centre trap's overlay and rectangle; a delayed call after TRAP_TIME.
  void invokeShowTrap();
  void hideTrap();
  // Reached by message from the interstitial wrapper.
  void setInterstitialClosed(bool flag);
  // Renews a closed interstitial; called by every dispatch frame.
  void reloadInterstitial();

  // ---- hint and review overlays
  void showReviewCheck();
  void hideReviewCheck();
  void showHintCheck();
  void hideHintCheck();
  void showHintWait0();
  void hideHintWait0();
  void showHintWait1();
  void hideHintWait1();
  void showHintWait2();
  void hideHintWait2();
  void showHintWait3();
  void hideHintWait3();
  void showHint();
  void hideHint();
  // The player accepted the review: marked, saved, the store page opened.
  void reviewCall();

  // ---- network overlay (no screen opens it)
  void showNetwork();
  void hideNetwork();
  // True when the platform reports the internet reachable by any kind of network.
  bool checkNetwork();

  // ---- sharing and analytics
  // The longest text handed to the share sheet, in bytes: what a message or a post can carry.
  static constexpr std::size_t kShareTextMax = 4096;
  // Shares str ("<url>" becomes the store address) with the picture file texture_str, or none.
  // A text longer than kShareTextMax bytes is cut there, at a character's end, with a log line.
  void shareCall(const std::string& str, const std::string& texture_str);
  void sendProgressAnalytics(std::int32_t event);

  // The name of the notification adapter's top-level object.
  static constexpr const char* kNotificationObject = "LocalNotificationCode";
  static constexpr float kHintFillRate = 0.333f;  // fill level per second of the progress bars

  // The overlay templates, in the order the overlays are made.
  std::array<std::string, kOverlays> prefabs;
  // Item pictures (256) and result pictures (8): asset paths, empty where the author left none.
  std::array<std::string, 256> spriteItems;
  std::array<std::string, 8> spriteResults;

 private:
  ScreenController* controllerOf(std::int32_t state) const;
  AnimationPlayer* fadePlayer() const;
  void dispatch();
  // Steps 3 to 11 of the end-of-frame step: true when an overlay took the frame.
  bool processOverlays();
  // The fill step of a progress-bar overlay, or its OK once full.
  void processHintWait(GameObject* overlay, float& level, const char* fullText, void (MainProcessCode::*next)());
  void showHintWait(GameObject* overlay, bool& flag, float& level, const char* fillingText);
  void setOverlay(GameObject* overlay, bool& flag, bool on);
  Statics* s_ = nullptr;
};

}  // namespace escape
