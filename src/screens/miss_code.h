#pragma once
// The miss screen: the stage's failure picture, the trap after a short delay, and the stage
// select or the same stage again. It records nothing.
#include "flow/template_screen.h"

namespace escape {

class MainProcessCode;
class World;

class MissCode : public TemplateScreen {
 public:
  static constexpr const char* kTemplate = "Prefabs/prefabMissBase";
  static constexpr const char* kPicturePath = "anim/base/sprite";
  static constexpr float kTrapDelay = 0.2f;  // seconds before the trap shows and the buttons work

  // Class-level state: one copy per world.
  struct Statics {
    MainProcessCode* mainProcessCode = nullptr;  // the hub, found at start-up
    GameObject* objectMissBase = nullptr;        // the screen's base object; nullptr while not shown
    float timer = 0;                             // seconds left before the trap; 0 once it is up
  };
  static Statics& statics(World& w);

  // Called by the fade step when the change to STATE_MISS completes: builds the screen.
  void init() override;
  // Shows the failure picture of selected_stage (spriteResults through RESULT_MISS_IMAGES).
  void setStatus();
  // The delay, then the trap; afterwards the stage-select and retry buttons.
  void process() override;

 protected:
  ScreenLinks links() const override;
};

}  // namespace escape
