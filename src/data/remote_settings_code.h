#pragma once
// Copies twenty named values from the remote-settings service into class-level fields each time
// the service delivers an update. Nothing else reads them: the game runs on the data document.
#include <cstdint>

#include "platform/component.h"

namespace escape {

class World;

class RemoteSettingsCode : public Component {
 public:
  struct Statics {
    std::int32_t _iOSTrapCenterCount = 0, _iOSTrapCenterCountRand = 0, _iOSTrapRefleshCount = 0;
    float _iOSTrapTime = 0;
    std::int32_t _iOSInterstitialCount = 0, _iOSReviewToHint = 0, _iOSReviewToHintCount = 0,
                 _iOSReviewMoveCount = 0, _iOSOsusume = 0, _iOSRetention = 0;
    std::int32_t _AndroidTrapCenterCount = 0, _AndroidTrapCenterCountRand = 0, _AndroidTrapRefleshCount = 0;
    float _AndroidTrapTime = 0;
    std::int32_t _AndroidInterstitialCount = 0, _AndroidReviewToHint = 0, _AndroidReviewToHintCount = 0,
                 _AndroidReviewMoveCount = 0, _AndroidOsusume = 0, _AndroidRetention = 0;
    std::int32_t updateFinish = 0;  // 12345 once an update has been applied
  };
  static Statics& statics(World& w);

  // Subscribes HandleRemoteUpdate to the service's update notice.
  void start() override;
  // Reads every key with its default, in table order; runs on the main thread.
  void HandleRemoteUpdate();
};

}  // namespace escape
