#pragma once
// Named values the analytics service delivers to the device and updates from time to time.
#include <functional>
#include <string>

namespace escape {

class RemoteSettings {
 public:
  virtual ~RemoteSettings() = default;
  virtual int getInt(const std::string& key, int fallback) const = 0;
  virtual float getFloat(const std::string& key, float fallback) const = 0;
  // handler runs on the main thread each time a new set of values has arrived.
  virtual void onUpdated(std::function<void()> handler) = 0;
};

}  // namespace escape
