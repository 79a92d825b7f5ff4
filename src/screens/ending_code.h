#pragma once
// The ending: its template and nothing else. It reads no input and has no way out.
#include "flow/template_screen.h"

namespace escape {

class MainProcessCode;
class World;

class EndingCode : public TemplateScreen {
 public:
  static constexpr const char* kTemplate = "Prefabs/prefabEndingBase";

  // Class-level state: one copy per world.
  struct Statics {
    MainProcessCode* mainProcessCode = nullptr;  // the hub, found at start-up
    GameObject* objectEndingBase = nullptr;      // the screen's base object; nullptr while not shown
  };
  static Statics& statics(World& w);

  // Called by the fade step when the change to STATE_ENDING completes: builds the screen.
  void init() override;
  // Does nothing: the ending stays until the application is closed.
  void process() override;

 protected:
  ScreenLinks links() const override;
};

}  // namespace escape
