#pragma once
// The title screen: start (on to the stage select), sound on and off, the game's store page,
// sharing, five recommended apps and the privacy policy. The title music starts here.
#include <cstdint>

#include "flow/template_screen.h"

namespace escape {

class MainProcessCode;
class World;

class IntroCode : public TemplateScreen {
 public:
  static constexpr const char* kTemplate = "Prefabs/prefabIntroBase";
  static constexpr std::int32_t kOsusumeCount = 5;
  // Presses on empty space after which effect 1 plays, once per visit of the screen.
  static constexpr std::int32_t kSecretPressCount = 300;
  // Build settings of the recommended-app store pages, one per button. A build without one opens
  // nothing for that button (and says so in the log): there is no placeholder page.
  static constexpr const char* kOsusumeUrlSettings[kOsusumeCount] = {"osusume_url_0", "osusume_url_1", "osusume_url_2",
                                                                     "osusume_url_3", "osusume_url_4"};
  // Build setting of the privacy-policy page; by default the game's own page on the data
  // endpoint's host (server/privacy.html), served beside the data document.
  static constexpr const char* kPrivacyPolicySetting = "privacy_policy_url";
  static constexpr const char* kPrivacyPolicyPath = "/privacy.html";
  // The share picture handed to the hub's share call.
  static constexpr const char* kShareImage = "share_image.png";

  // Class-level state: one copy per world.
  struct Statics {
    MainProcessCode* mainProcessCode = nullptr;  // the hub, found at start-up
    GameObject* objectIntroBase = nullptr;       // the screen's base object; nullptr while not shown
    std::int32_t count = 0;                      // presses on empty space since the screen was entered
  };
  static Statics& statics(World& w);

  // Called by the fade step when the change to STATE_INTRO completes: builds the screen and starts
  // music 0 unless it already plays.
  void init() override;
  // Shows the recommended-app buttons when OSUSUME is non-zero, and the sound button that matches
  // data_volume (on exactly when it is 1).
  void setStatus();
  // Once per frame while the title is the current screen: the buttons, then presses on empty space.
  void process() override;

 protected:
  ScreenLinks links() const override;

 private:
  // Sets data_volume, applies it to music and effects, saves, plays effect 0, refreshes the buttons.
  void changeVolume(float volume);
  // Opens the address of a build setting (fallback when the build sets none) in the browser; logs
  // a line when there is no address or the platform refuses it.
  void openLink(const char* setting, const std::string& fallback);
};

}  // namespace escape
