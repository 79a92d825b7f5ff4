#pragma once
// The device of a world that runs on no device (escape-headless, the duel bot, the stage
// checker): sounds, the app, the ads and the platform's services recorded in one journal, and a
// cache folder of the world's own, removed with it. The network, the progress store and the
// clock differ between those worlds and stay theirs.
#include <string>

#include "fake_services.h"
#include "journal.h"
#include "placeholder_ads.h"
#include "services.h"
#include "temp_folder.h"

namespace escape {

class RecordedDevice {
 public:
  // Throws std::runtime_error when the cache folder cannot be made.
  RecordedDevice(Journal& journal, std::string assetsDir, int screenWidth, int screenHeight);

  // Points those of services' journal, audio, app, ads, analytics, remote settings,
  // notifications and share sheet that are still unset at this device.
  void fill(Services& services);

  // A folder for the world's other files (a progress store), removed with the device.
  const TempFolder& folder() const { return folder_; }
  PlaceholderAds& ads() { return ads_; }
  FakeApp& app() { return app_; }

 private:
  Journal& journal_;
  TempFolder folder_;
  RecordingAudio audio_;
  FakeApp app_;
  PlaceholderAds ads_;
  RecordingServices recording_;
};

}  // namespace escape
