#pragma once
// The clear screen: records the stage as cleared and the next one as open, shows the stage's
// clear picture under a banner for two seconds, then the trap, and offers the stage select or
// the next stage.
#include "flow/template_screen.h"

namespace escape {

class MainProcessCode;
class World;

class SuccessCode : public TemplateScreen {
 public:
  static constexpr const char* kTemplate = "Prefabs/prefabSuccessBase";
  static constexpr const char* kPicturePath = "anim/base/sprite";
  static constexpr const char* kBannerPath = "anim/base/clear";
  static constexpr float kBannerTime = 2;  // seconds the banner shows before the buttons work

  // Class-level state: one copy per world.
  struct Statics {
    MainProcessCode* mainProcessCode = nullptr;  // the hub, found at start-up
    GameObject* objectSuccessBase = nullptr;     // the screen's base object; nullptr while not shown
    float timer = 0;                             // seconds left of the banner; 0 once it is gone
  };
  static Statics& statics(World& w);

  // Called by the fade step when the change to STATE_SUCCESS completes: marks selected_stage
  // cleared and the next slot (or slot 0 after slot 29) open, saves, then shows the picture.
  void init() override;
  // Shows the clear picture of selected_stage (spriteResults through RESULT_SUCCESS_IMAGES).
  void setStatus();
  // Sub-state 0: the banner's two seconds, then the trap; 1: the stage-select and next buttons.
  void process() override;

 protected:
  ScreenLinks links() const override;
};

}  // namespace escape
