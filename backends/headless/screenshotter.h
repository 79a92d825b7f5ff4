#pragma once
// Renders the current frame's draw list into a PNG file (the software renderer).
#include <string>

namespace escape {

class World;

class Screenshotter {
 public:
  virtual ~Screenshotter() = default;
  // Writes the picture of world's current frame to path; an error text, or empty on success.
  virtual std::string save(const World& world, const std::string& path) = 0;
};

}  // namespace escape
