#pragma once
// A whole bundle of services for a world that runs offline on no device (the duel bot, the
// fuzzer, the tests' worlds): the recorded device (recorded_device.h, with its own cache folder),
// a network that answers only what it is told (fake_http.h; nothing, unless told), a store in
// memory and a fixed clock. A world that watches one of them sets its own over the bundle.
#include <string>
#include <utility>

#include "date_time.h"
#include "fake_http.h"
#include "journal.h"
#include "memory_store.h"
#include "recorded_device.h"
#include "services.h"

namespace escape {

struct OfflineServices {
  // Throws std::runtime_error when the device's cache folder cannot be made.
  explicit OfflineServices(Journal& journal, std::string assetsDir = {}, int screenWidth = 720,
                           int screenHeight = 1280)
      : device(journal, std::move(assetsDir), screenWidth, screenHeight) {}

  Services bundle() {
    Services s{.store = &store, .http = &http, .dateTime = &clock};
    device.fill(s);
    return s;
  }

  RecordedDevice device;
  FakeHttpClient http;
  MemoryStore store;
  FixedDateTime clock;
};

}  // namespace escape
