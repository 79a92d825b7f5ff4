#pragma once
// The stage-select grid: one cell per stage slot with its number, a cover over the stages not
// yet open, a badge on the first stage not yet cleared; a tap on an open cell starts that stage,
// and a button leads back to the title.
#include <cstdint>

#include "flow/template_screen.h"

namespace escape {

class MainProcessCode;
class World;

class StageCode : public TemplateScreen {
 public:
  static constexpr const char* kTemplate = "Prefabs/prefabStageBase";
  // Path below the base object of cell n: this prefix followed by n (0 to 29).
  static constexpr const char* kCellPath = "anim/base/cell_base/INPUT_BUTTON_CELL_";
  static constexpr const char* kComingSoonPath = "anim/base/coming_soon";
  // World y of the cells of stage slots that have no stage: far out of view.
  static constexpr float kOutOfViewY = 1000;

  // Class-level state: one copy per world.
  struct Statics {
    MainProcessCode* mainProcessCode = nullptr;  // the hub, found at start-up
    GameObject* objectStageBase = nullptr;       // the screen's base object; nullptr while not shown
  };
  static Statics& statics(World& w);

  // Called by the fade step when the change to STATE_STAGE completes: builds the grid.
  void init() override;
  // Lays out the grid from data_open, data_clear and COMING_SOON; once, at init.
  void setStatus();
  // Once per frame while the grid is the current screen: the back button, then a tapped cell.
  void process() override;

 protected:
  ScreenLinks links() const override;
};

}  // namespace escape
