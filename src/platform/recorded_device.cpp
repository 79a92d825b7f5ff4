#include "recorded_device.h"

#include <filesystem>
#include <utility>

namespace escape {

namespace {
// The cache folder inside folder, made first.
std::string cacheIn(const TempFolder& folder) {
  std::string cache = folder.file("cache");
  std::filesystem::create_directories(cache);
  return cache;
}
}  // namespace

// Members are built in declaration order: folder_ must stay declared before app_, whose cache path
// is made inside it.
RecordedDevice::RecordedDevice(Journal& journal, std::string assetsDir, int screenWidth, int screenHeight)
    : journal_(journal),
      folder_("escape-world-"),
      app_(journal, std::move(assetsDir), cacheIn(folder_)),
      ads_(screenWidth, screenHeight),
      recording_(journal) {}

void RecordedDevice::fill(Services& services) {
  if (!services.journal) services.journal = &journal_;
  if (!services.audio) services.audio = &audio_;
  if (!services.app) services.app = &app_;
  if (!services.ads) services.ads = &ads_;
  recording_.fill(services);
}

}  // namespace escape
