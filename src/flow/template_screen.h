#pragma once
// What the game's screen controllers share (the six screens, play and the duel): the hub found at
// start-up, the entry that builds the screen's one template as its base object, and that object
// destroyed on leaving. A controller names where its Statics keep the two references (links) and
// enters its state with its template first thing in init.
#include <cstdint>

#include "flow/screen_controller.h"

namespace escape {

class MainProcessCode;

class TemplateScreen : public ScreenController {
 public:
  // Start-up step: finds the hub on "System/MainProcessCode".
  void start() override;
  // Destroys the base object if there is one; harmless when the screen is not up.
  void destroy() override;
  GameObject* baseObject() const override { return links().base; }

 protected:
  // The two class-level references every such controller keeps in its Statics.
  struct ScreenLinks {
    MainProcessCode*& mainProcessCode;  // the hub, found at start-up
    GameObject*& base;                  // the screen's base object; nullptr while not shown
  };
  virtual ScreenLinks links() const = 0;

  // The screen's entry: the hub found when the start-up step has not run yet (a fade can
  // complete in the very first frame, before it), every screen destroyed, the hub's main state
  // set to state with sub state and wait timer 0, and templ built as the base object, which it
  // returns (nullptr when it cannot be built).
  GameObject* enter(std::int32_t state, const char* templ);
};

}  // namespace escape
