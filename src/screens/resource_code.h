#pragma once
// The loading screen: the loading picture for at least two seconds, then the one download of
// the data document; on to the title when it has been read, else an error popup whose only
// button quits.
#include "flow/template_screen.h"

namespace escape {

class ConnectionCode;
class MainProcessCode;
class World;

class ResourceCode : public TemplateScreen {
 public:
  static constexpr const char* kTemplate = "Prefabs/prefabResourceBase";

  struct Statics {
    MainProcessCode* mainProcessCode = nullptr;
    ConnectionCode* connectionCode = nullptr;
    GameObject* objectResourceBase = nullptr;
  };
  static Statics& statics(World& w);

  // Start-up step: finds the hub, and the data loader on "System/ConnectionCode".
  void start() override;
  void init() override;
  void process() override;

 protected:
  ScreenLinks links() const override;
};

}  // namespace escape
