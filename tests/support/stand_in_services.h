#pragma once
// A whole bundle of services for a test world that watches none of them in particular: the
// device of a world that runs on no device (platform/recorded_device.h, its own cache folder),
// a network that never answers, a store in memory and a fixed clock. A test that watches one
// sets its own over the bundle.
#include <string>
#include <utility>

#include "platform/date_time.h"
#include "platform/fake_http.h"
#include "platform/journal.h"
#include "platform/memory_store.h"
#include "platform/recorded_device.h"
#include "platform/services.h"

namespace escape::testing_support {

struct StandInServices {
  explicit StandInServices(Journal& journal, std::string assetsDir = {}, int screenWidth = 720,
                           int screenHeight = 1280)
      : device(journal, std::move(assetsDir), screenWidth, screenHeight) {}

  Services bundle() {
    Services s;
    device.fill(s);
    s.store = &store;
    s.http = &http;
    s.dateTime = &clock;
    return s;
  }

  RecordedDevice device;
  FakeHttpClient http;
  MemoryStore store;
  FixedDateTime clock;
};

}  // namespace escape::testing_support
