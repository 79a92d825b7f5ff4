#pragma once
// Gets the share picture into a file the share sheet can read: loaded from the read-only data
// folder, written whole into the cache folder, then handed to the share sheet with the text.
#include <string>

#include "platform/component.h"
#include "platform/task.h"

namespace escape {

class AndroidImageShare : public Component {
 public:
  void setText(const std::string& str);
  void setImage(const std::string& str);
  void share();
  // The step-wise share: waits for the picture to load, writes it, opens the share sheet.
  Task Share(std::string text, std::string streamAssetsImagePath);
  std::span<const Method> methods() const override;

  std::string text;
  std::string image;  // the picture's file name
};

}  // namespace escape
