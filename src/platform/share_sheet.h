#pragma once
// The system's share sheet: the player posts a text, a link and optionally a picture with any app.
#include <string>

namespace escape {

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // imagePath: a file the share sheet can read, or empty for none.
  virtual void share(const std::string& text, const std::string& link, const std::string& imagePath) = 0;
};

}  // namespace escape
