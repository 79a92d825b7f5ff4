// libFuzzer target for the data document: any bytes must end in a verdict (read or not), never a
// crash, a hang or a sanitizer report, and whatever the reader stored must then carry the sums
// the game does with it: a run of traps (their counts, renewals and interstitials), the review
// check of the hint button and a share of the document's message. Built by ./run.sh fuzz with
// clang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/connection_code.h"
#include "data/data_code.h"
#include "flow/main_process_code.h"
#include "flow/record_fields.h"
#include "platform/game_object.h"
#include "platform/journal.h"
#include "platform/offline_services.h"
#include "platform/world.h"
#include "play/play_code.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace escape;
  Journal journal;
  OfflineServices services(journal);
  World world(WorldConfig{}, services.bundle());  // not strict: messages to absent ads are only logged
  GameObject& system = world.createObject("System");
  MainProcessCode& hub = world.createObject("MainProcessCode", &system).add<MainProcessCode>();

  ConnectionCode::applyDocument(world, std::string(reinterpret_cast<const char*>(data), size));

  auto& s = MainProcessCode::statics(world);
  const auto& d = DataCode::statics(world);
  s.trap_count = world.random().range(0, d.TRAP_CENTER_COUNT_RAND + 1);  // as the loading screen does
  for (int i = 0; i < 24; ++i) {
    hub.showTrap();
    world.frame(1.0f / 60);
    hub.hideTrap();
  }
  for (std::int32_t seen : {0, 1, record::kHintLookCountMax}) {
    s.data_hint_look_count = seen;
    PlayCode::reviewComesFirst(world);
  }
  hub.shareCall(d.SOCIAL_MESSAGE, "");
  return 0;
}
