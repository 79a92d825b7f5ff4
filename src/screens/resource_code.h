#pragma once
// The loading screen: the loading picture for at least two seconds, then the one download of
// the data document; on to the title when it has been read, else an error popup whose only
// button quits.
#include "flow/screen_controller.h"

namespace escape {

class ConnectionCode;
class MainProcessCode;
class World;

class ResourceCode : public ScreenController {
 public:
  static constexpr const char* kTemplate = "Prefabs/prefabResourceBase";

  struct Statics {
    MainProcessCode* mainProcessCode = nullptr;
    ConnectionCode* connectionCode = nullptr;
    GameObject* objectResourceBase = nullptr;
  };
  static Statics& statics(World& w);

  void start() override;
  void init() override;
  void destroy() override;
  void process() override;
  GameObject* baseObject() const override;
};

}  // namespace escape
