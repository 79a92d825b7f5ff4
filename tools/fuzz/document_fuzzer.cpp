// libFuzzer target for the data document reader: any bytes must end in a verdict (read or not),
// never a crash, a hang or a sanitizer report. Built by ./run.sh fuzz with clang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/connection_code.h"
#include "platform/journal.h"
#include "platform/world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  escape::Journal journal;
  escape::Services services;
  services.journal = &journal;
  escape::World world(escape::WorldConfig{}, services);
  escape::ConnectionCode::applyDocument(world, std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
