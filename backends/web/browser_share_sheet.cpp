/*
 * Records the share in the journal, then passes text, link and any cached picture to the page.
 */
#include "web/browser_share_sheet.h"

#include "web/browser_bridge.h"

namespace escape {

void BrowserShareSheet::share(const std::string& text, const std::string& link, const std::string& imagePath) {
  journal_.record("share", {{"text", text}, {"file", imagePath}});
  const std::vector<std::uint8_t>* image = imagePath.empty() ? nullptr : app_.cached(imagePath);
  // Without a '/', npos + 1 wraps to 0 and the whole path is the name.
  const std::string name = imagePath.substr(imagePath.find_last_of('/') + 1);
  escape_web_page_share(text.c_str(), link.c_str(), image && !image->empty() ? image->data() : nullptr,
                        image ? static_cast<int>(image->size()) : 0, name.c_str());
}

}  // namespace escape
